/*
 * Lays out short titles on at most two lines and builds the header cells of small tables from
 * them. A title first goes through enteteColonne; the resulting lines are measured for a column
 * width or painted by a fixed-size widget that cuts what does not fit. Measuring and painting
 * share the same line split and the same default font, so a width from largeurEnteteCellule suits
 * a cell made by enteteCellule with the same style.
 */
#include "vues/kit/cellules.h"

#include "modeles/outils.h"
#include "services/format.h"
#include "vues/kit/graphiques.h"
#include "vues/kit/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <limits>

// Tries a break at each space and keeps the one whose wider half is smallest. If the halves
// measure 30 and 70 at one space and 55 and 45 at the next, the second wins with 55 against 70.
// The strict comparison keeps the earlier break on a tie.
QStringList deuxLignesEtroites(const QString& texte, const QFontMetrics& m) {
    QStringList meilleur{texte};
    int plusEtroit = std::numeric_limits<int>::max();
    for (qsizetype i = texte.indexOf(u' '); i > 0; i = texte.indexOf(u' ', i + 1)) {
        const QString a = texte.left(i), b = texte.mid(i + 1);
        const int large = qMax(m.horizontalAdvance(a), m.horizontalAdvance(b));
        if (large < plusEtroit) {
            plusEtroit = large;
            meilleur = {a, b};
        }
    }
    return meilleur;
}

namespace {

// The lines of a header's title: at most two, a third folded into the second.
QStringList lignesEntete(const QString& texte) {
    QStringList lignes = texte.split(u'\n');
    if (lignes.size() > 2) lignes = {lignes.at(0), QStringList(lignes.mid(1)).join(u' ')};
    return lignes;
}

// Paints a text of at most two lines in its box, the last line cut with an ellipsis.
class TexteDeuxLignes : public QWidget, public TextesPeints {
public:
    TexteDeuxLignes(QString texte, bool droite, QFont style, int largeur)
        : texte_(std::move(texte)), droite_(droite) {
        setFont(style);
        setFixedWidth(largeur);
        const QFontMetrics m(font());
        const int lignes = texte_.isEmpty() ? 1 : qMin<int>(2, texte_.count(u'\n') + 1);
        // The two extra pixels leave one above the text, where libelles() starts its first line,
        // and one below. An empty title still gets the height of one line.
        setFixedHeight(qMax(lignes, 1) * m.lineSpacing() + 2);
    }

    QString texte() const { return texte_; }

    std::vector<LibelleGraphique> libelles() const override {
        std::vector<LibelleGraphique> l;
        const QFontMetrics m(font());
        int y = 1;
        for (const QString& ligne : lignesEntete(texte_)) {
            const QString coupee = m.elidedText(ligne, Qt::ElideRight, width());
            const int large = m.horizontalAdvance(coupee);
            l.push_back({coupee, QRectF(droite_ ? width() - large : 0, y, large, m.lineSpacing()), QRectF(rect()),
                         font().pixelSize(), coupee != ligne});
            y += m.lineSpacing();
        }
        return l;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const Qt::Alignment a = (droite_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        // Painting goes through libelles(), so the reported labels and the drawn text have the
        // same cuts and line positions.
        for (const LibelleGraphique& l : libelles()) p.drawText(QRect(0, int(l.rect.top()), width(), int(l.rect.height())), int(a), l.texte);
    }

private:
    QString texte_;
    bool droite_;
};

}  // namespace

int largeurEnteteCellule(const QString& titre, const std::optional<QFont>& style) {
    const QFontMetrics m(style.value_or(police(12, 700)));
    int l = 0;
    // One pixel is added to each line's advance, so a cell of this width shows the widest line
    // uncut.
    for (const QString& ligne : lignesEntete(enteteColonne(titre))) l = qMax(l, m.horizontalAdvance(ligne) + 1);
    return l;
}

std::optional<QString> infobulleEntete(const QString& titre, const std::optional<QString>& aide) {
    if (rogner(titre).isEmpty()) return std::nullopt;
    // Starts from the title as given, not from its enteteColonne form, so the tooltip has no added
    // line break.
    QString texte = titre;
    if (aide) texte += QStringLiteral("\n\n") + *aide;
    return texte;
}

QWidget* enteteCellule(const QString& titre, int largeur, const std::optional<QString>& aide, bool droite,
                       const std::optional<QFont>& style) {
    // Created without a parent: the caller owns the cell until a layout or a parent takes it.
    auto* cellule = new TexteDeuxLignes(enteteColonne(titre), droite, style.value_or(police(12, 700)), largeur);
    cellule->setObjectName(QStringLiteral("enteteCellule"));
    if (auto bulle = infobulleEntete(titre, aide)) cellule->setToolTip(infobulleTexteBrut(*bulle));
    return cellule;
}

// Three cells give five widgets: cell, gap, cell, gap, cell. The cells themselves are passed on,
// not copied, and the gaps have no parent yet.
QList<QWidget*> avecEspacesColonnes(const QList<QWidget*>& cellules) {
    QList<QWidget*> resultat;
    for (qsizetype i = 0; i < cellules.size(); ++i) {
        if (i > 0) {
            auto* espace = new QWidget;
            espace->setObjectName(QStringLiteral("espaceColonnes"));
            espace->setFixedWidth(kEspaceColonnes);
            resultat << espace;
        }
        resultat << cellules.at(i);
    }
    return resultat;
}
