/*
 * Draws synthetic practice data from a seeded random generator, either straight into a database or
 * as a list of import lines. Both generators push each choice through one Tirage, so every draw
 * moves the sequence on, and adding, removing or reordering one changes all that is drawn after
 * it. In the database, specialists and patients go in before quotes, because quotes pick them by
 * row number, and instalments follow the quote they belong to. CabinetTemporaire chains the steps:
 * temporary folder, database, generation, then calmer.
 */
#include "commun/cabinet.h"

#include "commun/mesure.h"

#include "modeles/actes.h"
#include "modeles/categories.h"
#include "modeles/provenance.h"

#include <QDateTime>
#include <algorithm>
#include <random>

namespace bench {

namespace {

// Built on first call and then shared by reference. Entries are picked by position, so reordering
// the list or changing its length changes the data a given seed yields.
const QStringList& noms() {
    static const QStringList l = {
        "Martin", "Bernard", "Thomas", "Petit", "Robert", "Richard", "Durand", "Dubois", "Moreau", "Laurent",
        "Simon", "Michel", "Lefebvre", "Leroy", "Roux", "David", "Bertrand", "Morel", "Fournier", "Girard",
        "Bonnet", "Dupont", "Lambert", "Fontaine", "Rousseau", "Vincent", "Muller", "Lefèvre", "Faure", "André",
        "Mercier", "Blanc", "Guérin", "Boyer", "Garnier", "Chevalier", "François", "Legrand", "Gauthier", "Garcia",
        "Perrin", "Robin", "Clément", "Morin", "Nicolas", "Henry", "Roussel", "Mathieu", "Gautier", "Masson",
        "Marchand", "Duval", "Denis", "Dumont", "Marie", "Lemaire", "Noël", "Meyer", "Dufour", "Meunier",
        "Brun", "Blanchard", "Giraud", "Joly", "Rivière", "Lucas", "Brunet", "Gaillard", "Barbier", "Arnaud",
        "Martinez", "Gérard", "Roche", "Renard", "Schmitt", "Roy", "Leroux", "Colin", "Vidal", "Caron",
        "Picard", "Roger", "Fabre", "Aubert", "Lemoine", "Renaud", "Dumas", "Lacroix", "Olivier", "Philippe",
        "Bourgeois", "Pierre", "Benoît", "Rey", "Leclerc", "Payet", "Rolland", "Leclercq", "Guillaume", "Lecomte"};
    return l;
}

const QStringList& prenoms() {
    static const QStringList l = {
        "Jean", "Marie", "Pierre", "Nathalie", "Michel", "Isabelle", "Philippe", "Sylvie", "Alain", "Catherine",
        "Nicolas", "Françoise", "Christophe", "Sandrine", "Patrick", "Valérie", "Daniel", "Christine", "Laurent",
        "Stéphanie", "Julien", "Céline", "Thomas", "Aurélie", "Sébastien", "Émilie", "Frédéric", "Julie", "Éric",
        "Camille", "Hugo", "Léa", "Lucas", "Chloé", "Louis", "Manon", "Gabriel", "Inès", "Arthur", "Jade",
        "Raphaël", "Louise", "Jules", "Alice", "Adam", "Lina", "Maël", "Rose", "Noé", "Anna"};
    return l;
}

// Chosen by the patient's index rather than by a draw, so using these names leaves the random
// sequence untouched.
const QStringList& nomsLongs() {
    static const QStringList l = {"DE LA FONTAINE-SAINT-ÉTIENNE BOISSONNEAU", "CHÂTEAUNEUF-DU-PAPE D'ESPÉRANCE-LÉVÊQUES",
                                  "LE BŒUF DE SAINT-JÉRÔME-EN-FORÊT-NOIRÈSE"};
    return l;
}

// Single source of randomness for one generation. The engine holds the state, so two runs agree
// only if they make the same calls in the same order.
class Tirage {
public:
    explicit Tirage(quint64 graine) : generateur_(graine) {}
    qint64 entre(qint64 bas, qint64 haut) {  // inclusive
        // Requires bas <= haut. The distribution is rebuilt on each call, so no state is kept
        // outside the engine.
        return std::uniform_int_distribution<qint64>(bas, haut)(generateur_);
    }
    // Draws 1 to 100 and compares: chance(30) is true for 1 to 30, chance(0) never, chance(100)
    // always. A number is consumed in every case.
    bool chance(int pourcent) { return entre(1, 100) <= pourcent; }
    // Returns a reference into the list, which must outlive its use. The list must not be empty,
    // as the upper bound would then be -1, below the lower one.
    template <typename L>
    const auto& parmi(const L& liste) {
        return liste[qsizetype(entre(0, qint64(liste.size()) - 1))];
    }

private:
    std::mt19937_64 generateur_;
};

qint64 secondes(const QDateTime& d) {
    return d.toSecsSinceEpoch();
}

}  // namespace

void lireParametres(const QStringList& arguments, ParametresCabinet& parametres, int& fois) {
    // Starts after the program name and stops one short of the end, so an option given last
    // without a value is ignored. A value that is not a number reads as 0, which only fois raises
    // to 1.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--patients")) parametres.patients = arguments[i + 1].toInt();
        if (arguments[i] == QLatin1String("--devis")) parametres.devis = arguments[i + 1].toInt();
        if (arguments[i] == QLatin1String("--fois")) fois = std::max(1, arguments[i + 1].toInt());
    }
}

