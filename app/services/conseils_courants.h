// The advice kept as running figures over the deliveries of the all-quotes live query: the four
// analysis windows' sums, delays and sizes, window 0's act rows, the follow-ups and the patients
// without a birth date, each line's share taken out and put in as its block goes and comes (see
// suivi_devis.h), so that a save reads the blocks it touched, not every quote. The
// windows and the follow-up limit hang on the window length and the reference instant: a change of
// either runs a full pass.
//
// Each call answers exactly what genererConseils answers; where a sum could come near the limits
// (the full pass saturates in its own order) it answers the full pass.
#pragma once

#include "services/conseils.h"
#include "services/conseils_periodes.h"
#include "services/suivi_devis.h"

#include <array>
#include <map>
#include <unordered_map>
#include <vector>

class ConseilsCourants : public suivi::SuiviDevis {
public:
    // genererConseils(textes, mois, reference, lignes).
    ConseilsPeriode conseils(const AppLocalizations& textes, int mois, const QDateTime& reference,
                             const ListePartagee<LigneDevis>& lignes);

private:
    // The median of values counted in and out: each value with its count, and a mark on the lower
    // middle value that a change moves by one place at most, so that a change costs one search
    // among the distinct values rather than a move of all of them.
    class MedianeCourante {
    public:
        void compter(qint64 valeur, int signe);
        std::optional<double> mediane() const;  // as mediane() gives it

    private:
        void avancer();
        void reculer();
        std::map<qint64, qint64> nombres_;
        qint64 taille_ = 0;
        // The value at place (taille_ - 1) / 2, and which of its copies it is.
        std::map<qint64, qint64>::iterator milieu_;
        qint64 copie_ = 0;
    };
    struct FenetreCourante {
        conseils::Sommes sommes;
        qsizetype nombre = 0;
        MedianeCourante delais;
    };
    void vider() override;
    void compter(const LigneDevis& ligne, std::span<const quint32> actes, int signe) override;

    int mois_ = 0;
    QDateTime reference_;
    std::optional<conseils::BornesFenetres> bornes_;
    std::optional<conseils::LimiteRelance> relance_;
    std::array<FenetreCourante, 4> fen_;
    // Window 0's act rows (for the most quoted act), and those of its quotes that devisRentables
    // keeps (for the margin's acts).
    suivi::ActesCourants actes0_, rentables0_;
    qint64 nbRentables0_ = 0;
    suivi::Budget budget_;
    qint64 aRelancer_ = 0;
    std::unordered_map<qint64, qint64> sansNaissance_;  // patient id -> its lines
};
