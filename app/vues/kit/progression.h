// The circular progress indicator shown while something is awaited (a live query's first
// delivery, a form's writes).
#pragma once

#include <QWidget>

class QVariantAnimation;

class IndicateurProgression : public QWidget {
    Q_OBJECT
public:
    explicit IndicateurProgression(QWidget* parent = nullptr, int diametre = 36);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int diametre_;
    qreal angle_ = 0;
    QVariantAnimation* animation_;
};
