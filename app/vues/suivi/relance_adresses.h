// The patients referred to a specialist whose follow-up is due (calculerRelancesAdresses): who
// the specialist is, when the specialist appointment was, when the next appointment at the
// practice is. A tap opens the patient's record page. Redrawn, with the current date and time, at
// each delivery of the specialists or of the patients with their quotes.
#pragma once

#include "services/relance_adresses.h"
#include "vues/suivi/suivi_patients.h"

#include <QHash>
#include <vector>

class VueRelanceAdresses : public VueSuiviPatients {
    Q_OBJECT
public:
    explicit VueRelanceAdresses(BaseDeDonnees& base, QWidget* parent = nullptr);

    // Tests and screenshots.
    const std::vector<RelanceAdresse>& relances() const { return relances_; }

private:
    void afficher() override;

    QHash<qint64, QString> noms_;
    std::vector<RelanceAdresse> relances_;
    Abonnement abonnementCorrespondants_;
    Abonnement abonnementPatients_;
};
