// The yearly recap section: one table of the grand total, each year and its months, with the
// best and worst months coloured, over every dated quote. No filter. The totals are running ones,
// brought up to each delivery from the quotes it changed, and the table's lines are made with them
// off the interface thread (a hidden screen waits until it is shown); the table then changes only
// the cells that changed, and is laid out again only when its lines or columns are not the same.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/kit/table_chiffres.h"
#include "vues/recap/recap_calculs.h"

#include <QFont>
#include <QWidget>
#include <memory>

class CadreEcranListe;
class EchecLecture;
class QLabel;
class TableChiffres;

class VueRecap : public QWidget {
    Q_OBJECT
public:
    explicit VueRecap(BaseDeDonnees& base, QWidget* parent = nullptr);

    // Tests, screenshots and benchmarks.
    CadreEcranListe* cadre() const { return cadre_; }
    TableChiffres* table() const { return table_; }
    const std::vector<LigneRecap>& lignes() const { return lignes_; }
    // Aggregates and lays out the last delivery now (what a language change does; a delivery
    // does it off the interface thread, calculEnCours until it is laid out).
    void reconstruire();
    bool calculEnCours() const { return calcul_->enCours(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void retraduire();
    void calculer();
    void agreger(bool enArrierePlan);
    struct Preparation {
        std::vector<LigneRecap> lignes;
        std::vector<LigneTable> table;
        QString langue;
    };
    void montrer(Preparation p);

    BaseDeDonnees& base_;
    std::optional<ListePartagee<LigneDevis>> livraison_;
    bool aJour_ = false;
    std::vector<LigneRecap> lignes_;
    QString langueTable_;  // of the headers in place
    std::shared_ptr<RecapCourant> courant_ = std::make_shared<RecapCourant>();
    CadreEcranListe* cadre_;
    TableChiffres* table_;
    QList<QLabel*> legendes_;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
    CalculArrierePlan* calcul_ = new CalculArrierePlan(this);
};

// The table's columns, its header and its lines as laid out, from the lines and their marks.
std::vector<ColonneTable> colonnesRecap();
std::vector<EnteteTable> entetesRecap(const AppLocalizations& l);
std::vector<LigneTable> lignesTableRecap(const AppLocalizations& l, const QString& locale, const std::vector<LigneRecap>& lignes);
// The fonts of the three kinds of lines (taken on the interface thread), for lines made elsewhere.
struct PolicesRecap {
    QFont general, annee, mois;
    static PolicesRecap duTheme();
};
std::vector<LigneTable> lignesTableRecap(const AppLocalizations& l, const QString& locale, const std::vector<LigneRecap>& lignes,
                                         const PolicesRecap& polices);
