// The commands of BaseDeDonnees on patients, quotes, specialists, the import, payments, expenses
// and acts. Every value goes in as a bound parameter.
#include "donnees/base_de_donnees.h"
#include "donnees/lecture.h"
#include "donnees/schema.h"
#include "modeles/actes.h"
#include "modeles/outils.h"

namespace {

// The time stamp of a command is the time it was called, not the later time at which the worker
// reaches it behind other jobs.
QDateTime maintenant() {
    return QDateTime::currentDateTime();
}

// Shared by creerPatient, the quote form's save and the import. It opens no transaction, so a
// caller that writes more than the patient must already be in one.
qint64 insererPatient(Connexion& cx, const QString& nom, const QString& prenom,
                      const std::optional<QDateTime>& dateNaissance, const std::optional<QString>& provenance) {
    // lignePatient leaves modifieLe absent, so a new patient gets that column's default.
    return insererLigne(cx, lignePatient(nom, prenom, dateNaissance, provenance));
}

// Both entries are always present, even with no provenance, which then clears the column. The
// update is therefore never empty, and an answer of 0 means that no patient has this id;
// enregistrerDevis relies on this to detect a patient that is gone.
qint64 ecrireProvenance(Connexion& cx, qint64 id, const std::optional<QString>& provenance,
                        const QDateTime& modifieLe) {
    TablePatientsCompanion ligne;
    ligne.provenance = provenance;
    ligne.modifieLe = modifieLe;
    return mettreAJourLigne(cx, id, ligne);
}

// A write of one record that changed no row: the record is gone (deleted meanwhile, perhaps by
// another program), and nothing is created in its place.
qint64 uneFiche(qint64 changees, const char* quoi, qint64 id) {
    // An UPDATE that rewrites the values already stored still counts its row, so 0 can only mean
    // that no row matched. Called inside a transaction, the throw also undoes the writes made
    // before it.
    if (changees == 0)
        throw ErreurBase(ErreurBase::Genre::donneesInvalides,
                         QStringLiteral("%1 %2 n'existe plus").arg(QLatin1String(quoi)).arg(id))
            .avecCause(ErreurBase::Cause::ficheDisparue);
    return changees;
}

// An edit of one record: the record gone fails as above; an edit holding no entry writes nothing
// and is no failure.
template <typename C>
qint64 modifierFiche(Connexion& cx, qint64 id, const C& ligne, const char* quoi) {
    const qint64 changees = mettreAJourLigne(cx, id, ligne);
    // mettreAJourLigne answers 0 both for a row without entries and for an unknown id; forme()
    // tells the two apart. Only the second goes to uneFiche and throws.
    return ligne.forme() == 0 ? changees : uneFiche(changees, quoi, id);
}

// A patient with its quotes and their instalments; the patient gone fails, nothing deleted.
void supprimerPatientEtSesDevis(Connexion& cx, qint64 id) {
    // The instalments must go first: the subquery finds them through the patient's quotes, and
    // once those are deleted it would match nothing and leave the instalments behind.
    cx.requete("DELETE FROM table_paiements WHERE devis_id IN (SELECT id FROM table_devis WHERE patient_id = ?)")
        .lier({id})
        .executer();
    cx.requete("DELETE FROM table_devis WHERE patient_id = ?").lier({id}).executer();
    // The patient's own row is the last to go, and its count decides the outcome. With 0 here the
    // exception leaves the job and the transaction takes back the two deletes above.
    uneFiche(cx.requete("DELETE FROM table_patients WHERE id = ?").lier({id}).executer(), "Le patient", id);
}

// The quote given to another patient; answers the rows changed.
qint64 donnerDevis(Connexion& cx, qint64 devisId, qint64 patientId, const QDateTime& modifieLe) {
    TableDevisCompanion ligne;
    ligne.patientId = patientId;
    ligne.modifieLe = modifieLe;
    return mettreAJourLigne(cx, devisId, ligne);
}

// The patient deleted if no quote is theirs (then no instalment either); whether it was.
bool supprimerSiSansDevis(Connexion& cx, qint64 id) {
    // The test and the delete are one statement, so no quote can be added between them. The id is
    // bound twice, once for each question mark.
    return cx.requete("DELETE FROM table_patients WHERE id = ?"
                      " AND NOT EXISTS (SELECT 1 FROM table_devis WHERE patient_id = ?)")
               .lier({id, id})
               .executer() > 0;
}

// The specialist bearing that (trimmed) name, created when none does.
qint64 correspondantNomme(Connexion& cx, const QString& rogne) {
    {
        // The smallest id: the one that the merge at opening would keep.
        auto q = cx.requete("SELECT id FROM table_correspondants WHERE nom = ? ORDER BY id ASC LIMIT 1");
        q.lier({rogne});
        // The block ends the SELECT before the insert below begins. The comparison is on the exact
        // stored text, which is why the name must arrive trimmed.
        if (q.suivante()) return q.entier(0);
    }
    TableCorrespondantsCompanion ligne;
    ligne.nom = rogne;
    return insererLigne(cx, ligne);
}

}  // namespace

