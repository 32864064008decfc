// Controls that several screens share beyond the theme's buttons: the on/off switch, the tonal
// filled button, the date-bound button with its long press, and the tinted icon pixmaps, list set-up,
// row labels and tooltips of the delegate-painted lists.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QKeySequence>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QHelpEvent;
class QAction;
class QLineEdit;
class QListView;
class QPainter;
class QPushButton;
class QRect;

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

// What a control without a text of its own (an icon button, a switch) does: its tooltip, as plain
// text, and the name a screen reader says for it. Called again whenever the language changes.
void nommerAction(QWidget* controle, const QString& action);

// Binds a label to a control whose label is painted (a field frame's) or stands apart: Qt on
// Linux names a drop-down by its chosen entry and gives a screen reader its label only through a
// label that is its buddy, a sibling of it. That label is kept hidden; called again, it takes the
// new text.
void lierEtiquette(QWidget* controle, const QString& libelle);

// Sets a new field's caret, so that its first focus is announced as a focus (see the .cpp).
void amorcerCurseur(QLineEdit* champ);

// The hint of a field that has no label: shown while it is empty, and the name and label a screen
// reader says for it (and the name of its magnifying glass). Called again whenever the language
// changes.
void nommerIndication(QLineEdit* champ, const QString& indication);

// The magnifying glass at the start of a search field. The field draws it as a button of its own,
// which a screen reader offers too: nommerIndication names it as the field.
void ajouterLoupe(QLineEdit* champ);

// What one of a field's actions does: its tooltip, and the name of the button the field draws for
// it. Called again whenever the language changes.
void nommerAction(QLineEdit* champ, QAction* action, const QString& texte);

// A standard shortcut of the desktop (New, Find, Delete, Quit) for `ecran`: it runs `action`
// while the screen shows and no dialog is open over the window.
void raccourciStandard(QWidget* ecran, QKeySequence::StandardKey touche, std::function<void()> action);

// Makes a painted control (a figure card, a chart) a Tab stop whose focus shows: a ring drawn
// over it while it has the focus.
void ajouterAnneauFocus(QWidget* controle);

// A header or row that opens something below it (a help topic, a year's months): a screen reader
// meets a button that says whether it is open, whose press is a click (a button's) or Space (a
// line that answers Space and Enter as a click). Called again at each opening and closing.
void definirDeplie(QWidget* entete, bool deplie);

// What a figure card says to a screen reader, which does not see what is painted or laid out in
// it: its title as its name, its value (and any further text) as its description.
void nommerChiffre(QWidget* carte, const QString& titre, const QString& valeur);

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

// A delegate whose rows all stand `hauteur` high, across the whole width of the list.
class DelegueHauteurFixe : public QStyledItemDelegate {
public:
    DelegueHauteurFixe(int hauteur, QObject* parent) : QStyledItemDelegate(parent), hauteur_(hauteur) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), hauteur_};
    }

private:
    int hauteur_;
};

// A list whose delegate paints whole rows (hover and focus included): no frame, no selection, rows
// of one height, no horizontal scrolling, the page showing through. Follows the mouse for hover.
void preparerListeDeleguee(QListView* liste, QAbstractItemModel* modele);

// A row's label, vertically centred at the left of `zone`, cut with an ellipsis to fit, in the
// painter's pen and font.
void dessinerLibelleLigne(QPainter* p, const QRect& zone, const QString& texte);

// Answers a delegate's tooltip event: `texte` as plain text, or no tooltip when it is empty.
void montrerInfobulleLigne(const QHelpEvent* e, QAbstractItemView* vue, const QString& texte);
