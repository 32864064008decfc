// The entries of the incomplete-records list, as pure functions of the delivered patient groups
// and the three criteria.
#pragma once

#include "donnees/enregistrements.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

// What a patient lacks, in the order its entries come.
enum class Manque { dateNaissance, provenance };

struct CriteresFiches {
    bool dateNaissance = true;
    bool provenance = true;
    bool dateAberrante = true;

    bool aucun() const { return !dateNaissance && !provenance && !dateAberrante; }
    bool operator==(const CriteresFiches&) const = default;
};

// One line: a patient and either what it lacks or one of its quotes whose date is flagged.
struct EntreeFiche {
    Patient patient;
    std::optional<Manque> manque;
    std::optional<Devis> devis;

    // The sort key: "nom prenom" in lower case.
    QString cle() const;
    // 0 missing date of birth, 1 missing source, 2 flagged quote.
    int genre() const;
};

// Per patient, its missing date of birth then its missing source (only for the criteria ticked;
// a source stored as any text counts as present); after all patients, one entry per quote that
// devisDatesAberrantes flags. Then by key, code unit by code unit, and by kind for equal keys;
// entries of one kind with equal keys keep that order.
std::vector<EntreeFiche> entreesFichesIncompletes(const ListePartagee<GroupePatient>& groupes, const CriteresFiches& criteres);
