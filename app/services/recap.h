// The yearly recap: running totals of the dated quotes for all years, per year and per month.
#pragma once

#include "donnees/enregistrements.h"
#include "services/suivi_devis.h"

#include <QList>
#include <map>
#include <vector>

// Running totals of a set of quotes: filled quote by quote while a recap is built, then left alone.
struct TotalRecap {
    qint64 nbDevis = 0;
    qint64 propose = 0;    // montantDevis
    qint64 accepte = 0;    // montantAccepte, 0 for a quote without one
    qint64 enAttente = 0;  // montantDevis of the pending quotes
    qint64 cout = 0;       // coutElements of the accepted and partial quotes
    qint64 minutes = 0;    // tempsEstimeMin of the accepted and partial quotes

    void ajouter(const Devis& devis);
    void absorber(const TotalRecap& autre);
    // Running totals: the quote counted `signe` times (+1 in, -1 out), without saturation.
    void compter(const Devis& devis, int signe);
};

struct MoisRecap {
    int mois = 0;  // 1 to 12
    TotalRecap total;
};

struct AnneeRecap {
    int annee = 0;
    TotalRecap total;             // the sum of its months
    std::vector<MoisRecap> mois;  // latest month first; only months with quotes
};

struct RecapAgrege {
    TotalRecap total;                // every dated quote
    std::vector<AnneeRecap> annees;  // newest year first
};

// Quotes without dateRdv count nowhere, not even in the overall total.
RecapAgrege agregerRecap(const ListePartagee<LigneDevis>& lignes);

// agregerRecap as running totals over the deliveries of the all-quotes live query (see
// suivi_devis.h): a save takes its quotes' old values out and their new ones in.
class RecapCourant : public suivi::SuiviDevis {
public:
    RecapCourant() : SuiviDevis(false) {}
    RecapAgrege agreger(const ListePartagee<LigneDevis>& lignes);

private:
    void vider() override;
    void compter(const LigneDevis& ligne, std::span<const quint32> actes, int signe) override;
    std::map<std::pair<int, int>, TotalRecap> parMois_;
    suivi::Budget budget_;
};
