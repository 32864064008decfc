// The sections of the root window, in the order of the screens in its stack, and the rows of its
// side bar.
#pragma once

#include "l10n/catalogue.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <array>
#include <optional>

enum class Section {
    patients,
    tousDevis,
    devisRelancer,
    recap,
    tableauBord,
    rentabilite,
    pilotage,
    nouveauxPatients,
    anniversaires,
    fichesIncompletes,
    gestionActes,
    reglages,
    aide,
    analyse,
    relanceAdresses,
    suiviPaiements,
    frais,
};

inline constexpr std::array<Section, 17> kSections{
    Section::patients,         Section::tousDevis,     Section::devisRelancer,     Section::recap,
    Section::tableauBord,      Section::rentabilite,   Section::pilotage,          Section::nouveauxPatients,
    Section::anniversaires,    Section::fichesIncompletes, Section::gestionActes,  Section::reglages,
    Section::aide,             Section::analyse,       Section::relanceAdresses,   Section::suiviPaiements,
    Section::frais};

constexpr int indexSection(Section s) { return static_cast<int>(s); }
// The value name ("patients", "tousDevis"...), which the capture file's start section names.
QString nomSection(Section s);
// The section of that exact name; none for any other text.
std::optional<Section> sectionDepuisNom(const QString& nom);

// The start section that the capture file asks for: "provenance" shows the dashboard's by-source
// view alone (with the dashboard highlighted); another name of a section, that section; anything
// else, or none, the patients.
inline const QString kSectionProvenance = QStringLiteral("provenance");
bool estProvenanceSeule(const std::optional<QString>& sectionDepart);
Section sectionInitiale(const std::optional<QString>& sectionDepart);

// The title of a section's screen (the text of its side-bar item).
QString titreSection(const AppLocalizations& l, Section s);

// One row of the side bar, top to bottom.
struct LigneBarre {
    enum class Genre { element, entete };
    Genre genre;
    std::optional<Section> section;  // items only
    QString icone;                   // items only: the file name under assets/icones
    std::optional<QRgb> couleurIcone;  // kept whether selected or not
    QString (AppLocalizations::*texte)() const;
    bool v2 = false;  // present only while modeV2 is on
};
inline constexpr QRgb kCouleurIconeAnalyse = 0xFFFFA000;

// The rows present for that value of modeV2: 15 items and 5 headers when off, 17 and 6 when on.
QList<LigneBarre> lignesBarreLaterale(bool modeV2);
