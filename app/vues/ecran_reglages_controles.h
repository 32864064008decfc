// The few controls of the settings screen that Qt lacks: a row that wraps its items, a switch,
// choice chips and the tinted filled button.
#pragma once

#include <QAbstractButton>
#include <QLayout>
#include <QList>

class QPushButton;

// Lays its items left to right and starts a new line when the width runs out.
class FluxReglages : public QLayout {
public:
    explicit FluxReglages(QWidget* parent = nullptr, int espaceH = 8, int espaceV = 8);
    ~FluxReglages() override;

    void addItem(QLayoutItem* element) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int disposer(const QRect& rect, bool appliquer) const;
    QList<QLayoutItem*> elements_;
    int espaceH_;
    int espaceV_;
};

// An on/off switch: the track is filled with the primary colour while on.
class InterrupteurReglages : public QAbstractButton {
    Q_OBJECT
public:
    explicit InterrupteurReglages(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    bool survol_ = false;
};

// A choice chip: checkable; while chosen it is filled and shows a check mark. The caller keeps
// which chip is chosen (a click does not change it by itself).
QPushButton* puceReglages(const QString& texte, QWidget* parent = nullptr);
void marquerPuceReglages(QPushButton* puce, bool choisie);

// The tinted filled button: the secondary container colour, for actions that matter less than a
// filled one.
QPushButton* boutonTeinteReglages(const QString& texte, QWidget* parent = nullptr, const QIcon& icone = QIcon());
