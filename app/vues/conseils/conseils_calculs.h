// What the advice screen shows for an analysis window, as pure functions: the window's start,
// the advice lines grouped into cards, and the three generated texts.
#pragma once

#include "donnees/enregistrements.h"
#include "l10n/catalogue.h"
#include "services/conseils.h"
#include "services/conseils_courants.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

enum class FenetreAnalyse { unMois, troisMois, douzeMois };
inline constexpr std::array<FenetreAnalyse, 3> valeursFenetreAnalyse{FenetreAnalyse::unMois, FenetreAnalyse::troisMois,
                                                                    FenetreAnalyse::douzeMois};
int moisDe(FenetreAnalyse fenetre);

// The day `mois` months before `maintenant`, at 00:00, an overflowing day running on into the
// next month (31 March minus one month is 3 March, 2 March in a leap year).
QDateTime debutFenetre(const QDateTime& maintenant, int mois);

// One card: a run of consecutive lines of one category.
struct CarteConseils {
    QString libelle;
    QList<Conseil> conseils;
    bool operator==(const CarteConseils&) const = default;
};
QList<CarteConseils> cartesParCategorie(const QList<Conseil>& conseils);

using ContenuConseils = ConseilsPeriode;
ContenuConseils contenuConseils(const AppLocalizations& l, int mois, const QDateTime& maintenant,
                                const ListePartagee<LigneDevis>& lignes);
// The same from the figures `courants` keeps over the deliveries.
ContenuConseils contenuConseils(ConseilsCourants& courants, const AppLocalizations& l, int mois, const QDateTime& maintenant,
                                const ListePartagee<LigneDevis>& lignes);
