/*
 * Turns the practice's tables into a JSON tree and back. On the way out, rows are read into
 * memory, grouped by the id of the row that owns them, and nested patient, quote, instalment. On
 * the way in, small converters check one value each and throw through a shared refusal helper that
 * names the place; together they build a plain content structure, and the write to the tables
 * starts from that structure alone. Two counting functions look at a document before its restore
 * and tell how many stored rows it would delete with nothing to replace them. Database work goes
 * through lambdas handed to `executer`, whose futures carry the result.
 */
#include "donnees/sauvegarde_document.h"

#include "donnees/base_de_donnees.h"
#include "donnees/lecture.h"
#include "modeles/outils.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>

using json = DocumentSauvegarde;

// --- Dates -----------------------------------------------------------------------------------

namespace {

// The local date and time of day, from a QDateTime or a record's instant.
template <typename Instant>
QString texteDate(const Instant& dateHeure) {
    const QDate d = dateHeure.date();
    const QTime t = dateHeure.time();
    const int annee = d.year();
    // Four digits for the usual years, so 87 gives "0087". Outside that range the sign is written
    // by hand and the digits come from the absolute value: -44 gives "-000044" and 12024 gives
    // "+012024". Padding a negative number directly would count the sign in the width.
    const QString texteAnnee = annee >= 0 && annee <= 9999
                                   ? QStringLiteral("%1").arg(annee, 4, 10, QLatin1Char('0'))
                                   : (annee < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                                         QStringLiteral("%1").arg(std::abs(annee), 6, 10, QLatin1Char('0'));
    // The year is joined as text, not through the date format, because the signed six-digit form
    // is built above. The rest has fixed widths, down to the three digits of the milliseconds.
    return texteAnnee + d.toString(QStringLiteral("-MM-dd")) + u'T' + t.toString(QStringLiteral("HH:mm:ss.zzz"));
}

}  // namespace

QString texteDateSauvegarde(const QDateTime& dateHeure) {
    return texteDate(dateHeure);
}

QString texteDateSauvegarde(const DateHeure& dateHeure) {
    return texteDate(dateHeure);
}

// Matches the whole text against one pattern, checks the ranges the pattern cannot express, then
// builds a local time. A text that fails at any step gives none and does not throw; it is `date`
// that turns a value of the wrong kind into a refusal.
std::optional<QDateTime> lireDateSauvegarde(const QString& texte) {
    // Groups: 1 to 3 are the signed year, month and day; 4 to 6 the time; 7 the fraction; 8 the
    // whole zone part; 9 to 11 its sign, hours and minutes. Adding a group shifts the numbers used
    // below. The year first takes up to six digits and gives some back when needed: in "20240315"
    // it ends as 2024, leaving 03 and 15. The pattern is compiled once, on first use.
    static const QRegularExpression forme(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
        R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = forme.match(texte);
    if (!m.hasMatch()) return std::nullopt;
    // A group that took no part in the match counts as 0, so a date without a time reads as
    // midnight and "T14" as 14:00:00.
    auto nombre = [&](int groupe) { return m.captured(groupe).isEmpty() ? 0 : m.captured(groupe).toInt(); };

    const QDate jour(nombre(1), nombre(2), nombre(3));
    const int heures = nombre(4), minutes = nombre(5), secondes = nombre(6);
    // Only the first three digits of the fraction count, as milliseconds.
    const int millisecondes = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    // The digits carry no sign past the year, so upper bounds are enough for the time. A leap
    // second such as 23:59:60 is turned down too.
    if (!jour.isValid() || heures > 23 || minutes > 59 || secondes > 59) return std::nullopt;
    const QTime heure(heures, minutes, secondes, millisecondes);

    QDateTime resultat;
    // Group 8 is the zone part as a whole. Testing group 9 here instead would take "Z" for local
    // time, since "Z" has no sign.
    if (m.captured(8).isEmpty()) {
        resultat = QDateTime(jour, heure, Qt::LocalTime);
        // A wall time that the clocks skip when they go forward names no instant here: read it
        // with the offset in force before the change, which lands just after it, as clocks do.
        if (!resultat.isValid()) {
            // Noon of the day before comes ahead of a change made during the night, so its offset
            // is the old one. Example: clocks go from 02:00 to 03:00, from UTC+1 to UTC+2. 02:30
            // read at +1 is 01:30 UTC, which shows as 03:30 local time.
            const int avant = QDateTime(jour.addDays(-1), QTime(12, 0), Qt::LocalTime).offsetFromUtc();
            resultat = QDateTime(jour, heure, Qt::OffsetFromUTC, avant).toLocalTime();
        }
    } else {
        // Stays 0 for "Z", which fills group 8 but leaves group 9 empty.
        int decalage = 0;  // seconds east of UTC
        if (!m.captured(9).isEmpty()) {
            const int h = nombre(10), mn = nombre(11);
            if (h > 23 || mn > 59) return std::nullopt;
            // The sign applies to the sum, so the minutes go the same way as the hours: "-05:30"
            // gives -(5 * 3600 + 30 * 60) = -19800.
            decalage = (h * 3600 + mn * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
        }
        // Converted to local time so that both branches give the same kind of value: midnight "Z"
        // becomes 01:00 where local time is UTC+1.
        resultat = QDateTime(jour, heure, Qt::OffsetFromUTC, decalage).toLocalTime();
    }
    if (!resultat.isValid()) return std::nullopt;
    return resultat;
}

// --- Reading a document ----------------------------------------------------------------------

namespace {

// The one way out for a document that does not fit. Being `[[noreturn]]`, it can end a function
// that returns a value, as in `entier`, and code after a call to it may rely on the check having
// passed.
[[noreturn]] void refuser(const QString& lieu, const char* attendu) {
    throw ErreurBase(ErreurBase::Genre::donneesInvalides,
                     QStringLiteral("Sauvegarde : %1 devrait être %2").arg(lieu, QLatin1String(attendu)));
}

// The size goes along with the pointer, so a zero byte inside a JSON text does not cut it short.
QString texteDe(const std::string& s) { return depuisUtf8(QByteArrayView(s.data(), qsizetype(s.size()))); }

// The member, or null when it is missing or JSON null.
const json* membre(const json& objet, const char* cle) {
    const auto it = objet.find(cle);
    if (it == objet.end() || it->is_null()) return nullptr;
    // Points into the document's tree and is no copy: it must not be used once the document is
    // gone or changed.
    return &*it;
}

// A text: missing or null give the empty text; any other kind is written as compact JSON.
QString texteLibre(const json* valeur) {
    if (!valeur) return {};
    if (valeur->is_string()) return texteDe(valeur->get_ref<const std::string&>());
    // Indent -1 gives the compact form, so the number 12 reads as "12". The `replace` handler puts
    // a replacement character where the bytes are not valid UTF-8; the default handler would throw
    // a JSON exception instead of an ErreurBase.
    return texteDe(valeur->dump(-1, ' ', false, json::error_handler_t::replace));
}

// Stricter than `texteLibre`: missing or null stays distinct from the empty text, and a value of
// another kind is refused, not written out as JSON.
std::optional<QString> texteOptionnel(const json* valeur, const QString& lieu) {
    if (!valeur) return std::nullopt;
    if (!valeur->is_string()) refuser(lieu, "un texte");
    return texteDe(valeur->get_ref<const std::string&>());
}

// Two outcomes for a bad value: one that is not a text is refused, while a text that does not read
// as a date gives none, just like a missing one.
std::optional<QDateTime> date(const json* valeur, const QString& lieu) {
    const std::optional<QString> texte = texteOptionnel(valeur, lieu);
    if (!texte) return std::nullopt;
    return lireDateSauvegarde(*texte);
}

// A number, its fraction dropped toward zero; one that no 64-bit whole number holds is refused.
std::optional<qint64> entier(const json* valeur, const QString& lieu) {
    if (!valeur) return std::nullopt;
    // Must come before the test on `is_number_integer`, which is true for unsigned numbers as
    // well. Read there, a value above 2^63 - 1 would turn negative instead of being refused.
    if (valeur->is_number_unsigned()) {
        const auto n = valeur->get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint64>::max())) refuser(lieu, "un nombre entier sur 64 bits");
        return qint64(n);
    }
    if (valeur->is_number_integer()) return valeur->get<std::int64_t>();
    if (valeur->is_number_float()) {
        // 12.9 gives 12 and -12.9 gives -12. The range is tested on the truncated value before the
        // cast, because casting a double that does not fit is undefined. -2^63 itself passes,
        // being the lowest 64-bit value.
        const double tronque = std::trunc(valeur->get<double>());
        // 2^63 is exactly representable; every double below it in magnitude fits.
        if (!std::isfinite(tronque) || tronque >= 9223372036854775808.0 || tronque < -9223372036854775808.0)
            refuser(lieu, "un nombre entier sur 64 bits");
        return qint64(tronque);
    }
    // Reached by a value that is no number: the text "12" is refused, not converted.
    refuser(lieu, "un nombre");
}

// Null passes through, so callers use one `if` to skip a list that is missing or null; a value of
// another kind stops the reading.
const json* tableau(const json* valeur, const QString& lieu) {
    if (valeur && !valeur->is_array()) refuser(lieu, "un tableau");
    return valeur;
}

// Converts one quote and its instalments. `lieu` is the quote's path, extended for each member so
// that a refusal can name it. `nombrePaiements` is the caller's running total over the whole
// document, so the bound holds across quotes and not for each one alone.
DevisSauvegarde devisDe(const json& objet, const QString& lieu, qint64& nombrePaiements) {
    if (!objet.is_object()) refuser(lieu, "un objet");
    auto ici = [&](const char* cle) { return lieu + u'.' + QLatin1String(cle); };
    DevisSauvegarde d;
    d.dateRdv = date(membre(objet, "dateRdv"), ici("dateRdv"));
    // A missing amount or duration counts as 0 here and just below.
    d.montantDevis = entier(membre(objet, "montantDevis"), ici("montantDevis")).value_or(0);
    d.coutElements = entier(membre(objet, "coutElements"), ici("coutElements")).value_or(0);
    d.tempsEstimeMin = entier(membre(objet, "tempsEstimeMin"), ici("tempsEstimeMin")).value_or(0);
    d.actes = texteLibre(membre(objet, "actes"));
    d.dateAccord = date(membre(objet, "dateAccord"), ici("dateAccord"));
    // No `value_or` here: an accepted amount that is missing must stay distinct from one of 0.
    d.montantAccepte = entier(membre(objet, "montantAccepte"), ici("montantAccepte"));
    d.commentaires = texteLibre(membre(objet, "commentaires"));
    if (const std::optional<QString> nom = texteOptionnel(membre(objet, "correspondant"), ici("correspondant"))) {
        // Trimmed before it is kept, because the restore looks specialists up by this exact text:
        // "Martin " and "Martin" must give one row. A name made of spaces counts as no specialist.
        const QString rogne = rogner(*nom);
        if (!rogne.isEmpty()) d.correspondant = rogne;
    }
    d.dateRdvCorrespondant = date(membre(objet, "dateRdvCorrespondant"), ici("dateRdvCorrespondant"));
    if (const json* valide = membre(objet, "dateRdvValidee")) {
        // Just true and false pass; 1 or "true" is refused. When the key is missing or null, the
        // structure's default, false, stands.
        if (!valide->is_boolean()) refuser(ici("dateRdvValidee"), "true ou false");
        d.dateRdvValidee = valide->get<bool>();
    }
    if (const json* paiements = tableau(membre(objet, "paiements"), ici("paiements"))) {
        // Counted and compared before `reserve`, so a list over the bound is refused before memory
        // is set aside for it. With 3,999,990 instalments already counted, a quote holding 20 more
        // brings the total to 4,000,010, above the 4,000,000 allowed.
        nombrePaiements += qint64(paiements->size());
        if (nombrePaiements > kMaxPaiementsSauvegarde) refuser(QStringLiteral("paiements"), "une liste plus courte");
        d.paiements.reserve(qsizetype(paiements->size()));
        qsizetype i = 0;
        for (const json& p : *paiements) {
            // Gives a path such as "patients[2].devis[0].paiements[1]", with indexes from 0; `la`
            // then adds the member's name.
            const QString lieuPaiement = ici("paiements") + QStringLiteral("[%1]").arg(i++);
            if (!p.is_object()) refuser(lieuPaiement, "un objet");
            auto la = [&](const char* cle) { return lieuPaiement + u'.' + QLatin1String(cle); };
            PaiementSauvegarde paiement;
            paiement.montant = entier(membre(p, "montant"), la("montant")).value_or(0);
            paiement.datePrevue = date(membre(p, "datePrevue"), la("datePrevue"));
            paiement.datePaiement = date(membre(p, "datePaiement"), la("datePaiement"));
            paiement.commentaire = texteLibre(membre(p, "commentaire"));
            d.paiements.append(std::move(paiement));
        }
    }
    return d;
}

// A whole number that the expense table reads back into an int; required.
int entierCourt(const json* valeur, const QString& lieu) {
    const std::optional<qint64> n = entier(valeur, lieu);
    if (!n) refuser(lieu, "un nombre");
    // Compared as a 64-bit number before the cast, which would otherwise change a larger value
    // without a word.
    if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        refuser(lieu, "un nombre entier sur 32 bits");
    return int(*n);
}

// Year, month and category must be there, as there is no default that would make sense for them. A
// missing label becomes the empty text and a missing amount 0.
FraisSauvegarde fraisDe(const json& objet, const QString& lieu) {
    if (!objet.is_object()) refuser(lieu, "un objet");
    auto ici = [&](const char* cle) { return lieu + u'.' + QLatin1String(cle); };
    FraisSauvegarde f;
    f.annee = entierCourt(membre(objet, "annee"), ici("annee"));
    f.mois = entierCourt(membre(objet, "mois"), ici("mois"));
    const std::optional<QString> categorie = texteOptionnel(membre(objet, "categorie"), ici("categorie"));
    if (!categorie) refuser(ici("categorie"), "un texte");
    f.categorie = *categorie;
    f.libelle = texteLibre(membre(objet, "libelle"));
    f.montant = entier(membre(objet, "montant"), ici("montant")).value_or(0);
    return f;
}

}  // namespace

// Walks the tree once and stops at the first thing that does not fit, by exception, so a caller
// gets a whole content or none. It needs no connection, which lets the restore call it before
// touching a table.
ContenuSauvegarde lireContenuSauvegarde(const json& document) {
    if (!document.is_object()) refuser(QStringLiteral("la racine"), "un objet");
    // Every version of this program writes both; "app" is not read.
    const json* patients = membre(document, "patients");
    // `membre` gives null for a JSON null too, so "patients": null is refused like a missing key.
    // An empty array passes and stands for a practice without patients.
    if (!patients || !patients->is_array()) refuser(QStringLiteral("patients"), "un tableau");
    // A later format may mean something else by the same keys; a version that is no number is
    // not read.
    if (const json* v = membre(document, "version"); v && v->is_number() && v->get<double>() > kVersionSauvegarde)
        refuser(QStringLiteral("version"), "au plus celle de ce programme");
    ContenuSauvegarde contenu;

    if (const json* actes = tableau(membre(document, "actes"), QStringLiteral("actes"))) {
        if (qint64(actes->size()) > kMaxActesSauvegarde) refuser(QStringLiteral("actes"), "une liste plus courte");
        contenu.actes.reserve(qsizetype(actes->size()));
        // The element's address is passed directly, without `membre`, which is why a null is not
        // seen as missing.
        for (const json& a : *actes) contenu.actes.append(texteLibre(&a));  // null gives "null"
    }

    {
        if (qint64(patients->size()) > kMaxPatientsSauvegarde)
            refuser(QStringLiteral("patients"), "une liste plus courte");
        contenu.patients.reserve(qsizetype(patients->size()));
        // Declared outside the loop: both bounds apply to the whole document, not to one patient.
        qint64 nombreDevis = 0, nombrePaiements = 0;
        qsizetype i = 0;
        for (const json& objet : *patients) {
            const QString lieu = QStringLiteral("patients[%1]").arg(i++);
            if (!objet.is_object()) refuser(lieu, "un objet");
            auto ici = [&](const char* cle) { return lieu + u'.' + QLatin1String(cle); };
            PatientSauvegarde p;
            p.nom = texteLibre(membre(objet, "nom"));
            p.prenom = texteLibre(membre(objet, "prenom"));
            p.dateNaissance = date(membre(objet, "dateNaissance"), ici("dateNaissance"));
            p.provenance = texteOptionnel(membre(objet, "provenance"), ici("provenance"));
            if (const json* devis = tableau(membre(objet, "devis"), ici("devis"))) {
                // Same order as for the instalments: add, compare, then reserve.
                nombreDevis += qint64(devis->size());
                if (nombreDevis > kMaxDevisSauvegarde) refuser(QStringLiteral("devis"), "une liste plus courte");
                p.devis.reserve(qsizetype(devis->size()));
                qsizetype j = 0;
                for (const json& d : *devis)
                    p.devis.append(devisDe(d, ici("devis") + QStringLiteral("[%1]").arg(j++), nombrePaiements));
            }
            contenu.patients.append(std::move(p));
        }
    }
    if (const json* frais = tableau(membre(document, "frais"), QStringLiteral("frais"))) {
        if (qint64(frais->size()) > kMaxFraisSauvegarde) refuser(QStringLiteral("frais"), "une liste plus courte");
        QList<FraisSauvegarde> lignes;
        lignes.reserve(qsizetype(frais->size()));
        qsizetype i = 0;
        for (const json& f : *frais) lignes.append(fraisDe(f, QStringLiteral("frais[%1]").arg(i++)));
        // Set even when the array is empty. An empty list and no list mean different things to the
        // restore: the first clears the expenses, the second leaves them.
        contenu.frais = std::move(lignes);
    }
    // "app" and any other key are not read.
    return contenu;
}

// --- Export ----------------------------------------------------------------------------------

namespace {

// A missing date becomes JSON null, so its key is written all the same.
json dateOuNul(const std::optional<DateHeure>& d) {
    if (!d) return nullptr;
    return texteDateSauvegarde(*d).toStdString();
}

json texteOuNul(const std::optional<QString>& t) {
    if (!t) return nullptr;
    return t->toStdString();
}

json tableauVide() { return json::array(); }

// The records of a statement grouped by the id that `cle` gives, each group in the order read.
template <typename T, typename Fabrique, typename Cle>
QHash<qint64, QList<T>> parId(Connexion& cx, const QByteArray& sql, Fabrique&& fabrique, Cle&& cle) {
    QHash<qint64, QList<T>> groupes;
    auto q = cx.requete(sql);
    while (q.suivante()) {
        T ligne = fabrique(q, 0);
        // `cle` reads the id before `append` takes the record's content over. A group is made when
        // its first record arrives, so an id without records has no entry.
        groupes[cle(ligne)].append(std::move(ligne));
    }
    return groupes;
}

}  // namespace

// Reads every table it needs first, then builds the tree from memory without further queries.
QFuture<DocumentSauvegarde> exporterSauvegarde(BaseDeDonnees& base) {
    return base.executer([](Connexion& cx) {
        using namespace lecture;
        // Six reads, one after the other, without a transaction around them.
        QList<Patient> patients;
        {
            // The braces end the statement's life with its read, and let each block name its own
            // `q`.
            auto q = cx.requete("SELECT " + colonnesPatient("p") + " FROM table_patients p ORDER BY p.id ASC");
            patients = tout<Patient>(q, patient);
        }
        // One read for all patients, grouped by owner, so that the loop below does a lookup by
        // patient and not a query for each.
        const QHash<qint64, QList<Devis>> devisParPatient = parId<Devis>(
            cx, "SELECT " + colonnesDevis("d") + " FROM table_devis d ORDER BY d.id ASC", devis,
            [](const Devis& d) { return d.patientId; });
        QList<Acte> actes;
        {
            auto q = cx.requete("SELECT " + colonnesActe("a") + " FROM table_actes a ORDER BY a.id ASC");
            actes = tout<Acte>(q, acte);
        }
        // Ids are not written to the document, so a quote's specialist id has to be turned into a
        // name through this table.
        QHash<qint64, QString> nomsCorrespondants;
        {
            auto q = cx.requete("SELECT " + colonnesCorrespondant("c") + " FROM table_correspondants c");
            while (q.suivante()) {
                const Correspondant c = correspondant(q, 0);
                nomsCorrespondants.insert(c.id, c.nom);
            }
        }
        const QHash<qint64, QList<Paiement>> paiementsParDevis = parId<Paiement>(
            cx, "SELECT " + colonnesPaiement("pa") + " FROM table_paiements pa ORDER BY pa.id ASC", paiement,
            [](const Paiement& p) { return p.devisId; });
        QList<Frais> frais;
        {
            auto q = cx.requete("SELECT " + colonnesFrais("f") + " FROM table_frais f ORDER BY f.id ASC");
            // The qualified name is needed: the local list `frais` hides the function of the same
            // name.
            frais = tout<Frais>(q, lecture::frais);
        }

        // The ordered object keeps keys as they are first assigned, so the order of the
        // assignments below is the order in the file.
        json document = json::object();
        document["app"] = "Sorelvin";
        document["version"] = kVersionSauvegarde;
        json listeActes = tableauVide();
        for (const Acte& a : actes) listeActes.push_back(a.libelle.toStdString());
        document["actes"] = std::move(listeActes);

        json listePatients = tableauVide();
        for (const Patient& p : patients) {
            json objet = json::object();
            objet["nom"] = p.nom.toStdString();
            objet["prenom"] = p.prenom.toStdString();
            objet["dateNaissance"] = dateOuNul(p.dateNaissance);
            objet["provenance"] = texteOuNul(p.provenance);
            json listeDevis = tableauVide();
            // Quotes whose patient is gone belong to no group read here: they are not written.
            for (const Devis& d : devisParPatient.value(p.id)) {
                json q = json::object();
                q["dateRdv"] = dateOuNul(d.dateRdv);
                q["montantDevis"] = d.montantDevis;
                q["coutElements"] = d.coutElements;
                q["tempsEstimeMin"] = d.tempsEstimeMin;
                q["actes"] = d.actes.toStdString();
                q["dateAccord"] = dateOuNul(d.dateAccord);
                // The test is on whether there is a value, not on the value: an accepted amount of
                // 0 is written as 0, not null. Both sides are wrapped in `json` because the two
                // branches need one common type.
                q["montantAccepte"] = d.montantAccepte ? json(*d.montantAccepte) : json(nullptr);
                q["commentaires"] = d.commentaires.toStdString();
                // A quote without a specialist, and one whose specialist id was not among the rows
                // read, both end at `constEnd()` and are written as null.
                const auto nom = d.correspondantId ? nomsCorrespondants.constFind(*d.correspondantId)
                                                   : nomsCorrespondants.constEnd();
                q["correspondant"] = nom != nomsCorrespondants.constEnd() ? json(nom->toStdString()) : json(nullptr);
                q["dateRdvCorrespondant"] = dateOuNul(d.dateRdvCorrespondant);
                q["dateRdvValidee"] = d.dateRdvValidee;
                // Nested in its quote: the restore gives it the quote's new id.
                json listePaiements = tableauVide();
                for (const Paiement& pa : paiementsParDevis.value(d.id)) {
                    json objetPaiement = json::object();
                    objetPaiement["montant"] = pa.montant;
                    objetPaiement["datePrevue"] = dateOuNul(pa.datePrevue);
                    objetPaiement["datePaiement"] = dateOuNul(pa.datePaiement);
                    objetPaiement["commentaire"] = pa.commentaire.toStdString();
                    listePaiements.push_back(std::move(objetPaiement));
                }
                q["paiements"] = std::move(listePaiements);
                listeDevis.push_back(std::move(q));
            }
            objet["devis"] = std::move(listeDevis);
            listePatients.push_back(std::move(objet));
        }
        document["patients"] = std::move(listePatients);
        // Written even without lines, as []. Restoring such a document therefore clears the
        // expenses, unlike one without the key.
        json listeFrais = tableauVide();
        for (const Frais& f : frais) {
            json objet = json::object();
            objet["annee"] = f.annee;
            objet["mois"] = f.mois;
            objet["categorie"] = f.categorie.toStdString();
            objet["libelle"] = f.libelle.toStdString();
            objet["montant"] = f.montant;
            listeFrais.push_back(std::move(objet));
        }
        document["frais"] = std::move(listeFrais);
        return document;
    });
}

// --- Restore ---------------------------------------------------------------------------------

namespace {

// Walks the same path as the full reading but passes over what does not fit instead of throwing,
// and stops at the first list found with something in it. The elements themselves are not looked
// at.
bool contientUnPaiement(const json& document) {
    if (!document.is_object()) return false;
    const json* patients = membre(document, "patients");
    if (!patients || !patients->is_array()) return false;
    for (const json& patient : *patients) {
        if (!patient.is_object()) continue;
        const json* devis = membre(patient, "devis");
        if (!devis || !devis->is_array()) continue;
        for (const json& d : *devis) {
            if (!d.is_object()) continue;
            const json* paiements = membre(d, "paiements");
            if (paiements && paiements->is_array() && !paiements->empty()) return true;
        }
    }
    return false;
}

}  // namespace

QFuture<qint64> paiementsPerdusParRestauration(BaseDeDonnees& base, std::shared_ptr<const DocumentSauvegarde> document) {
    // The lambda holds a share of the document, so the tree lives until the count is done even if
    // the caller lets go of it. The pointer must not be null, as it is read without a test.
    return base.executer([document = std::move(document)](Connexion& cx) -> qint64 {
        // The document is looked at first: one instalment anywhere in it makes the answer 0
        // without a query.
        if (contientUnPaiement(*document)) return 0;
        auto q = cx.requete("SELECT COUNT(*) FROM table_paiements");
        return q.suivante() ? q.entier(0) : 0;
    });
}

QFuture<qint64> fraisPerdusParRestauration(BaseDeDonnees& base, std::shared_ptr<const DocumentSauvegarde> document) {
    return base.executer([document = std::move(document)](Connexion& cx) -> qint64 {
        const json* frais = document->is_object() ? membre(*document, "frais") : nullptr;
        // The opposite test to the one for instalments: here a missing or null key gives 0, since
        // the restore then keeps the stored lines. An empty array alone leads to the count.
        if (!frais || !frais->is_array() || !frais->empty()) return 0;
        auto q = cx.requete("SELECT COUNT(*) FROM table_frais");
        return q.suivante() ? q.entier(0) : 0;
    });
}

QFuture<void> restaurerSauvegarde(BaseDeDonnees& base, DocumentSauvegarde document) {
    // The tree is moved once behind a shared pointer, so copying the lambda copies a pointer and
    // not the document.
    auto partage = std::make_shared<const DocumentSauvegarde>(std::move(document));
    // `mutable` because the body resets the captured pointer.
    return base.executer([partage](Connexion& cx) mutable {
        // Everything is checked before the transaction opens: a bad file writes nothing at all.
        const ContenuSauvegarde contenu = lireContenuSauvegarde(*partage);
        // `contenu` holds converted values and no pointer into the tree, so it stays usable after
        // this.
        partage.reset();  // the tree is no longer needed: not both at once in memory
        cx.transaction([&] {
            // Every quote is replaced: an instalment kept from the old ones would point at no quote.
            cx.requete("DELETE FROM table_paiements").executer();
            // Rows that refer to others go before the rows they refer to: instalments, then
            // quotes, then patients and specialists. The expenses are not among these deletes;
            // they depend on the test at the end.
            cx.requete("DELETE FROM table_devis").executer();
            cx.requete("DELETE FROM table_patients").executer();
            cx.requete("DELETE FROM table_actes").executer();
            cx.requete("DELETE FROM table_correspondants").executer();

            for (const QString& libelle : contenu.actes) insererLigneSaufDoublon(cx, ligneActe(libelle));

            // Specialists created by this restore, by trimmed name.
            QHash<QString, qint64> correspondants;
            // Gives the id for a name, inserting the specialist at its first mention and reusing
            // that id afterwards, so ten quotes naming the same one make one row. It need not
            // search the table, which was emptied above. The match is exact, so a difference in
            // case makes another specialist.
            auto idCorrespondant = [&](const std::optional<QString>& nom) -> std::optional<qint64> {
                if (!nom) return std::nullopt;
                auto it = correspondants.constFind(*nom);
                if (it == correspondants.constEnd()) {
                    TableCorrespondantsCompanion ligne;
                    ligne.nom = *nom;
                    it = correspondants.insert(*nom, insererLigne(cx, ligne));
                }
                return *it;
            };

            for (const PatientSauvegarde& p : contenu.patients) {
                // Parents go in first, because their new ids are what the children store: the
                // patient's id goes into its quotes, and each quote's id into its instalments.
                const qint64 patientId = insererLigne(cx, lignePatient(p.nom, p.prenom, p.dateNaissance, p.provenance));
                for (const DevisSauvegarde& d : p.devis) {
                    TableDevisCompanion devis = ligneDevis(patientId, d);
                    // Resolved before the quote is inserted, so the specialist's row exists by the
                    // time the quote refers to it.
                    devis.correspondantId = idCorrespondant(d.correspondant);
                    devis.dateRdvCorrespondant = d.dateRdvCorrespondant;
                    devis.dateRdvValidee = d.dateRdvValidee;
                    const qint64 devisId = insererLigne(cx, devis);
                    for (const PaiementSauvegarde& pa : d.paiements)
                        insererLigne(cx,
                                     lignePaiement(devisId, pa.montant, pa.datePrevue, pa.datePaiement, pa.commentaire));
                }
            }

            // Tests whether the document had the list, not whether the list has lines: with [] the
            // table is emptied and the loop adds nothing. The delete belongs inside this test, or
            // a document without "frais" would erase the expenses.
            if (contenu.frais) {
                cx.requete("DELETE FROM table_frais").executer();
                for (const FraisSauvegarde& f : *contenu.frais)
                    insererLigne(cx, ligneFrais(f.annee, f.mois, f.categorie, f.libelle, f.montant));
            }
        });
    });
}
