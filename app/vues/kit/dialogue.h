// Modal dialogs shown inside the window, over a barrier that takes every click and keeps the
// keyboard inside the dialog. Nothing waits for them: each dialog hands its result to a callback
// when it closes, and the caller's continuation checks that its own screen still exists.
#pragma once

#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

struct OptionsDialogue {
    // A click on the barrier closes the dialog without an answer (as Escape does).
    bool fermeParClicExterieur = true;
    int largeurMin = 280;
    int largeurMax = 560;
    // Share of the window's height the dialog may take at most (margins come on top of it).
    double fractionHauteurMax = 1.0;
};

class CoucheModale;

// The card of a dialog. Subclasses fill contenu() and close with fermer(); the card deletes
// itself (with its barrier) once closed.
class Dialogue : public QFrame {
    Q_OBJECT
public:
    explicit Dialogue(OptionsDialogue options = {});
    ~Dialogue() override;

    // Shows the card over the window that holds `contexte`. Without a context (or once that
    // window is gone) the dialog is abandoned on the next turn of the event loop.
    void afficher(QWidget* contexte);
    bool estOuvert() const { return ouvert_ && !ferme_; }
    const OptionsDialogue& options() const { return options_; }

    // Escape, and a click outside when the options allow it. Public so that the barrier can ask.
    virtual void surEchap() { abandonner(); }
    virtual void surClicExterieur();
    // Enter that the focused control did not take itself (a text of several lines, a list takes
    // it): presses the focused push button, as the Linux desktops do; from anywhere else (a field,
    // a check box, the card itself) the main button.
    virtual void surEntree();

    // The main button: the one given here, else the last filled button shown in the card. None
    // while it is hidden or disabled (a save running, a field refused), and Enter then does nothing.
    QPushButton* boutonPrincipal() const;
    // The control that holds the keyboard when the card opens, instead of its first field: the
    // safe answer of a question that deletes or discards, so that Enter there loses nothing.
    void definirFocusInitial(QWidget* controle) { focusInitial_ = controle; }

    // The dialogs open in a window, topmost first (tests and the quit handler look at them).
    static QList<Dialogue*> ouverts(const QWidget* fenetre);

signals:
    // Once, when the dialog closes, whichever way.
    void ferme();

protected:
    QVBoxLayout* contenu() const { return contenu_; }
    // Closes the card; the answer (if any) is the subclass's to deliver, before or after.
    void fermer();
    // The keyboard to the first field, as when the card opened: for fields shown later.
    void focaliserPremierChamp();
    // Closed without an answer: by default just closes. Subclasses that answer "nothing" or
    // "false" on dismissal override it.
    virtual void abandonner() { fermer(); }
    void paintEvent(QPaintEvent* e) override;
    // Tab and Shift+Tab go round the card's controls: the page beneath is never reached.
    bool focusNextPrevChild(bool suivant) override;

private:
    friend class CoucheModale;
    OptionsDialogue options_;
    QVBoxLayout* contenu_;
    QPointer<CoucheModale> couche_;
    QPointer<QPushButton> boutonPrincipal_;
    QPointer<QWidget> focusInitial_;
    QPointer<QWidget> ouvreur_;
    Qt::FocusReason raisonRetour_ = Qt::OtherFocusReason;
    bool ouvert_ = false;
    bool ferme_ = false;
};

// A dialog of an optional icon, a title, a body (a text, or widgets the caller adds) and a row of
// action buttons at its end. Each button closes the dialog and hands its value to the callback;
// a dismissal (Escape, a click outside when allowed) hands none.
class DialogueActions : public Dialogue {
    Q_OBJECT
public:
    struct Action {
        QString texte;
        QVariant valeur;
        bool remplie = false;  // a filled button; otherwise a plain text button
        QIcon icone;
    };
    using Fin = std::function<void(std::optional<QVariant> valeur)>;

    DialogueActions(const QString& titre, const QString& message, std::vector<Action> actions, Fin fin,
                    OptionsDialogue options = {}, const QIcon& icone = QIcon());

    // Space for more content below the message (a check box, a list...).
    QVBoxLayout* corps() const { return corps_; }
    // Escape presses this action instead of dismissing (the dialogs that a click outside cannot
    // close end only through their buttons).
    void definirActionEchap(int index) { actionEchap_ = index; }
    // The card opens with the keyboard on this action (its safe answer).
    void definirActionSure(int index) { definirFocusInitial(bouton(index)); }
    QPushButton* bouton(int index) const;
    // The width of the body, when the dialog fixes it.
    void definirLargeurCorps(int largeur);

    void surEchap() override;
    // As wide as its title on one line and its message on as few lines as the maximum allows.
    QSize sizeHint() const override;

protected:
    void abandonner() override;

private:
    void terminer(std::optional<QVariant> valeur);
    QVBoxLayout* corps_;
    std::vector<QPushButton*> boutons_;
    Fin fin_;
    int actionEchap_ = -1;
    bool termine_ = false;
};

// A push button of the theme, drawn by its style sheet. The keyboard focus shows as a ring that
// follows its rounded shape (`rayon`), seen on light and dark fills alike, instead of the style's
// square inside it.
class BoutonTheme : public QPushButton {
    Q_OBJECT
public:
    explicit BoutonTheme(int rayon, QWidget* parent = nullptr) : QPushButton(parent), rayon_(rayon) {}
    // Whether the ring is drawn now: the button holds the focus that the keyboard moved.
    bool anneauFocusVisible() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int rayon_;
    // The focus came from the keyboard (Tab, a shortcut), not from a click or a dialog opening.
    bool parClavier_ = false;
};

// Buttons in the look of the theme. A filled button is its dialog's main one.
QPushButton* boutonRempli(const QString& texte, QWidget* parent = nullptr, const QIcon& icone = QIcon());
QPushButton* boutonTexte(const QString& texte, QWidget* parent = nullptr);
QPushButton* boutonContour(const QString& texte, QWidget* parent = nullptr, const QIcon& icone = QIcon());
// A flat round icon button with a tooltip.
QPushButton* boutonIcone(const QString& nomIcone, const QString& infobulle, QWidget* parent = nullptr,
                         int tailleIcone = 20);
// A text of Qt's own translations (the control texts of the active language that the catalogue
// does not hold, as "Close").
QString texteControleQt(const char* contexte, const char* source);
// A button text shown as given: "&" is not read as a keyboard mnemonic.
QString texteBouton(const QString& texte);
// A label for any text that may come from a user, a file or the network: always plain text.
QLabel* etiquetteTexte(const QString& texte, QWidget* parent = nullptr);
// The colour a widget's text is drawn in (its palette's window text).
void colorerTexte(QWidget* w, const QColor& couleur);
// A dialog's title in the large title style (plain text), named "titreDialogue".
QLabel* titreDialogue(const QString& texte, QWidget* parent);
// The row of a small editor's two actions at its end: a text button, then a filled one.
QHBoxLayout* rangeeAnnulerEnregistrer(QWidget* parent, const QString& annuler, const QString& enregistrer,
                                      QPushButton*& boutonAnnuler, QPushButton*& boutonEnregistrer);
// A horizontal divider in the outline colour.
QFrame* separateur(QWidget* parent = nullptr);
