#include "vues/kit/cartes.h"

#include "vues/kit/dialogue.h"
#include "vues/kit/theme.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

QFrame* carteSurface(const QString& nom, int marges, QWidget* parent) {
    const SchemaCouleurs& s = schema();
    auto* c = new QFrame(parent);
    c->setObjectName(nom);
    c->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                         .arg(nom, css(s.conteneurSurfaceBas), css(s.contourVariante)));
    auto* colonne = new QVBoxLayout(c);
    colonne->setContentsMargins(marges, marges, marges, marges);
    colonne->setSpacing(0);
    return c;
}

QLabel* etiquetteColoree(const QString& texte, const QFont& police, const QColor& couleur, QWidget* parent, bool retour) {
    QLabel* l = etiquetteTexte(texte, parent);
    l->setFont(police);
    l->setWordWrap(retour);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, couleur);
    l->setPalette(p);
    return l;
}
