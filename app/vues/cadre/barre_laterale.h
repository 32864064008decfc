// The side bar of the root window: the logo, the sections grouped under their headers, and the
// version line.
#pragma once

#include "vues/kit/sections.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

inline constexpr int kLargeurBarreLaterale = 230;

// One item: an 18-pixel icon and its text on at most two lines, highlighted when selected.
class ElementBarre : public QAbstractButton {
    Q_OBJECT
public:
    ElementBarre(const LigneBarre& ligne, QWidget* parent = nullptr);
    Section section() const { return *ligne_.section; }
    void definirSelectionne(bool selectionne);
    bool selectionne() const { return selectionne_; }
    void retraduire();
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    // The lines the label is painted in at that width.
    QStringList lignesTexte(int largeur) const;

signals:
    // An arrow, Home or End pressed on the item.
    void deplacement(int touche);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    LigneBarre ligne_;
    bool selectionne_ = false;
    bool survole_ = false;
};

class BarreLaterale : public QWidget {
    Q_OBJECT
public:
    explicit BarreLaterale(QWidget* parent = nullptr);

    // Builds the rows present for that value of modeV2 (the other rows go away).
    void construire(bool modeV2);
    // Highlights the item of that section, if the bar shows one.
    void selectionner(Section section);
    void retraduire();

    // Tests and screenshots: the rows shown, top to bottom.
    QList<QWidget*> lignes() const { return lignes_; }
    ElementBarre* element(Section section) const;

signals:
    void sectionChoisie(Section section);

private:
    // Up and Down move the focus from item to item (Home and End to the ends): the bar is one
    // Tab stop, its selected item, and a list inside.
    void deplacerFocus(ElementBarre* depuis, int touche);
    QVBoxLayout* liste_;
    // Gives the list the height its items need at the width they really have (the scroll area
    // measures it before its scroll bar takes its share of the width), and keeps the selected
    // item in view when the list or its view changes size.
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    // Scrolls the selected item into view once the layout has placed it.
    void montrerSelection();
    QScrollArea* defilement_;
    QList<QWidget*> lignes_;
    std::optional<Section> selection_;
};
