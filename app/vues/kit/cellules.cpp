#include "vues/kit/cellules.h"

#include "modeles/outils.h"
#include "services/format.h"
#include "vues/kit/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace {

// Paints a text of at most two lines in its box, the last line cut with an ellipsis.
class TexteDeuxLignes : public QWidget {
public:
    TexteDeuxLignes(QString texte, bool droite, QFont style, int largeur)
        : texte_(std::move(texte)), droite_(droite) {
        setFont(style);
        setFixedWidth(largeur);
        const QFontMetrics m(font());
        const int lignes = texte_.isEmpty() ? 1 : qMin<int>(2, texte_.count(u'\n') + 1);
        setFixedHeight(qMax(lignes, 1) * m.lineSpacing() + 2);
    }

    QString texte() const { return texte_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics m(font());
        const QStringList lignes = texte_.split(u'\n');
        int y = 1;
        for (int i = 0; i < qMin<int>(2, lignes.size()); ++i) {
            QString ligne = lignes.at(i);
            // A third line, if any, is folded into the second one before it is cut.
            if (i == 1 && lignes.size() > 2) ligne = QStringList(lignes.mid(1)).join(u' ');
            const QString coupee = m.elidedText(ligne, Qt::ElideRight, width());
            const Qt::Alignment a = (droite_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
            p.drawText(QRect(0, y, width(), m.lineSpacing()), int(a), coupee);
            y += m.lineSpacing();
        }
    }

private:
    QString texte_;
    bool droite_;
};

}  // namespace

std::optional<QString> infobulleEntete(const QString& titre, const std::optional<QString>& aide) {
    if (rogner(titre).isEmpty()) return std::nullopt;
    QString texte = titre;
    if (aide) texte += QStringLiteral("\n\n") + *aide;
    return texte;
}

QWidget* enteteCellule(const QString& titre, int largeur, const std::optional<QString>& aide, bool droite,
                       const std::optional<QFont>& style) {
    auto* cellule = new TexteDeuxLignes(enteteColonne(titre), droite, style.value_or(police(12, 700)), largeur);
    cellule->setObjectName(QStringLiteral("enteteCellule"));
    if (auto bulle = infobulleEntete(titre, aide)) cellule->setToolTip(infobulleTexteBrut(*bulle));
    return cellule;
}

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