// --- Patients --------------------------------------------------------------------------------

QFuture<qint64> BaseDeDonnees::creerPatient(const QString& nom, const QString& prenom,
                                            const std::optional<QDateTime>& dateNaissance,
                                            const std::optional<QString>& provenance) {
    return executer([=](Connexion& cx) { return insererPatient(cx, nom, prenom, dateNaissance, provenance); });
}

QFuture<qint64> BaseDeDonnees::majPatient(qint64 id, const QString& nom, const QString& prenom,
                                          const std::optional<QDateTime>& dateNaissance,
                                          const std::optional<QString>& provenance) {
    TablePatientsCompanion ligne = lignePatient(nom, prenom, dateNaissance, provenance);
    // Set here, on the caller's side, because the lambda runs later. lignePatient makes its four
    // entries present, so a birth date or provenance passed as none clears the stored one instead
    // of keeping it.
    ligne.modifieLe = maintenant();
    // An unknown id gives 0 and no failure, unlike the payment and expense edits, which go through
    // modifierFiche.
    return executer([id, ligne](Connexion& cx) { return mettreAJourLigne(cx, id, ligne); });
}

QFuture<qint64> BaseDeDonnees::majProvenancePatient(qint64 id, const std::optional<QString>& provenance) {
    const QDateTime modifieLe = maintenant();
    return executer([=](Connexion& cx) { return ecrireProvenance(cx, id, provenance, modifieLe); });
}

QFuture<void> BaseDeDonnees::supprimerPatient(qint64 id) {
    // Three deletes in one transaction: without it, a patient found missing at the last step would
    // already have lost its quotes and instalments.
    return executerEnTransaction([id](Connexion& cx) { supprimerPatientEtSesDevis(cx, id); });
}

QFuture<bool> BaseDeDonnees::supprimerPatientSansDevis(qint64 id) {
    return executer([id](Connexion& cx) { return supprimerSiSansDevis(cx, id); });
}

QFuture<bool> BaseDeDonnees::patientExiste(qint64 id) {
    return executer([id](Connexion& cx) {
        Requete r = cx.requete("SELECT EXISTS (SELECT 1 FROM table_patients WHERE id = ?)");
        r.lier({id});
        // suivante() must move to the row before drapeau() reads it. SELECT EXISTS yields one row
        // holding 0 or 1, so an unknown patient gives false.
        return r.suivante() && r.drapeau(0);
    });
}

// --- Quotes ----------------------------------------------------------------------------------

QFuture<qint64> BaseDeDonnees::creerDevis(const TableDevisCompanion& ligne) {
    // insererLigne checks the row before preparing any SQL: a quote without patientId is refused,
    // while other absent entries take their column defaults.
    return executer([ligne](Connexion& cx) { return insererLigne(cx, ligne); });
}

QFuture<qint64> BaseDeDonnees::majDevis(qint64 id, const TableDevisCompanion& ligne) {
    // copyWith replaces any modifieLe the caller had set. That entry is then always present, so
    // even an otherwise empty row runs an UPDATE, which writes the time stamp alone.
    const TableDevisCompanion horodatee = ligne.copyWith(QDateTime::currentDateTime());
    return executer([id, horodatee](Connexion& cx) { return mettreAJourLigne(cx, id, horodatee); });
}

QFuture<qint64> BaseDeDonnees::deplacerDevis(qint64 devisId, qint64 patientId) {
    const QDateTime modifieLe = maintenant();
    return executer([=](Connexion& cx) { return donnerDevis(cx, devisId, patientId, modifieLe); });
}