TailleCabinet genererCabinet(BaseDeDonnees& base, const ParametresCabinet& p) {
    // The lambda takes its own copy of p and returns the row counts through the future.
    auto futur = base.executerEnTransaction([p](Connexion& cx) {
        Tirage t(p.graine);
        TailleCabinet taille;
        // With the defaults, 2024-12-31 less ten years plus one day gives 2015-01-01, and jours is
        // 3652. Draws from 0 to jours include both end dates.
        const QDate debut = p.fin.addYears(-p.annees).addDays(1);
        const qint64 jours = debut.daysTo(p.fin);
        const QStringList& actes = actesParDefautPour(QStringLiteral("fr"));

        const int nombreCorrespondants = 25;
        for (int i = 0; i < nombreCorrespondants; ++i) {
            QString nom = QStringLiteral("Dr %1 %2").arg(t.parmi(noms())).arg(i);
            // Replaces the name only after the draw above, so the sequence is the same with or
            // without long names. Indices 0, 3, up to 24 are concerned.
            if (p.nomLongTous > 0 && i % 3 == 0) nom = QStringLiteral("Dr Anne-Sophie Lefèvre-Desmoulins de Saint-Exupéry %1").arg(i);
            cx.requete("INSERT INTO table_correspondants (nom, cree_le) VALUES (?, ?)")
                .lier({nom, secondes(QDateTime(debut, QTime(9, 0)))})
                .executer();
            ++taille.correspondants;
        }

        QList<QDateTime> premiereVisite;  // per patient
        premiereVisite.reserve(p.patients);
        for (int i = 0; i < p.patients; ++i) {
            const QDateTime cree(debut.addDays(t.entre(0, jours)), QTime(int(t.entre(8, 19)), int(t.entre(0, 59)),
                                                                        int(t.entre(0, 59))));
            premiereVisite.append(cree);
            std::optional<QDateTime> naissance;
            // Days stop at 28 so that the date is valid in every month.
            if (t.chance(90)) naissance = QDateTime(QDate(int(t.entre(1935, 2018)), int(t.entre(1, 12)), int(t.entre(1, 28))), QTime(0, 0));
            std::optional<QString> provenance;
            if (t.chance(80)) provenance = nomDe(t.parmi(valeursProvenance));
            // Drawn whatever the name kept, so that the rest of the practice stays the same.
            QString nom = t.parmi(noms());
            // With nomLongTous at 10, patients 0, 10 and 20 take long names 0, 1 and 2, and
            // patient 30 starts again at 0.
            if (p.nomLongTous > 0 && i % p.nomLongTous == 0) nom = nomsLongs()[(i / p.nomLongTous) % nomsLongs().size()];
            cx.requete("INSERT INTO table_patients (nom, prenom, date_naissance, provenance, cree_le, modifie_le)"
                       " VALUES (?, ?, ?, ?, ?, ?)")
                .lier({nom, t.parmi(prenoms()), valeurDate(naissance), valeurTexte(provenance),
                       secondes(cree), secondes(t.chance(60) ? cree : cree.addDays(t.entre(1, 300)))})
                .executer();
            ++taille.patients;
        }

        for (int i = 0; i < p.devis; ++i) {
            // Assumes patient rows are numbered from 1 without gaps, hence a database with no
            // earlier patients, and at least one patient whenever quotes are asked for.
            const qint64 patientId = t.entre(1, p.patients);
            // Dates picked in the form are local midnights; creation and change times are instants.
            const QDate jourRdv = debut.addDays(t.entre(0, jours));
            const QDateTime rdv(jourRdv, QTime(0, 0));
            const QDateTime cree(jourRdv, QTime(int(t.entre(8, 19)), int(t.entre(0, 59)), int(t.entre(0, 59))));
            const qint64 montant = t.entre(5000, 1500000);
            QStringList libelles;
            const qint64 n = t.entre(1, 4);
            for (qint64 k = 0; k < n; ++k) libelles.append(t.parmi(actes));
            std::optional<QDateTime> accord;
            std::optional<qint64> accepte;
            // One draw settles the outcome: 1 to 20 no agreement, 21 to 35 agreed with 0 accepted,
            // 36 to 50 a part of 20 to 90 percent, 51 to 100 the full amount. The part is
            // multiplied before dividing, so 10001 at 33 percent gives 3300.
            const qint64 issue = t.entre(1, 100);
            if (issue > 20) {
                accord = rdv.addDays(t.entre(0, 60));
                if (issue <= 35) accepte = 0;
                else if (issue <= 50) accepte = montant * t.entre(20, 90) / 100;
                else accepte = montant;
            }
            // accord falls at midnight, so adding 8 to 19 hours in seconds puts the change within
            // the working day. Without an agreement the chance is not drawn at all.
            const QDateTime modifie = accord && t.chance(70) ? accord->addSecs(t.entre(8 * 3600, 19 * 3600)) : cree;
            std::optional<qint64> correspondant;
            std::optional<QDateTime> rdvCorrespondant;
            if (t.chance(10)) {
                // Relies on the specialists inserted above having row numbers 1 to 25.
                correspondant = t.entre(1, nombreCorrespondants);
                if (t.chance(60)) rdvCorrespondant = rdv.addDays(t.entre(3, 45));
            }
            const QString commentaire = t.chance(30) ? QStringLiteral("Rappeler le patient, devis n° %1 à revoir").arg(i) : QString();
            // The braced values are evaluated left to right, which fixes the order of their draws.
            // About 3 quotes in 100 get no visit date, and the estimated time is a multiple of 15,
            // from 15 to 240.
            cx.requete("INSERT INTO table_devis (patient_id, date_rdv, montant_devis, cout_elements, temps_estime_min,"
                       " actes, correspondant_id, date_rdv_correspondant, date_rdv_validee, date_accord,"
                       " montant_accepte, commentaires, cree_le, modifie_le) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .lier({patientId, t.chance(97) ? valeurDate(rdv) : ValeurSql{}, montant, montant * t.entre(0, 30) / 100,
                       t.entre(1, 16) * 15, encoderActes(libelles), valeurEntier(correspondant),
                       valeurDate(rdvCorrespondant), valeurDrapeau(t.chance(2)), valeurDate(accord),
                       valeurEntier(accepte), commentaire, secondes(cree), secondes(modifie)})
                .executer();
            // Must be read before the instalments are inserted, as each of those inserts produces
            // a new last id.
            const qint64 devisId = cx.dernierIdInsere();
            ++taille.devis;
            // Quotes with no agreement or a zero amount get no instalments. Past this point accord
            // is set, since accepte is only filled along with it.
            if (!accepte || *accepte <= 0) continue;
            const qint64 versements = t.entre(1, 3);
            for (qint64 k = 0; k < versements; ++k) {
                // Counted from the agreement each time, not from the previous instalment: 31
                // January gives the end of February, then 31 March again.
                const QDateTime prevue = accord->addMonths(int(k));
                // An instalment due on or after the closing date stays unpaid; an earlier one is
                // paid 85 times in 100, on its due date.
                const bool paye = prevue.date() < p.fin && t.chance(85);
                cx.requete("INSERT INTO table_paiements (devis_id, montant, date_prevue, date_paiement, commentaire,"
                           " cree_le) VALUES (?, ?, ?, ?, '', ?)")
                    .lier({devisId, *accepte / versements, valeurDate(prevue), paye ? valeurDate(prevue) : ValeurSql{},
                           secondes(*accord)})
                    .executer();
                ++taille.paiements;
            }
        }

        // Starts on the first of the month so that adding months never shortens the day. The
        // defaults give 120 months, January 2015 to December 2024.
        for (QDate mois(debut.year(), debut.month(), 1); mois <= p.fin; mois = mois.addMonths(1)) {
            const qint64 lignes = t.entre(4, 12);
            for (qint64 k = 0; k < lignes; ++k) {
                cx.requete("INSERT INTO table_frais (annee, mois, categorie, libelle, montant, cree_le)"
                           " VALUES (?, ?, ?, ?, ?, ?)")
                    .lier({qint64(mois.year()), qint64(mois.month()), nomDe(t.parmi(valeursCategorieFrais)),
                           QStringLiteral("Poste %1").arg(k), t.entre(1000, 500000),
                           secondes(QDateTime(mois, QTime(10, 0)))})
                    .executer();
                ++taille.frais;
            }
        }
        return taille;
    });
    // Blocks the caller until the whole transaction has finished.
    futur.waitForFinished();
    return futur.result();
}

