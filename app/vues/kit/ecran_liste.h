// The pieces of the list screens (the quote list, the follow-up lists, the payment follow-up, the
// analysis pages, the acts): the frame of a list screen (title bar, a fixed top, then a progress
// indicator, a centred message or the content), the row activation of the lists (a tap or Enter),
// and the list of follow-up lines with its model and delegate.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>
#include <vector>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPainter;
class QStackedWidget;
class QVBoxLayout;

// --- Frame of a list screen ------------------------------------------------------------------------

// Title bar (with room for actions at its end), an optional fixed top area, a divider, then one
// of three states: a progress indicator, a centred message, or the content.
class CadreEcranListe : public QWidget {
    Q_OBJECT
public:
    explicit CadreEcranListe(QWidget* parent = nullptr);

    void definirTitre(const QString& titre);
    QString titre() const;
    // Actions at the end of the title bar.
    QHBoxLayout* actionsTitre() const { return actions_; }
    // Above the divider (filters, criteria); empty unless filled.
    QVBoxLayout* haut() const { return haut_; }
    // The widget shown in the content state.
    void definirContenu(QWidget* contenu);

    void afficherProgression();
    void afficherMessage(const QString& message);
    void afficherContenu();

    enum class Etat { progression, message, contenu };
    Etat etat() const;
    QString message() const;

private:
    void nommerVues();
    QLabel* titre_;
    QHBoxLayout* actions_;
    QVBoxLayout* haut_;
    QStackedWidget* pile_;
    QWidget* progression_;
    QLabel* message_;
    QWidget* contenu_ = nullptr;
};

// Lays `ecran` out as one CadreEcranListe whose content is a frameless page scrolling vertically
// only (thin scroll bars), sized to its width; `page` is that page, without a layout yet.
CadreEcranListe* cadreDefilant(QWidget* ecran, const QString& nomDefilement, QWidget*& page);

// --- Follow-up lines ------------------------------------------------------------------------------

// One line: a leading icon (on a round badge, or bare in its colour), a title, a subtitle and what
// comes at its end. Titles and subtitles are drawn as plain text.
struct LigneSuivi {
    enum class Fin { chevron, crayon, boutonEtCrayon };

    QString titre;
    QString sousTitre;
    QString icone;               // a shipped icon (assets/icones)
    QColor couleurIcone;         // invalid: the badge's colours
    bool pastille = true;        // the icon on a round badge
    Fin fin = Fin::chevron;
    QString texteBouton;         // for boutonEtCrayon

    bool aUnBouton() const { return fin == Fin::boutonEtCrayon && !texteBouton.isEmpty(); }
};

class ModeleLignesSuivi : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { RoleLigne = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    void definir(std::vector<LigneSuivi> lignes);
    const std::vector<LigneSuivi>& lignes() const { return lignes_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<LigneSuivi> lignes_;
};

// A line's title over its subtitle, centred vertically in `zone`, plain text cut with an ellipsis.
// A subtitle too long for one line goes on two, broken after one of its " · " items when it has
// them (the last item is often the one the list is for).
void dessinerTitreSousTitre(QPainter* p, const QRect& zone, const QString& titre, const QString& sousTitre);

// The lines a subtitle is drawn on at `largeur`; `coupe` when the last one had to end in an ellipsis.
struct LignesSousTitre {
    QStringList lignes;
    bool coupe = false;
};
LignesSousTitre disposerSousTitre(const QString& sousTitre, int largeur);

class DelegueLigneSuivi : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kHauteur = 72;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the text button of a line sits in a line drawn in `ligne`; empty when it has none.
    static QRect rectBouton(const LigneSuivi& l, const QRect& ligne);
    // Where its title and subtitle go.
    static QRect zoneTexte(const LigneSuivi& l, const QRect& ligne);
};

// The tap on a row of a view: a press and a release of the left button on the same index, or Enter
// on the current row. A view holds one and hands it its mouse and key events.
class TapLignes {
public:
    explicit TapLignes(QAbstractItemView* vue) : vue_(vue) {}
    // Before the view's own handling of a press.
    void appui(QMouseEvent* e);
    // At a release, before the view's own handling: the index tapped, invalid when it was no tap.
    QModelIndex relache(QMouseEvent* e);
    // The row chosen by `e` (Enter on a current row), or -1: the view handles the key itself.
    int entree(QKeyEvent* e) const;

private:
    QAbstractItemView* vue_;
    QPersistentModelIndex appuye_;
};

// A list whose delegate paints whole rows, scrolling by pixel, in which a tap on a row (press and
// release on the same one) or Enter on the current row chooses it.
class ListeTapable : public QListView {
    Q_OBJECT
public:
    explicit ListeTapable(QWidget* parent = nullptr);

signals:
    void ligneChoisie(int ligne);

protected:
    // A tap at `pos` (viewport coordinates) on `index`; by default it chooses the row.
    virtual void surTap(const QModelIndex& index, const QPoint& pos);
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TapLignes tap_{this};
};

// The scrolling list of follow-up lines, separated by dividers 1 pixel high. A tap on a line
// reports it; a tap on its text button reports the button instead, as Space does on the current
// line: the button is painted, so it has no focus of its own.
class VueLignesSuivi : public ListeTapable {
    Q_OBJECT
public:
    explicit VueLignesSuivi(QWidget* parent = nullptr);
    ModeleLignesSuivi* modele() const { return modele_; }
    void definir(std::vector<LigneSuivi> lignes);
    // The text button of a row, in viewport coordinates (tests).
    QRect rectBouton(int ligne) const;
    // Whether the subtitle of a row had to be cut at the list's width.
    bool sousTitreCoupe(int ligne) const;

signals:
    void boutonChoisi(int ligne);

protected:
    void surTap(const QModelIndex& index, const QPoint& pos) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ModeleLignesSuivi* modele_;
};
