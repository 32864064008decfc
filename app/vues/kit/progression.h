// The circular progress indicator shown while something is awaited (a live query's first
// delivery, a form's writes), and the same ring in a corner of the window while a long job that
// the user started runs (a file read, a restore).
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

// A small ring in the bottom right corner of `fenetre`, on a rounded card, while a job started from
// `ecran` runs. It takes no click and no key: the window goes on handling input meanwhile. It goes
// when deleted, or with `ecran`.
class AnneauTravail : public QWidget {
public:
    AnneauTravail(QWidget* fenetre, QObject* ecran, const QString& nom);

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void placer();
};
