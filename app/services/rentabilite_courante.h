// Profitability's tables and steering's act rows kept as running totals over the deliveries of the
// all-quotes live query (see suivi_devis.h): a save takes out the lines of the blocks it touched
// and adds them back as they are now, so that the act labels of the other quotes are never read
// again. Each call answers exactly what the full pass (tablesRenta, actesDesRentables) answers;
// where the running sums cannot be trusted to (a list out of id order, amounts near the limits of
// the sums), the full pass runs instead.
//
//   TablesRentaCourantes courantes;  // kept with the screen, used by its background computation
//   TablesRenta t = courantes.tables(livraison, intervalle, maintenant, ages, inconnu, locale);
#pragma once

#include "modeles/periodes.h"
#include "services/rentabilite.h"
#include "services/suivi_devis.h"

#include <QDate>
#include <array>
#include <map>

class TablesRentaCourantes : public suivi::SuiviDevis {
public:
    TablesRenta tables(const ListePartagee<LigneDevis>& lignes, const Intervalle& intervalle, const QDateTime& reference,
                       const QStringList& libellesTranches, const QString& libelleInconnu, const QString& locale);

private:
    void vider() override;
    void compter(const LigneDevis& ligne, std::span<const quint32> actes, int signe) override;

    // What the tables depend on besides the lines: another value starts again from a full pass.
    struct Cle {
        Intervalle intervalle;
        QDate jour;  // of the reference, for the ages; invalid without one
        QStringList libellesTranches;
        QString libelleInconnu;
        QString locale;
        bool operator==(const Cle&) const = default;
    };
    std::optional<Cle> cle_;
    std::optional<DansIntervalle> dans_;
    std::array<QString, 12> noms_;
    QDateTime reference_;
    suivi::ActesCourants actes_;
    suivi::Budget budget_;
    // Sorted; shared with the tables answered, so that a save that keeps the same ids copies none.
    QList<qint64> rentables_;
    // The ids counted out and in since the last answer: a rebuilt block takes out and puts back
    // mostly the same ones, and one merge applies the rest instead of moving the list per id.
    std::vector<qint64> sortants_, entrants_;
    void appliquerRentables();
    std::array<LigneRenta, 4> tranches_{};
    std::array<LigneRenta, 5> ages_{};
    std::map<std::pair<int, int>, MoisCumule> mois_;
    std::map<DateHeure, qint64> dates_;  // appointment instants met, with their counts
};

class ActesRentablesCourants : public suivi::SuiviDevis {
public:
    // actesDesRentables(lignes).
    std::vector<LigneRenta> actes(const ListePartagee<LigneDevis>& lignes);

private:
    void vider() override;
    void compter(const LigneDevis& ligne, std::span<const quint32> actes, int signe) override;
    suivi::ActesCourants actes_;
    suivi::Budget budget_;
};
