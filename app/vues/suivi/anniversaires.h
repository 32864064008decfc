// The patients whose birthday falls in the current month, by day, with the age they reach this
// year; a tap opens the patient's record page. Read-only; rebuilt from each delivery.
#pragma once

#include "vues/suivi/anniversaires_calculs.h"
#include "vues/suivi/suivi_patients.h"

#include <vector>

class VueAnniversaires : public VueSuiviPatients {
    Q_OBJECT
public:
    explicit VueAnniversaires(BaseDeDonnees& base, QWidget* parent = nullptr);

    // Tests and screenshots.
    const std::vector<Anniversaire>& anniversaires() const { return anniversaires_; }

private:
    void afficher() override;

    std::vector<Anniversaire> anniversaires_;
    Abonnement abonnement_;
};
