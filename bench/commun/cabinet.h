// A seeded generator of a large practice: the same seed gives the same file, whatever the day.
#pragma once

#include "donnees/base_de_donnees.h"
#include "donnees/enregistrements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace bench {

struct ParametresCabinet {
    int patients = 10000;
    int devis = 40000;
    int annees = 10;                 // quotes spread over these years, ending on `fin`
    QDate fin = QDate(2024, 12, 31);
    quint64 graine = 20240101;
    // Every n-th patient (0: none) bears a 40-character accented surname, as some practices have,
    // and every third specialist a long name.
    int nomLongTous = 0;

    // The same practice with twice the patients and quotes: the other size of the growth figures.
    ParametresCabinet doublee() const {
        ParametresCabinet p = *this;
        p.patients *= 2;
        p.devis *= 2;
        return p;
    }
};

struct TailleCabinet {
    qint64 patients = 0;
    qint64 devis = 0;
    qint64 paiements = 0;
    qint64 frais = 0;
    qint64 correspondants = 0;
};

// Reads "--patients N", "--devis N" and "--fois N" from the command line (every benchmark takes
// them); other arguments are left to the caller.
void lireParametres(const QStringList& arguments, ParametresCabinet& parametres, int& fois);

// Fills the database (opened, at the current schema) with a practice: patients, quotes over the
// years with their acts and specialists, instalments of accepted quotes, monthly expenses. Rows are
// written as they are drawn, in one transaction, so nothing large is held in memory.
TailleCabinet genererCabinet(BaseDeDonnees& base, const ParametresCabinet& parametres);

// A practice generated into a fresh file of a temporary folder, the worker then run dry.
struct CabinetTemporaire {
    explicit CabinetTemporaire(const ParametresCabinet& parametres);

    QTemporaryDir dossier;
    BaseDeDonnees base;
    TailleCabinet taille;
};

// Import lines as the spreadsheet import would hand them over: every fifth without a quote.
QList<LigneImport> genererLignesImport(int nombre, quint64 graine);

}  // namespace bench