QFuture<bool> BaseDeDonnees::deplacerDevisEtSupprimerPatient(qint64 devisId, qint64 patientId, qint64 ancienPatientId) {
    const QDateTime modifieLe = maintenant();
    return executerEnTransaction([=](Connexion& cx) {
        // The move comes first, since the old patient can be deleted only once this quote no
        // longer counts as theirs. Moving quote 7 from patient 3 to 5 deletes 3 if 7 was its last
        // quote and answers true; with 3 as both patients, the quote still belongs to 3, which
        // stays, and the answer is false.
        uneFiche(donnerDevis(cx, devisId, patientId, modifieLe), "Le devis", devisId);
        // A quote given to it meanwhile keeps it.
        return supprimerSiSansDevis(cx, ancienPatientId);
    });
}

QFuture<qint64> BaseDeDonnees::validerDateRdv(qint64 id) {
    return executer([id](Connexion& cx) {
        TableDevisCompanion ligne;
        // The only present entry, so the UPDATE sets this column and leaves the appointment date
        // itself alone.
        ligne.dateRdvValidee = true;
        return mettreAJourLigne(cx, id, ligne);
    });
}

QFuture<void> BaseDeDonnees::supprimerDevis(qint64 id) {
    return executerEnTransaction([id](Connexion& cx) {
        // Instalments before their quote, as in supprimerPatientEtSesDevis. If the quote turns out
        // to be gone, uneFiche throws and this delete is undone too.
        cx.requete("DELETE FROM table_paiements WHERE devis_id = ?").lier({id}).executer();
        uneFiche(cx.requete("DELETE FROM table_devis WHERE id = ?").lier({id}).executer(), "Le devis", id);
    });
}

// --- Specialists -----------------------------------------------------------------------------

QFuture<qint64> BaseDeDonnees::creerCorrespondant(const QString& nom) {
    // Trimmed before the search, so that " Ortho " finds an existing "Ortho" and answers its id
    // instead of adding a second row.
    const QString rogne = rogner(nom);
    return executer([rogne](Connexion& cx) { return correspondantNomme(cx, rogne); });
}

// --- The quote form's save -------------------------------------------------------------------

QFuture<qint64> BaseDeDonnees::enregistrerDevis(const DevisAEnregistrer& saisie) {
    const QDateTime instant = QDateTime::currentDateTime();
    // A new patient, a new specialist and the quote are written together or not at all. The input
    // is captured by copy because the job can run after the caller's object has gone.
    return executerEnTransaction([saisie, instant](Connexion& cx) {
        // The captured input is const inside the lambda; this copy receives the ids found or
        // created below.
        TableDevisCompanion ligne = saisie.ligne;
        if (const auto& nouveau = saisie.nouveauPatient) {
            ligne.patientId =
                insererPatient(cx, nouveau->nom, nouveau->prenom, nouveau->dateNaissance, saisie.provenance);
        } else {
            // No row changed: the patient has gone, and a quote is never written for it.
            uneFiche(ecrireProvenance(cx, saisie.patientId, saisie.provenance, instant), "Le patient",
                     saisie.patientId);
            // Replaces whatever patientId the form's row carried, so the quote is tied to the
            // patient just confirmed to exist.
            ligne.patientId = saisie.patientId;
        }
        // A typed specialist name takes precedence over a correspondantId already in the row;
        // without one, that entry stays as the form left it.
        if (saisie.nouveauCorrespondant)
            ligne.correspondantId = std::optional<qint64>(correspondantNomme(cx, rogner(*saisie.nouveauCorrespondant)));
        // No devisId means a new quote.
        if (!saisie.devisId) return insererLigne(cx, ligne);
        // The quote deleted meanwhile: the save fails, and neither it nor a new patient stays.
        uneFiche(mettreAJourLigne(cx, *saisie.devisId, ligne.copyWith(instant)), "Le devis", *saisie.devisId);
        // The id and not the count of changed rows, so the caller receives the quote's id from
        // both paths.
        return *saisie.devisId;
    });
}

// --- Import ----------------------------------------------------------------------------------

