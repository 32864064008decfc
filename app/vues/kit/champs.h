// The controls and dialogs that several screens share: the outlined field frame, the text, date
// and source fields, the form key that checks the fields on demand, the status pill with the
// status colours, the source labels, the date picker and the shared delete confirmation. None of
// them keeps the value it shows: the caller holds it and hands it back.
#pragma once

#include "l10n/catalogue.h"
#include "modeles/provenance.h"
#include "modeles/statuts.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/saisie_date.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QComboBox>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPainter;
class QPushButton;

// --- Status and source -------------------------------------------------------------------------

inline constexpr QRgb kCouleurEnAttente = 0xFFFF9800;
inline constexpr QRgb kCouleurAccepte = 0xFF4CAF50;
inline constexpr QRgb kCouleurPartiel = 0xFF2196F3;
inline constexpr QRgb kCouleurRefuse = 0xFFF44336;

struct InfoStatut {
    QColor couleur;
    QString libelle;
};
// The colour and the label (in the catalogue's language) of a quote status.
InfoStatut infoStatut(StatutDevis statut, const AppLocalizations& l = AppLocalizations::actif());

// The label of a source in the catalogue's language.
QString libelleProvenance(const AppLocalizations& l, Provenance provenance);

// The look of the status pill, for the lists that paint it in their rows: its size for a label,
// and the pill drawn in `zone`.
QSize taillePastille(const QString& libelle);
void dessinerPastille(QPainter* p, const QRect& zone, const QString& libelle, const QColor& couleur);

// A label in its colour on a pale background of that colour, with rounded ends.
class PastilleStatut : public QLabel {
    Q_OBJECT
public:
    PastilleStatut(const QString& libelle, const QColor& couleur, QWidget* parent = nullptr);
    void definir(const QString& libelle, const QColor& couleur);
    QColor couleur() const { return couleur_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor couleur_;
};

// --- Fields ------------------------------------------------------------------------------------

// The outlined frame of a field: a rounded border with the label set in its top edge, the control
// inside, and the field's error (if any) under it. The label, which is painted, also names the
// control for a screen reader (the focus proxy, else the frame itself).
class CadreChamp : public QWidget {
    Q_OBJECT
public:
    explicit CadreChamp(const QString& libelle, QWidget* parent = nullptr);
    void definirLibelle(const QString& libelle);
    QString libelle() const { return libelle_; }
    // An empty text clears the error.
    void definirErreur(const QString& erreur);
    QString erreur() const;

protected:
    QHBoxLayout* interieur() const { return interieur_; }
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    void nommerControle();
    QString libelle_;
    QHBoxLayout* interieur_;
    QLabel* erreur_;
    QWidget* boite_;
};

// A field the form key can check.
class ChampVerifiable {
public:
    virtual ~ChampVerifiable() = default;
    // Runs the field's check, shows its error (or clears it); true when the value is fine.
    virtual bool valider() = 0;
};

// Checks the fields of a form only when asked (never while typing).
class CleFormulaire {
public:
    void ajouter(QWidget* champ, ChampVerifiable* verifiable);
    // Every field is checked (all errors shown at once); true when none has an error.
    bool valider();

private:
    QList<QPair<QPointer<QWidget>, ChampVerifiable*>> champs_;
};

// A text field in the outlined frame, with an optional check.
class ChampTexte : public CadreChamp, public ChampVerifiable {
    Q_OBJECT
public:
    // Answers the error text for a value, or an empty text when the value is fine.
    using Verification = std::function<QString(const QString& valeur)>;

