// The choice chips of the settings screen's language row.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A choice chip: checkable; while chosen it is filled and shows a check mark. The caller keeps
// which chip is chosen (a click does not change it by itself).
QPushButton* puceReglages(const QString& texte, QWidget* parent = nullptr);
void marquerPuceReglages(QPushButton* puce, bool choisie);
