// The choice chip that the rows of choices share (the settings' languages, the period rows).
#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A choice chip: checkable; while chosen it is filled and shows a check mark. The caller keeps
// which chip is chosen (a click does not change it by itself): it marks it with marquerPuceChoix.
QPushButton* puceChoix(const QString& texte, QWidget* parent = nullptr);
void marquerPuceChoix(QPushButton* puce, bool choisie);