QList<LigneImport> genererLignesImport(int nombre, quint64 graine) {
    Tirage t(graine);
    const QStringList& actes = actesParDefautPour(QStringLiteral("fr"));
    QList<LigneImport> lignes;
    lignes.reserve(nombre);
    for (int i = 0; i < nombre; ++i) {
        LigneImport l;
        l.nom = t.parmi(noms());
        l.prenom = t.parmi(prenoms());
        if (t.chance(85)) l.dateNaissance = QDateTime(QDate(int(t.entre(1935, 2018)), int(t.entre(1, 12)), int(t.entre(1, 28))), QTime(0, 0));
        if (t.chance(70)) l.provenance = nomDe(t.parmi(valeursProvenance));
        l.aDevis = i % 5 != 0;
        if (l.aDevis) {
            // A fixed window, from 2023-01-01 to 2024-12-01, independent of ParametresCabinet.
            l.dateRdv = QDateTime(QDate(2023, 1, 1).addDays(t.entre(0, 700)), QTime(0, 0));
            l.montantDevis = t.entre(5000, 900000);
            l.coutElements = l.montantDevis / 5;
            l.tempsEstimeMin = t.entre(1, 12) * 15;
            l.actes = t.parmi(actes) + u';' + t.parmi(actes);
            if (t.chance(60)) {
                // dateRdv was set just above, so it can be dereferenced. An agreed line is always
                // accepted in full, unlike quotes in genererCabinet.
                l.dateAccord = l.dateRdv->addDays(t.entre(1, 40));
                l.montantAccepte = l.montantDevis;
            }
            l.commentaires = t.chance(30) ? QStringLiteral("Importé") : QString();
        }
        lignes.append(l);
    }
    return lignes;
}

// Members are initialised in declaration order: the folder must exist before base takes a path in
// it, and base before taille is computed from it. Destruction runs in reverse, so base goes before
// its folder is removed.
CabinetTemporaire::CabinetTemporaire(const ParametresCabinet& parametres)
    : base(dossier.filePath(QStringLiteral("suivi_patients.sqlite"))), taille(genererCabinet(base, parametres)) {
    calmer(base);
}

}  // namespace bench
