/*
 * Turns fields, headers and cells into display texts, and sorts the lines to import by their
 * signature. The sorting is a loop the caller drives: prochainDoublon() runs until it meets a
 * known key, the caller settles that line with decider(), then calls again.
 */
#include "vues/import_export/import_calculs.h"

#include "l10n/catalogue.h"
#include "modeles/outils.h"
#include "services/format.h"

QString libelleChampImport(const AppLocalizations& l, ChampImport champ) {
    switch (champ) {
    case ChampImport::nom: return l.colNom();
    case ChampImport::prenom: return l.colPrenom();
    case ChampImport::dateNaissance: return l.dateNaissance();
    case ChampImport::provenance: return l.provenance();
    case ChampImport::dateRdv: return l.colDateRdv();
    case ChampImport::montantDevis: return l.colMontantDevis();
    case ChampImport::coutElements: return l.colCoutElements();
    case ChampImport::tempsEstime: return l.colTempsEstime();
    case ChampImport::actes: return l.colActes();
    case ChampImport::dateAccord: return l.colDateAccord();
    case ChampImport::montantAccepte: return l.colMontantAccepte();
    case ChampImport::commentaires: return l.colCommentaires();
    }
    return {};
}

QString texteColonneImport(const QStringList& entetes, int colonne) {
    const QString entete = entetes.value(colonne);
    // value() gives an empty text for an index outside the list, so that case gets the numbered
    // name too.
    return entete.isEmpty() ? QStringLiteral("Colonne %1").arg(colonne + 1) : entete;
}

QString texteApercuImport(const QStringList& ligne, const MappageImport& mappage, ChampImport champ,
                          const QDate& aujourdhui) {
    const QString cellule = celluleImport(ligne, mappage, champ);
    if (champ == ChampImport::dateNaissance || champ == ChampImport::dateRdv || champ == ChampImport::dateAccord) {
        // A date that cannot be read falls through to the cell's own text.
        if (const auto date = analyserDateImport(cellule, aujourdhui)) return formaterDate(date);
    }
    return cellule;
}

QList<ChampImport> champsMappes(const MappageImport& mappage) {
    QList<ChampImport> champs;
    for (ChampImport c : valeursChampImport)
        if (mappage[c] >= 0) champs.append(c);
    return champs;
}

bool TriLignesImport::prochainDoublon() {
    // Starts from -1 and stops on the duplicate, where doublon() and decider() read it. With new
    // keys A, B, then A again, two lines are kept and position 2 is returned as a duplicate.
    while (++position_ < lignes_.size()) {
        const LigneImport& l = lignes_.at(position_);
        if (rogner(l.nom).isEmpty() && rogner(l.prenom).isEmpty()) continue;
        cleCourante_ = signatureLigne(l);
        if (!connues_.contains(cleCourante_)) {
            connues_.insert(cleCourante_);
            gardees_.append(l);
            continue;
        }
        return true;
    }
    return false;
}

// Call it once after each true: otherwise the line is neither kept nor counted. The key stays
// known, so a third copy is reported again.
void TriLignesImport::decider(bool ajouter) {
    if (ajouter) gardees_.append(lignes_.at(position_));
    else ++ignores_;
}
