// Controls that several screens share beyond the theme's buttons: the on/off switch, the tonal
// filled button, the date-bound button with its long press, and the tinted icon pixmaps that
// delegates paint on every row.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <functional>

class QPushButton;

// An on/off switch, 52 by 32: the track is filled with the primary colour while on.
class Interrupteur : public QAbstractButton {
    Q_OBJECT
public:
    explicit Interrupteur(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    bool survol_ = false;
};

// The tonal filled button: the secondary container colour, for actions that matter less than a
// filled one.
QPushButton* boutonTonal(const QString& texte, QWidget* parent = nullptr, const QIcon& icone = QIcon());

// The button of a date bound: outlined, with the calendar icon. A tap clicks it (the caller opens
// the date picker); a press held for the platform's press-and-hold time, then released on the
// button, runs `surAppuiLong` instead (the caller clears the bound) and does not click.
QPushButton* boutonBorne(QWidget* parent, std::function<void()> surAppuiLong);

// The shipped icon `nom` tinted `couleur`, kept once made: for delegates, which paint the same few
// icons on every row.
const QPixmap& pixmapIconeMemorisee(const QString& nom, int taille, const QColor& couleur, qreal ratio = 2.0);
