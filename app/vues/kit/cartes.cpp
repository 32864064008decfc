#include "vues/kit/cartes.h"

#include "vues/kit/dialogue.h"
#include "vues/kit/theme.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Painted rather than styled: a style sheet on a card would put every table inside it under the
// style-sheet engine, which costs more than the rest of a rebuild.
class Carte : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        const SchemaCouleurs& s = schema();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(s.contourVariante, 1));
        p.setBrush(s.conteneurSurfaceBas);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

}  // namespace

QFrame* carteSurface(const QString& nom, int marges, QWidget* parent) {
    auto* c = new Carte(parent);
    c->setObjectName(nom);
    auto* colonne = new QVBoxLayout(c);
    colonne->setContentsMargins(marges, marges, marges, marges);
    colonne->setSpacing(0);
    return c;
}

QLabel* etiquetteColoree(const QString& texte, const QFont& police, const QColor& couleur, QWidget* parent, bool retour) {
    QLabel* l = etiquetteTexte(texte, parent);
    l->setFont(police);
    l->setWordWrap(retour);
    colorerTexte(l, couleur);
    return l;
}
