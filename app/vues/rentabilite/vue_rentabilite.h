// The profitability section: for the chosen period, up to six tables of the net margin and the
// margin per hour of the accepted quotes that carry an estimated time: best months, amount bands,
// acts, age bands, time per act, and the monthly recap per year. The user picks the tables shown;
// the choice is a setting. Every delivery or period change computes the tables off the interface
// thread with every row's texts, marks and tooltips (a hidden screen waits until it is shown), the
// cards showing the previous ones until then. When the same cards show again, the new figures go
// into the widgets in place (fold-outs stay as they are); a change of the shown tables, of which
// have rows, of the years or of the language lays the cards out again. "Now" is taken when the screen itself
// rebuilds, not at a delivery alone.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/kit/filtre_periode_calculs.h"
#include "vues/kit/table_chiffres.h"
#include "services/rentabilite_courante.h"
#include "vues/rentabilite/rentabilite_calculs.h"

#include <QMap>
#include <QWidget>
#include <array>
#include <functional>

// The fonts of the rows, taken on the interface thread.
struct PolicesRenta {
    QFont corps;
    QFont derniere;  // the margin per hour
};

// What the cards show, made with the tables off the interface thread.
struct CartesRenta {
    TablesRenta tables;
    QString langue;                          // of the texts below
    std::vector<EnteteTable> entetes;        // of the profitability tables
    std::vector<LigneTable> tranches, actes, ages, chronophages;  // none: "No data"
    std::vector<EnteteTable> entetesMoisRentables;
    QString fenetreMois;                     // "From ... to ..." of the best months
    std::vector<LigneTable> moisRentables;   // none: not enough years
    std::vector<std::vector<LigneTable>> annees;  // the rows of each year of tables.mois, in order
};
CartesRenta preparerCartesRenta(TablesRenta tables, const AppLocalizations& l, const PolicesRenta& polices);

// The rows of a profitability table, coloured as its rules say (see marquesRenta); a label cut by
// its column has itself as tooltip.
std::vector<LigneTable> lignesTableRenta(const std::vector<LigneRenta>& lignes, const AppLocalizations& l,
                                         const PolicesRenta& polices, const std::optional<BornesRenta>& globales = std::nullopt,
                                         const std::optional<QString>& porteeLocale = std::nullopt,
                                         const std::optional<QString>& porteeGlobale = std::nullopt);

class CadreEcranListe;
class EchecLecture;
class FiltrePeriode;
class QCheckBox;
class QLabel;
class QVBoxLayout;
class TableChiffres;

// A year's section of the monthly recap: a clickable title line (the year and a chevron that turns
// while open) over its table, shown only while open and made the first time it opens.
class AnneePliante : public QWidget {
    Q_OBJECT
public:
    AnneePliante(int annee, std::function<QWidget*()> contenu, bool ouvert, QWidget* parent = nullptr);
    int annee() const { return annee_; }
    bool ouvert() const { return ouvert_; }
    QWidget* ligneTitre() const { return titre_; }
    // None until the section has been open.
    QWidget* contenu() const { return contenu_; }
    void basculer();
    // The next content to make, and `actualiser` run on the one already made, if any.
    void remplacerContenu(std::function<QWidget*()> contenu, const std::function<void(QWidget*)>& actualiser);

signals:
    void bascule(bool ouvert);

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void montrerContenu();
    int annee_;
    bool ouvert_;
    std::function<QWidget*()> fabrique_;
    QWidget* titre_;
    QWidget* contenu_ = nullptr;
    QWidget* rangee_ = nullptr;
    QLabel* chevron_;
    qreal angle_ = 0;
};

class VueRentabilite : public QWidget {
    Q_OBJECT
public:
    explicit VueRentabilite(BaseDeDonnees& base, QWidget* parent = nullptr);

    // Tests: the clock that gives "now" (the current time by default); rebuilds.
    void definirHorloge(std::function<QDateTime()> horloge);
    FiltrePeriode* filtrePeriode() const { return filtre_; }

    // Tests, screenshots and benchmarks.
    CadreEcranListe* cadre() const { return cadre_; }
    QCheckBox* caseTableau(TableauRenta t) const { return cases_[std::size_t(positionDe(t))]; }
    // The card of a table, or none while it is hidden.
    QWidget* carte(TableauRenta t) const;
    QList<AnneePliante*> anneesPliantes() const;
    // The ids of the quotes counted.
    const QList<qint64>& rentables() const { return cartesPretes_.tables.rentables; }
    // Computes the tables of the last delivery again, with a new "now".
    void reconstruire();
    // Tables asked for and not shown yet.
    bool calculEnCours() const { return calcul_->enCours(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void retraduire();
    void calculer();  // the tables of the period's lines of the delivery, off the interface thread
    void construireCartes();
    void actualiserCartes();  // the new figures into the cards in place
    void actualiserCases();
    QWidget* carteMoisRentables();
    QWidget* carteGroupes(const QString& titre, const std::vector<LigneTable>& lignes);
    QWidget* carteRentaMois();

    BaseDeDonnees& base_;
    std::function<QDateTime()> horloge_;
    QDateTime maintenant_;
    std::optional<ListePartagee<LigneDevis>> livraison_;
    bool aJour_ = false;
    CartesRenta cartesPretes_;
    // What the cards in place were laid out for: the same again only needs new figures.
    struct Forme {
        QList<TableauRenta> visibles;
        std::array<bool, 6> remplis{};  // by table position: a table rather than a "No data" text
        QList<int> annees;
        QString langue;
        bool operator==(const Forme&) const = default;
    };
    Forme formeDe(const QList<TableauRenta>& visibles) const;
    std::optional<Forme> forme_;
    CalculArrierePlan* calcul_ = new CalculArrierePlan(this);
    // The tables as running totals, brought up to each delivery by the background computation.
    std::shared_ptr<TablesRentaCourantes> courantes_ = std::make_shared<TablesRentaCourantes>();
    QMap<int, bool> ouvertes_;  // the fold-outs in place, by year
    bool moisAffiche_ = false;

    CadreEcranListe* cadre_;
    QVBoxLayout* colonne_;
    FiltrePeriode* filtre_;
    QLabel* legendeChoix_;
    std::array<QCheckBox*, 6> cases_{};
    QLabel* note_;
    QWidget* cartes_ = nullptr;
    QMap<TableauRenta, QWidget*> parTableau_;
    QMap<TableauRenta, TableChiffres*> tables_;  // the cards that hold a table
    QLabel* fenetreMois_ = nullptr;
    QList<AnneePliante*> annees_;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
};
