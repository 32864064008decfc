/*
 * Ties each section to a fixed name, a translated title and a side-bar row. The name works both
 * ways: sectionDepuisNom() searches with nomSection(), and sectionInitiale() uses that search to
 * choose the first screen. Titles are read from the catalogue on each call, while rows carry a
 * pointer to the catalogue's method, so no text in one language is stored.
 */
#include "vues/kit/sections.h"

// A start section is matched against these spellings, so they stay apart from the translated
// titles: changing one would make the old name open the patients.
QString nomSection(Section s) {
    switch (s) {
    case Section::patients: return QStringLiteral("patients");
    case Section::tousDevis: return QStringLiteral("tousDevis");
    case Section::devisRelancer: return QStringLiteral("devisRelancer");
    case Section::recap: return QStringLiteral("recap");
    case Section::tableauBord: return QStringLiteral("tableauBord");
    case Section::rentabilite: return QStringLiteral("rentabilite");
    case Section::pilotage: return QStringLiteral("pilotage");
    case Section::nouveauxPatients: return QStringLiteral("nouveauxPatients");
    case Section::anniversaires: return QStringLiteral("anniversaires");
    case Section::fichesIncompletes: return QStringLiteral("fichesIncompletes");
    case Section::gestionActes: return QStringLiteral("gestionActes");
    case Section::reglages: return QStringLiteral("reglages");
    case Section::aide: return QStringLiteral("aide");
    case Section::analyse: return QStringLiteral("analyse");
    case Section::relanceAdresses: return QStringLiteral("relanceAdresses");
    case Section::suiviPaiements: return QStringLiteral("suiviPaiements");
    case Section::frais: return QStringLiteral("frais");
    }
    // Reached only by a value that is no enumerator. Without a default label, a compiler that
    // warns of unhandled enumerators can point to a section added without its name.
    return QStringLiteral("patients");
}

std::optional<Section> sectionDepuisNom(const QString& nom) {
    // Going through nomSection() leaves no second list of names to keep in step, but a section
    // absent from kSections cannot be found. Case counts: "recap" matches, "Recap" does not.
    for (Section s : kSections)
        if (nomSection(s) == nom) return s;
    return std::nullopt;
}

bool estProvenanceSeule(const std::optional<QString>& sectionDepart) {
    return sectionDepart && *sectionDepart == kSectionProvenance;
}

Section sectionInitiale(const std::optional<QString>& sectionDepart) {
    // Tested apart because "provenance" names no section: left to the search below, it would end
    // on the patients instead of the dashboard.
    if (estProvenanceSeule(sectionDepart)) return Section::tableauBord;
    if (sectionDepart)
        if (auto s = sectionDepuisNom(*sectionDepart)) return *s;
    return Section::patients;
}

QString titreSection(const AppLocalizations& l, Section s) {
    switch (s) {
    case Section::patients: return l.tousLesPatients();
    case Section::tousDevis: return l.tousLesDevis();
    case Section::devisRelancer: return l.devisARelancer();
    case Section::recap: return l.recapTitre();
    case Section::tableauBord: return l.tableauBord();
    case Section::rentabilite: return l.rentabilite();
    case Section::pilotage: return l.titrePilotage();
    case Section::nouveauxPatients: return l.titreNouveaux();
    case Section::anniversaires: return l.titreAnniversaires();
    case Section::fichesIncompletes: return l.titreFichesIncompletes();
    case Section::gestionActes: return l.titreGestionActes();
    case Section::reglages: return l.titreReglages();
    case Section::aide: return l.titreAide();
    case Section::analyse: return l.titreAnalyse();
    case Section::relanceAdresses: return l.titreRelanceAdresses();
    case Section::suiviPaiements: return l.titrePaiements();
    case Section::frais: return l.titreFrais();
    }
    return {};
}

// Rows are in display order, not in that of the enum, so a row's position is not indexSection():
// analyse has index 13 but is row 11 counted from 0, or row 10 with modeV2 off. Headers leave
// section and icon empty.
QList<LigneBarre> lignesBarreLaterale(bool modeV2) {
    using G = LigneBarre::Genre;
    using L = AppLocalizations;
    // Every line, those shown only in modeV2 among them.
    const QList<LigneBarre> lignesAvecV2{
        {G::element, Section::patients, QStringLiteral("patients"), {}, &L::tousLesPatients},
        {G::entete, {}, {}, {}, &L::sectionDevis},
        {G::element, Section::tousDevis, QStringLiteral("recu"), {}, &L::tousLesDevis},
        {G::element, Section::devisRelancer, QStringLiteral("cloche"), {}, &L::devisARelancer},
        {G::entete, {}, {}, {}, &L::sectionSuiviPatients},
        {G::element, Section::nouveauxPatients, QStringLiteral("personne_plus"), {}, &L::titreNouveaux},
        {G::element, Section::anniversaires, QStringLiteral("gateau"), {}, &L::titreAnniversaires},
        {G::element, Section::fichesIncompletes, QStringLiteral("exclamation_cercle"), {}, &L::titreFichesIncompletes},
        {G::element, Section::relanceAdresses, QStringLiteral("enveloppe_fleche"), {}, &L::titreRelanceAdresses},
        {G::element, Section::suiviPaiements, QStringLiteral("billets"), {}, &L::titrePaiements, true},
        {G::entete, {}, {}, {}, &L::sectionPilotage},
        {G::element, Section::analyse, QStringLiteral("etincelles"), kCouleurIconeAnalyse, &L::titreAnalyse},
        {G::element, Section::pilotage, QStringLiteral("drapeau"), {}, &L::titrePilotage},
        {G::entete, {}, {}, {}, &L::sectionStatistiques},
        {G::element, Section::recap, QStringLiteral("tableau"), {}, &L::recapTitre},
        {G::element, Section::tableauBord, QStringLiteral("graphique_barres"), {}, &L::tableauBord},
        {G::element, Section::rentabilite, QStringLiteral("courbe_montante"), {}, &L::rentabilite},
        {G::entete, {}, {}, {}, &L::titreComptabilite, true},
        {G::element, Section::frais, QStringLiteral("portefeuille"), {}, &L::titreFrais, true},
        {G::entete, {}, {}, {}, &L::sectionReglages},
        {G::element, Section::gestionActes, QStringLiteral("trousse_medicale"), {}, &L::titreGestionActes},
        {G::element, Section::reglages, QStringLiteral("engrenage"), {}, &L::titreReglages},
        {G::element, Section::aide, QStringLiteral("question_cercle"), {}, &L::titreAide},
    };
    // Three of the 23 rows carry the v2 flag, so 20 remain with modeV2 off. The header before
    // frais is flagged like its single item; otherwise it would stand over nothing.
    QList<LigneBarre> lignes;
    for (const LigneBarre& l : lignesAvecV2)
        if (modeV2 || !l.v2) lignes << l;
    return lignes;
}