QFuture<ResultatImport> BaseDeDonnees::creerLignesImport(const QList<LigneImport>& lignes) {
    // One transaction for the whole list: if any line fails, the patients and quotes of the
    // earlier lines are undone and no partial count is answered.
    return executerEnTransaction([lignes](Connexion& cx) {
        ResultatImport resultat;
        for (const LigneImport& l : lignes) {
            const QString nom = rogner(l.nom);
            const QString prenom = rogner(l.prenom);
            // One of the two names is enough to keep a line. A line with neither is skipped
            // together with its quote and enters no count.
            if (nom.isEmpty() && prenom.isEmpty()) continue;
            // No existing patient is looked up here: each kept line asks for a new one, even when
            // two lines bear the same name.
            const qint64 patientId = insererPatient(cx, nom, prenom, l.dateNaissance, l.provenance);
            ++resultat.patients;
            if (!l.aDevis) continue;
            // ligneDevis leaves the specialist and the validation of the appointment absent, so
            // their column defaults apply. A blank line, a line without a quote and a line with
            // one give 2 patients and 1 quote.
            insererLigne(cx, ligneDevis(patientId, l));
            ++resultat.devis;
        }
        return resultat;
    });
}

// --- Payments --------------------------------------------------------------------------------

QFuture<qint64> BaseDeDonnees::ajouterPaiement(qint64 devisId, qint64 montant,
                                               const std::optional<QDateTime>& datePrevue,
                                               const std::optional<QDateTime>& datePaiement) {
    return executer([=](Connexion& cx) {
        // A date passed as none is still a present entry and is written as NULL.
        return insererLigne(cx, lignePaiement(devisId, montant, datePrevue, datePaiement, QString()));
    });
}

QFuture<qint64> BaseDeDonnees::modifierPaiement(qint64 id, const TablePaiementsCompanion& ligne) {
    return executer([id, ligne](Connexion& cx) { return modifierFiche(cx, id, ligne, "Le paiement"); });
}

QFuture<qint64> BaseDeDonnees::marquerPaiement(qint64 id, const std::optional<QDateTime>& date) {
    TablePaiementsCompanion ligne;
    // Present even when the date is none, which clears the payment date and so unmarks the
    // instalment. The row is never empty, so uneFiche can judge the count directly, without
    // modifierFiche.
    ligne.datePaiement = date;
    return executer([id, ligne](Connexion& cx) { return uneFiche(mettreAJourLigne(cx, id, ligne), "Le paiement", id); });
}

QFuture<qint64> BaseDeDonnees::supprimerPaiement(qint64 id) {
    return executer([id](Connexion& cx) {
        return uneFiche(cx.requete("DELETE FROM table_paiements WHERE id = ?").lier({id}).executer(), "Le paiement", id);
    });
}

// --- Expenses --------------------------------------------------------------------------------

QFuture<qint64> BaseDeDonnees::ajouterFrais(int annee, int mois, const QString& categorie, const QString& libelle,
                                            qint64 montant) {
    return executer([=](Connexion& cx) {
        return insererLigne(cx, ligneFrais(annee, mois, categorie, libelle, montant));
    });
}

QFuture<qint64> BaseDeDonnees::modifierFrais(qint64 id, const TableFraisCompanion& ligne) {
    return executer([id, ligne](Connexion& cx) { return modifierFiche(cx, id, ligne, "Le frais"); });
}

QFuture<qint64> BaseDeDonnees::supprimerFrais(qint64 id) {
    return executer([id](Connexion& cx) {
        return uneFiche(cx.requete("DELETE FROM table_frais WHERE id = ?").lier({id}).executer(), "Le frais", id);
    });
}

QFuture<qint64> BaseDeDonnees::copierFraisMoisPrecedent(int annee, int mois) {
    // The return type is spelled out because the lambda returns both a plain 0 and a list size,
    // from which no single type could be deduced.
    return executer([annee, mois](Connexion& cx) -> qint64 {
        // In 64 bits: the year before the smallest int must not overflow.
        const qint64 anneeSource = mois == 1 ? qint64(annee) - 1 : qint64(annee);
        // January takes its expenses from December of the year before: 2025 and 1 read 2024 and
        // 12, while 2025 and 5 read 2025 and 4.
        const qint64 moisSource = mois == 1 ? 12 : qint64(mois) - 1;
        struct Copie {
            QString categorie;
            QString libelle;
            qint64 montant;
        };
        // The source rows are all held in memory and the SELECT is closed before the first insert,
        // since reading and writing concern the same table.
        QList<Copie> copies;
        {
            auto q = cx.requete("SELECT categorie, libelle, montant FROM table_frais WHERE annee = ? AND mois = ?");
            q.lier({anneeSource, moisSource});
            while (q.suivante()) copies.append({q.texte(0), q.texte(1), q.entier(2)});
        }
        // An empty source month is no failure: 0 is answered and no transaction is opened.
        if (copies.isEmpty()) return 0;
        // The copies arrive all together or not at all. They take the target year and month from
        // the arguments, and only the category, label and amount from the source.
        cx.transaction([&] {
            for (const Copie& c : copies) insererLigne(cx, ligneFrais(annee, mois, c.categorie, c.libelle, c.montant));
        });
        return copies.size();
    });
}

