#include "vues/kit/puces.h"

#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/theme.h"

#include <QPushButton>

QPushButton* puceChoix(const QString& texte, QWidget* parent) {
    const SchemaCouleurs& s = schema();
    auto* b = new BoutonTheme(8, parent);
    b->setText(texte);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(32);
    b->setIconSize(QSize(18, 18));
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                    " border-radius: 8px; padding: 0 16px; }"
                                    "QPushButton:hover { background: %3; }"
                                    "QPushButton:checked { background: %4; color: %5; border-color: %4;"
                                    " padding-left: 8px; }"
                                    "QPushButton:checked:hover { background: %6; }")
                         .arg(css(s.surSurfaceVariante), css(s.contour), css(avecOpacite(s.surSurface, 0.08)),
                              css(s.conteneurSecondaire), css(s.surConteneurSecondaire),
                              css(s.conteneurSecondaire.darker(105))));
    return b;
}

void marquerPuceChoix(QPushButton* puce, bool choisie) {
    puce->setChecked(choisie);
    puce->setIcon(choisie ? icone(QStringLiteral("coche"), schema().surConteneurSecondaire) : QIcon());
}
