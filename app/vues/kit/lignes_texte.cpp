/*
 * Breaks a text into the lines a widget paints: QTextLayout finds the breaks, then each range is
 * cut out of the text, the last one elided if more followed.
 */
#include "vues/kit/lignes_texte.h"

#include "l10n/typographie.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <utility>

LignesTexte couperEnLignes(const QString& entier, const QFont& police, qreal largeur, int lignesMax) {
    LignesTexte r;
    if (entier.isEmpty() || largeur <= 0 || lignesMax <= 0) return r;
    // No break after a slash, which a word joiner forbids; the joiner is taken out of what is drawn.
    constexpr QChar kJoint(0x2060);
    // The joiners lengthen the string, so the layout's positions hold for this copy and not for
    // `entier`.
    const QString texte = l10n::espacesInsecables(entier).replace(QLatin1String("/"), QStringLiteral("/") + kJoint);
    QTextLayout mise(texte, police);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    mise.setTextOption(option);
    std::vector<std::pair<int, int>> lignes;
    mise.beginLayout();
    for (;;) {
        QTextLine ligne = mise.createLine();
        if (!ligne.isValid()) break;
        ligne.setLineWidth(largeur);
        // Tested once a further line proves valid: with lignesMax 2, a text filling exactly two
        // lines is not marked cut, a third line marks it and is dropped.
        if (int(lignes.size()) == lignesMax) {
            r.coupe = true;
            break;
        }
        lignes.emplace_back(ligne.textStart(), ligne.textLength());
    }
    mise.endLayout();
    const QFontMetricsF m(police);
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const bool derniere = i + 1 == lignes.size();
        // Elides from the last line's start through the end of the text, since that line alone
        // already fits and would get no ellipsis.
        QString morceau = derniere && r.coupe ? m.elidedText(texte.mid(lignes[i].first).simplified(), Qt::ElideRight, largeur)
                                              : texte.mid(lignes[i].first, lignes[i].second);
        r.lignes.push_back(morceau.remove(kJoint).trimmed());
    }
    return r;
}