// --- Acts ------------------------------------------------------------------------------------

namespace {

// Opens no transaction: both callers wrap it in one, so that a label that fails does not leave
// half a list.
void insererListe(Connexion& cx, const QStringList& libelles) {
    for (const QString& libelle : libelles) insererLigne(cx, ligneActe(libelle));
}

}  // namespace

QFuture<bool> BaseDeDonnees::ajouterActe(const QString& libelle) {
    const QString rogne = rogner(libelle);
    return executer([rogne](Connexion& cx) {
        if (rogne.isEmpty()) return false;
        // No id comes back when the label already exists, so false stands for an empty label as
        // well as a duplicate, and neither raises an error.
        return insererLigneSaufDoublon(cx, ligneActe(rogne)).has_value();
    });
}

QFuture<bool> BaseDeDonnees::renommerActe(qint64 id, const QString& libelle) {
    const QString rogne = rogner(libelle);
    return executer([id, rogne](Connexion& cx) {
        if (rogne.isEmpty()) return false;
        // Caught here so that a refused label comes back as false; the other commands let the
        // exception leave the job.
        try {
            mettreAJourLigne(cx, id, ligneActe(rogne));
        } catch (const ErreurBase&) {
            return false;  // among others: another act already bears that label
        }
        return true;
    });
}

QFuture<qint64> BaseDeDonnees::supprimerActe(qint64 id) {
    return executer([id](Connexion& cx) {
        return uneFiche(cx.requete("DELETE FROM table_actes WHERE id = ?").lier({id}).executer(), "L'acte", id);
    });
}

QFuture<void> BaseDeDonnees::semerActesSiVide(const QString& code) {
    return executer([code](Connexion& cx) {
        {
            auto q = cx.requete("SELECT COUNT(*) FROM table_actes");
            // A single act is enough to leave the table as it is, so a list the user has shortened
            // is not filled up again.
            if (q.suivante() && q.entier(0) > 0) return;
        }
        cx.transaction([&] { insererListe(cx, actesParDefautPour(code)); });
    });
}

QFuture<bool> BaseDeDonnees::resynchroniserActesParDefaut(const QString& code) {
    return executer([code](Connexion& cx) {
        QStringList libelles;
        {
            auto q = cx.requete("SELECT libelle FROM table_actes");
            while (q.suivante()) libelles.append(q.texte(0));
        }
        // The choice is made from the labels alone. No value means leave the table alone; an empty
        // list would be a value, and would empty it.
        const std::optional<QStringList> cible = actesAResynchroniser(libelles, code);
        if (!cible) return false;
        cx.transaction([&] {
            // Deleted first, so that labels kept in the new list do not collide with their old
            // rows. The transaction restores the old list if an insert fails.
            cx.requete("DELETE FROM table_actes").executer();
            insererListe(cx, *cible);
        });
        return true;
    });
}

// --- Clean-ups -------------------------------------------------------------------------------

QFuture<qint64> BaseDeDonnees::nettoyerDevisOrphelins() {
    // Like the two below, it only hands the worker's connection to schema and passes its answer
    // back unchanged.
    return executer([](Connexion& cx) { return schema::nettoyerDevisOrphelins(cx); });
}

QFuture<qint64> BaseDeDonnees::nettoyerCorrespondantsDoublons() {
    return executer([](Connexion& cx) { return schema::nettoyerCorrespondantsDoublons(cx); });
}

QFuture<qint64> BaseDeDonnees::nettoyerLibellesActes() {
    return executer([](Connexion& cx) { return schema::nettoyerLibellesActes(cx); });
}
