/*
 * Turns rows of raw text cells into typed import lines, and builds the text keys that tell whether
 * a line matches a stored record. detecterColonnes proposes a column for each field;
 * construireLignesImport then reads each row through that mapping, passing cells to the date,
 * amount, acts and provenance readers. signatureLigne and clesStockees both build their keys from
 * signaturePatient and signatureDevis, so a change to either function shifts both sides together.
 * The same mapping has to serve the lines and the stored keys, or fields left out on one side
 * would count on the other. A cell that cannot be read becomes an absent value or zero, and its
 * row is kept.
 */
#include "services/import_lignes.h"

#include "modeles/outils.h"
#include "services/export_devis.h"
#include "services/format.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <tuple>

namespace {

// A run of ASCII digits as a number; none when it does not fit.
std::optional<qint64> nombre(QStringView chiffres) {
    // An empty run or one too long for 64 bits leaves ok false. The cap of 1000000000 also fits an
    // int, which is what lets jourLocal narrow these values without wrapping round to a plausible
    // date.
    bool ok = false;
    const qint64 n = chiffres.toLongLong(&ok);
    if (!ok || n > 1000000000) return std::nullopt;
    return n;
}

std::optional<QDateTime> jourLocal(std::optional<qint64> annee, std::optional<qint64> mois, std::optional<qint64> jour) {
    // Takes the optionals straight from nombre, so a run that did not fit ends here as no date.
    if (!annee || !mois || !jour || *mois < 1 || *mois > 12) return std::nullopt;
    const QDate date{int(*annee), int(*mois), int(*jour)};
    if (!date.isValid() || date.day() != *jour) return std::nullopt;
    return QDateTime(date, QTime(0, 0));
}

// The year of a two-digit date: the hundred years around today (compared field by field, so that
// a day the year lacks is refused afterwards rather than carried).
std::optional<QDateTime> jourSiecleGlissant(std::optional<qint64> jour, std::optional<qint64> mois, qint64 deuxChiffres,
                                            const QDate& aujourdhui) {
    if (!jour || !mois) return std::nullopt;
    // With today at 15/06/2025 the limit is 15/06/2045. 15/06/45 gives 2045, which is not past the
    // limit and stays; 16/06/45 is past it, so the century is taken from 1945 and the year becomes
    // 1945.
    const QDate limite = aujourdhui.addYears(20);
    qint64 annee = (limite.year() / 100) * 100 + deuxChiffres;
    // The tuples compare year, then month, then day as plain numbers, so 31/02 can still be placed
    // in a century here; jourLocal refuses it on the last line.
    if (std::tuple(annee, *mois, *jour) > std::tuple(qint64(limite.year()), qint64(limite.month()), qint64(limite.day())))
        annee = (aujourdhui.addYears(-80).year() / 100) * 100 + deuxChiffres;
    return jourLocal(annee, mois, jour);
}

// ISO-8601 as a lenient platform parser reads it: out-of-range months, days and hours carry over.
std::optional<QDateTime> dateIso(const QString& texte) {
    // The separators are optional, so 20240215 reads like 2024-02-15: the year group first grabs
    // six digits, then backs off to four to leave two each for month and day. A zone is accepted
    // only after an hour.
    static const QRegularExpression forme(QStringLiteral(
        "^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
        "( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
    const QRegularExpressionMatch m = forme.match(texte);
    if (!m.hasMatch()) return std::nullopt;
    const int annee = m.captured(1).toInt();
    // Counting from 1 January is what makes values carry: 2024-02-30 goes to 1 February, then 29
    // days on, to 1 March 2024. Month 00 lands in December of the year before. Year 0 does not
    // exist for QDate and ends as no date.
    const QDate debut = QDate(annee, 1, 1).addMonths(m.captured(2).toInt() - 1).addDays(m.captured(3).toInt() - 1);
    if (!debut.isValid()) return std::nullopt;
    // Groups that did not take part convert to 0. The padded fraction is cut to three digits: .5
    // becomes 500 ms and .1239 becomes 123 ms.
    qint64 ms = qint64(m.captured(4).toInt()) * 3600000 + qint64(m.captured(5).toInt()) * 60000 +
                qint64(m.captured(6).toInt()) * 1000 + (m.captured(7) + QStringLiteral("000")).left(3).toInt();
    // Hours past 23 spill into the date: 25:00 is 90000000 ms, hence one day more and 01:00. The
    // remainder stays below 24 hours, as fromMSecsSinceStartOfDay requires.
    const QDate jour = debut.addDays(ms / 86400000);
    const QTime heure = QTime::fromMSecsSinceStartOfDay(int(ms % 86400000));
    // Without a zone the text is local wall-clock time, so it must return before the UTC
    // arithmetic below.
    if (m.captured(8).isEmpty()) return QDateTime(jour, heure);
    qint64 decalage = 0;
    if (!m.captured(9).isEmpty()) {
        decalage = m.captured(10).toInt() * 60 + m.captured(11).toInt();
        if (m.captured(9) == u"-") decalage = -decalage;
    }
    // The fields are first read as if they were UTC, then the offset is subtracted: 10:00+02:00
    // has an offset of 120 minutes and gives 08:00 UTC. A Z leaves the offset at 0.
    const qint64 instant = QDateTime(jour, heure, Qt::UTC).toMSecsSinceEpoch() - decalage * 60000;
    return QDateTime::fromMSecsSinceEpoch(instant).toLocalTime();
}

// Three runs of ASCII digits joined by exactly `separateur`, nothing else.
bool troisNombres(QStringView texte, QChar separateur, QStringView (&runs)[3]) {
    // The runs are views into texte, so the caller's string must outlive them. They are meaningful
    // only when the result is true, since a refusal may come after one or more were filled.
    int n = 0;
    qsizetype debut = 0;
    // Going one step past the end lets the last run close like the others.
    for (qsizetype i = 0; i <= texte.size(); ++i) {
        if (i == texte.size() || texte[i] == separateur) {
            // Refuses an empty run, as in 1//2024, and a fourth run before it could be written
            // outside the array.
            if (i == debut || n == 3) return false;
            runs[n++] = texte.sliced(debut, i - debut);
            debut = i + 1;
        } else if (texte[i] < u'0' || texte[i] > u'9') {
            return false;
        }
    }
    return n == 3;
}

// The words are matched as substrings of headers already lower-cased and stripped by sansAccents,
// so they must be written in that form.
struct Synonymes {
    ChampImport champ;
    QStringList mots;
};

const std::array<Synonymes, kNombreChampsImport>& synonymes() {
    // The order of the entries is a priority: detecterColonnes serves them from top to bottom, and
    // a column taken by one is closed to those after it.
    static const std::array<Synonymes, kNombreChampsImport> table{{
        {ChampImport::nom, {"nom", "name", "apellido", "cognome", "sobrenome"}},
        {ChampImport::prenom, {"prenom", "firstname", "first name", "nombre", "given", "nome"}},
        {ChampImport::dateNaissance, {"naissance", "birth", "nacimiento", "nascita", "nascimento", "dob"}},
        {ChampImport::provenance, {"provenance", "source", "procedencia", "provenienza", "origine", "origem"}},
        {ChampImport::dateRdv, {"rdv", "rendez", "appointment", "cita", "appuntamento", "consulta", "visita"}},
        {ChampImport::montantDevis, {"devis", "propose", "presupuesto", "preventivo", "orcamento", "quote", "estimate"}},
        {ChampImport::coutElements, {"cout", "cost", "custo", "labo", "prothes", "element"}},
        {ChampImport::tempsEstime, {"temps", "time", "tiempo", "tempo", "duree", "minute", "min"}},
        {ChampImport::actes,
         {"acte", "acto", "procedure", "prestazion", "procedimiento", "procedimento", "treatment", "soin", "tratam"}},
        {ChampImport::dateAccord, {"accord", "acceptation", "acceptance", "aceptacion", "accettazione", "aceitac"}},
        {ChampImport::montantAccepte, {"accepte", "accepted", "aceptado", "accettato", "aceite"}},
        {ChampImport::commentaires, {"comment", "note", "observ", "commento", "comentario", "osservaz"}},
    }};
    return table;
}

}  // namespace

RechercheProvenance construireRechercheProvenance(const std::function<QString(Provenance)>& libelle) {
    RechercheProvenance recherche;
    // insert replaces the value of an existing key, so when two provenances share a key the later
    // one wins.
    for (Provenance p : valeursProvenance) {
        recherche.insert(sansAccents(libelle(p)), nomDe(p));
        recherche.insert(nomDe(p).toLower(), nomDe(p));
    }
    return recherche;
}

QString celluleImport(const QStringList& ligne, const MappageImport& mappage, ChampImport champ) {
    const int colonne = mappage[champ];
    // Rows may be shorter than the header row, so a mapped column can lie past the end; it reads
    // as empty.
    if (colonne < 0 || colonne >= ligne.size()) return {};
    const QString& brute = ligne.at(colonne);
    QStringView texte = rognerVue(brute);
    // '-12 becomes -12, while an apostrophe before an ordinary letter stays as part of the text.
    // The second trim is needed because the guarded character may itself be a tab or CR.
    if (texte.size() >= 2 && texte.front() == u'\'' && estDebutDeFormule(texte.at(1))) texte = rognerVue(texte.sliced(1));
    // The view can only have shrunk, so equal sizes mean nothing was removed and the original
    // string is returned without building a new one.
    return texte.size() == brute.size() ? brute : texte.toString();
}

// Tracks parenthesis depth in one pass: "a, b (c, d)" becomes "a;b (c, d)". An unmatched closing
// parenthesis leaves the depth at 0, whereas one never closed protects all the commas after it.
QString actesImport(const QString& cellule) {
    if (!cellule.contains(u", ")) return cellule;
    QString resultat;
    resultat.reserve(cellule.size());
    int parentheses = 0;
    for (qsizetype i = 0; i < cellule.size(); ++i) {
        const QChar c = cellule.at(i);
        if (c == u'(') ++parentheses;
        else if (c == u')' && parentheses > 0) --parentheses;
        if (c == u',' && parentheses == 0 && i + 1 < cellule.size() && cellule.at(i + 1) == u' ') {
            resultat += u';';
            // Skips the space too, so the next label starts right after the semicolon.
            ++i;
        } else {
            resultat += c;
        }
    }
    return resultat;
}

std::optional<QDateTime> analyserDateImport(const QString& texteBrut, const QDate& aujourdhui) {
    const QString texte = rogner(texteBrut);
    if (texte.isEmpty()) return std::nullopt;
    QStringView runs[3];
    if (troisNombres(texte, u'/', runs)) {
        const auto a = nombre(runs[0]), b = nombre(runs[1]), c = nombre(runs[2]);
        // The length of the year run decides, not its value: 24 goes through the sliding century,
        // 2024 is taken as written.
        if (runs[2].size() >= 3) {
            if (auto d = jourLocal(c, b, a)) return d;
        } else if (c) {
            if (auto d = jourSiecleGlissant(a, b, *c, aujourdhui)) return d;
        }
        // 03/04/2024 has already returned as 3 April; 04/25/2024 has no month 25 and is read here
        // as 25 April.
        if (auto d = jourLocal(c, a, b)) return d;  // month first, only when day first fails
    } else if (troisNombres(texte, u'-', runs)) {
        const auto a = nombre(runs[0]), b = nombre(runs[1]), c = nombre(runs[2]);
        // 15-02-2024 is read here. 2024-02-15 fails, as 2024 is no day of the month, and succeeds
        // on the next line with the year first.
        if (auto d = jourLocal(c, b, a)) return d;
        if (auto d = jourLocal(a, b, c)) return d;
    }
    // Also receives dashed texts that both orders refused, so 2024-02-30 is carried to 1 March
    // rather than rejected.
    return dateIso(texte);
}

QList<LigneImport> construireLignesImport(const QList<QStringList>& lignes, const MappageImport& mappage,
                                          const RechercheProvenance& provenances, const QDate& aujourdhui) {
    QList<LigneImport> resultat;
    resultat.reserve(lignes.size());
    for (const QStringList& ligne : lignes) {
        auto cellule = [&](ChampImport c) { return celluleImport(ligne, mappage, c); };
        LigneImport l;
        l.nom = cellule(ChampImport::nom);
        l.prenom = cellule(ChampImport::prenom);
        l.dateNaissance = analyserDateImport(cellule(ChampImport::dateNaissance), aujourdhui);
        l.dateRdv = analyserDateImport(cellule(ChampImport::dateRdv), aujourdhui);
        l.dateAccord = analyserDateImport(cellule(ChampImport::dateAccord), aujourdhui);
        // The optionals are kept beside the stored amounts because aDevis must tell a cell reading
        // 0, which counts as a quote, from one with no amount, though both store 0.
        const auto montant = parserMontantEnCentimes(cellule(ChampImport::montantDevis));
        const auto cout = parserMontantEnCentimes(cellule(ChampImport::coutElements));
        l.montantDevis = montant.value_or(0);
        l.coutElements = cout.value_or(0);
        l.montantAccepte = parserMontantEnCentimes(cellule(ChampImport::montantAccepte));
        QString chiffres;
        for (QChar c : cellule(ChampImport::tempsEstime))
            if (c >= u'0' && c <= u'9') chiffres += c;
        bool ok = false;
        const qint64 minutes = chiffres.toLongLong(&ok);
        // "45 min" gives 45. No digits, or too many for 64 bits, gives 0; in the second case
        // chiffres is not empty and the line still counts as having a quote.
        l.tempsEstimeMin = ok ? minutes : 0;
        l.actes = actesImport(cellule(ChampImport::actes));
        l.commentaires = cellule(ChampImport::commentaires);
        const QString provenance = cellule(ChampImport::provenance);
        // The empty test keeps a blank cell from matching a key that is itself empty. A text not
        // found leaves the provenance unset.
        if (const auto it = provenances.constFind(sansAccents(provenance)); !provenance.isEmpty() && it != provenances.cend())
            l.provenance = *it;
        // Comments and provenance do not count: a row holding just a patient and a comment has no
        // quote, and its comment stays out of signatureLigne.
        l.aDevis = l.dateRdv || montant || l.montantAccepte || l.dateAccord || !l.actes.isEmpty() ||
                   !chiffres.isEmpty() || cout;
        resultat.append(std::move(l));
    }
    return resultat;
}

QString normImport(const QString& texte) { return sansAccents(rogner(texte.toLower())); }

QString sigDate(const std::optional<QDateTime>& date) {
    if (!date) return {};
    // Whole seconds, so two instants that differ only in milliseconds within a second give the
    // same key. The epoch itself gives "0", distinct from the empty text of a missing date.
    return QString::number(date->toMSecsSinceEpoch() / 1000);
}

QString signaturePatient(const QString& nom, const QString& prenom, const std::optional<QDateTime>& dateNaissance,
                         const std::optional<QString>& provenance) {
    return normImport(nom) + u'|' + normImport(prenom) + u'|' + sigDate(dateNaissance) + u'|' + provenance.value_or(QString());
}

QString signatureDevis(const std::optional<QDateTime>& dateRdv, qint64 montantDevis, qint64 coutElements,
                       qint64 minutes, const QString& actes, const std::optional<QDateTime>& dateAccord,
                       const std::optional<qint64>& montantAccepte, const QString& commentaires) {
    // The field order and the empty places are part of the key. A missing accepted amount gives an
    // empty place, not 0, so it differs from an accepted amount of zero.
    return QStringList{sigDate(dateRdv),
                       QString::number(montantDevis),
                       QString::number(coutElements),
                       QString::number(minutes),
                       rogner(actes),
                       sigDate(dateAccord),
                       montantAccepte ? QString::number(*montantAccepte) : QString(),
                       rogner(commentaires)}
        .join(u'|');
}

QString signatureLigne(const LigneImport& l) {
    // The # closes the patient part. A line without a quote ends there, which is the form
    // clesStockees gives a patient who has no quotes.
    QString cle = signaturePatient(l.nom, l.prenom, l.dateNaissance, l.provenance) + u'#';
    if (l.aDevis)
        cle += signatureDevis(l.dateRdv, l.montantDevis, l.coutElements, l.tempsEstimeMin, l.actes, l.dateAccord,
                              l.montantAccepte, l.commentaires);
    return cle;
}

QSet<QString> clesStockees(const ListePartagee<GroupePatient>& groupes, const MappageImport& mappage) {
    // Fields without a column take the value construireLignesImport would give them: empty text,
    // no date, amount 0. With no cost column, a stored cost of 5000 counts as 0 and still matches
    // the line.
    const auto lu = [&](ChampImport c) { return mappage[c] >= 0; };
    const auto date = [&](ChampImport c, const std::optional<DateHeure>& d) {
        return lu(c) && d ? std::optional<QDateTime>(*d) : std::nullopt;
    };
    const auto texte = [&](ChampImport c, const QString& t) { return lu(c) ? t : QString(); };
    const auto montant = [&](ChampImport c, qint64 m) { return lu(c) ? m : 0; };
    QSet<QString> cles;
    for (const GroupePatient& g : groupes) {
        const Patient& p = g.patient;
        const QString clePatient = signaturePatient(texte(ChampImport::nom, p.nom), texte(ChampImport::prenom, p.prenom),
                                                    date(ChampImport::dateNaissance, p.dateNaissance),
                                                    lu(ChampImport::provenance) ? p.provenance : std::nullopt) +
                                   u'#';
        // A patient with quotes gets one key per quote and no bare key, so a line without a quote
        // does not match that patient.
        if (g.devis.isEmpty()) cles.insert(clePatient);
        for (const Devis& d : g.devis)
            cles.insert(clePatient +
                        signatureDevis(date(ChampImport::dateRdv, d.dateRdv), montant(ChampImport::montantDevis, d.montantDevis),
                                       montant(ChampImport::coutElements, d.coutElements),
                                       montant(ChampImport::tempsEstime, d.tempsEstimeMin), texte(ChampImport::actes, d.actes),
                                       date(ChampImport::dateAccord, d.dateAccord),
                                       lu(ChampImport::montantAccepte) ? d.montantAccepte : std::nullopt,
                                       texte(ChampImport::commentaires, d.commentaires)));
    }
    return cles;
}

MappageImport detecterColonnes(const QStringList& entetes) {
    MappageImport mappage;
    QList<QString> cles;
    for (const QString& e : entetes) cles.append(sansAccents(rogner(e.toLower())));
    // Runs parallel to the headers, so that one column never serves two fields.
    QList<bool> prises(cles.size(), false);
    for (const Synonymes& s : synonymes()) {
        for (qsizetype i = 0; i < cles.size(); ++i) {
            if (prises[i]) continue;
            bool trouve = false;
            for (const QString& mot : s.mots) trouve = trouve || cles[i].contains(mot);
            if (!trouve) continue;
            mappage[s.champ] = int(i);
            prises[i] = true;
            // Stops at the leftmost match; a second matching column stays free for later fields. A
            // field that finds none keeps -1.
            break;
        }
    }
    return mappage;
}