    explicit ChampTexte(const QString& libelle, QWidget* parent = nullptr);
    QLineEdit* edition() const { return edition_; }
    QString texte() const;
    void definirTexte(const QString& texte);
    void definirVerification(Verification verification) { verification_ = std::move(verification); }
    bool valider() override;
    // While the field shows an error, checks it again and takes the error away once the value is
    // fine (it never shows a new one): run after each edit of the field, and by forms whose check
    // reads other fields, when those change.
    void reverifier();

private:
    QLineEdit* edition_;
    Verification verification_;
};

// The amount field of every form: the outlined frame, digits grouped as they are typed (the
// MontantAvecEspaces rule), a decimal number keyboard, followed by "€" unless its label says it.
// A stored amount opens as eurosDepuisCentimes writes it.
class ChampMontant : public ChampTexte {
    Q_OBJECT
public:
    enum class Unite { euro, dansLeLibelle };
    explicit ChampMontant(const QString& libelle, QWidget* parent = nullptr, Unite unite = Unite::euro);
    // The text as given: the typing rule applies only to what the user types afterwards.
    void definirTexteInitial(const QString& texte);
};

// A date in the outlined frame: "Choose a date" and a calendar symbol when empty, the date and a
// clear button otherwise. A tap opens the date picker; the caller receives every change and sets
// the value back with definirValeur.
// A date may be typed too: a digit typed on the focused field opens its text box with that digit.
// Enter, or leaving the box, hands the date over as a picked one would be (lireDateSaisie); a text
// that is no date is refused with a message under the field and kept in the box; Escape puts back
// what the field showed. Checked by a form key, a refused text holds the save back.
class ChampDate : public CadreChamp, public ChampVerifiable {
    Q_OBJECT
public:
    using Changement = std::function<void(const std::optional<QDateTime>& date)>;

    ChampDate(const QString& libelle, const std::optional<QDateTime>& valeur, Changement surChangement,
              const std::optional<QDateTime>& dateInitiale = std::nullopt, QWidget* parent = nullptr);
    void definirValeur(const std::optional<QDateTime>& valeur);
    void definirDateInitiale(const std::optional<QDateTime>& date) { dateInitiale_ = date; }
    const std::optional<QDateTime>& valeur() const { return valeur_; }
    // The date as shown, or "Choose a date".
    QString texteAffiche() const;
    // The day the picker opens on: the value, else the initial date, else today.
    QDate jourOuverture() const;
    // Opens the picker (what a tap does).
    void ouvrirSelecteur();
    QPushButton* boutonEffacer() const { return effacer_; }
    // The text box of a typed date; shown only while one is typed.
    QLineEdit* saisie() const { return saisie_; }
    bool saisieEnCours() const;
    // Takes the typed date, if any: false while a text that is no date is shown.
    bool valider() override;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void actualiser();
    void commencerSaisie(const QString& debut);
    // True when the typed text was a date (handed over) or empty (nothing changes).
    bool terminerSaisie();
    void quitterSaisie();
    void transmettre(const QDate& jour);
    std::optional<QDateTime> valeur_;
    std::optional<QDateTime> dateInitiale_;
    Changement surChangement_;
    QLabel* texte_;
    QLabel* calendrier_;
    QPushButton* effacer_;
    QLineEdit* saisie_;
    bool quitte_ = false;
};

// The source drop-down: "Not specified" (none), then the six sources in their declared order.
// The one drop-down of every screen, drawn as the inside of an outlined field frame: the chosen
// entry, cut with an ellipsis when long, and a chevron. No frame of its own.
// Closed, it never takes the wheel, focused or not (a choice just made with the mouse keeps the
// focus): the wheel goes on to the scrolling area under the pointer, as the user scrolls the form,
// instead of changing the chosen entry on the way. Open, its list takes the wheel.
class ListeDeroulante : public QComboBox {
public:
    explicit ListeDeroulante(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

class ChampProvenance : public CadreChamp {
    Q_OBJECT
public:
    using Changement = std::function<void(std::optional<Provenance> provenance)>;

    ChampProvenance(std::optional<Provenance> valeur, Changement surChangement, QWidget* parent = nullptr);
    void definirValeur(std::optional<Provenance> valeur);
    std::optional<Provenance> valeur() const;
    QComboBox* liste() const { return liste_; }

private:
    void remplir();
    QComboBox* liste_;
    Changement surChangement_;
    bool remplissage_ = false;
};

// A drop-down list in the outlined frame.
class ChampListe : public CadreChamp {
    Q_OBJECT
public:
    explicit ChampListe(const QString& libelle, QWidget* parent = nullptr);
    QComboBox* liste() const { return liste_; }

private:
    QComboBox* liste_;
};

// --- Dialogs -----------------------------------------------------------------------------------

// The date picker: the month of `initial`, days from 1 January 1900 to 1 January 2100. The chosen
// day, or none when cancelled or dismissed.
void choisirDate(QWidget* contexte, const QDate& initial, std::function<void(std::optional<QDate>)> fin);

// The shared delete confirmation: Cancel (false) and Delete (true); a dismissal answers false.
void confirmerSuppression(QWidget* contexte, const AppLocalizations& l, const QString& message,
                          std::function<void(bool supprimer)> fin);
