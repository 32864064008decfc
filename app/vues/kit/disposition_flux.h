// A layout that lays its items out like words: left to right, starting a new line when the width
// runs out. Rows of chips, filter bars, statistics cards and button rows that wrap on a narrow
// window all use it.
#pragma once

#include <QLayout>
#include <QList>

class DispositionFlux : public QLayout {
public:
    // `espaceH` between the items of a line, `espaceV` between lines (negative: the same as espaceH).
    explicit DispositionFlux(QWidget* parent = nullptr, int espaceH = 8, int espaceV = -1);
    ~DispositionFlux() override;

    // The items of a line centred vertically on its tallest one; by default they sit on its top.
    void definirCentrageVertical(bool centrer) { centrer_ = centrer; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (or only measures) and answers the height they take.
    int disposer(const QRect& rect, bool appliquer) const;
    QList<QLayoutItem*> elements_;
    int espaceH_;
    int espaceV_;
    bool centrer_ = false;
};
