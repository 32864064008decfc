// The choice of a patient in a dialog, with the quote form's own search: a field that suggests the
// patients whose last or first name starts with what is typed (accents and case ignored), Down and
// Up along the suggestions, Enter or a click on one to choose it, "No patient matches" otherwise.
// The patient list moves a quote to the patient chosen here, as it does when a quote is dropped.
// The patients are read once when it opens.
//   choisirAutrePatient(this, base, source.id, [](std::optional<Patient> p) { ... });
#pragma once

#include "donnees/enregistrements.h"
#include "vues/kit/dialogue.h"

#include <QList>
#include <functional>
#include <optional>

class BaseDeDonnees;
class ChampTexte;
class QLabel;
class QListView;
class QStringListModel;

class DialogueChoixPatient : public Dialogue {
    Q_OBJECT
public:
    // The patient chosen, or none when cancelled or dismissed.
    using Fin = std::function<void(std::optional<Patient> patient)>;

    // `exclu`: the patient who is never offered (the quote's own).
    DialogueChoixPatient(BaseDeDonnees& base, qint64 exclu, Fin fin);

    ChampTexte* champRecherche() const { return recherche_; }
    QListView* suggestions() const { return liste_; }
    const QList<Patient>& patientsSuggeres() const { return suggeres_; }
    QLabel* texteAucunPatient() const { return aucun_; }
    bool chargee() const { return charge_; }
    void choisir(int ligne);

protected:
    void abandonner() override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void chercher(const QString& texte);
    void terminer(std::optional<Patient> patient);

    qint64 exclu_;
    Fin fin_;
    QList<Patient> patients_;
    QList<Patient> suggeres_;
    ChampTexte* recherche_;
    QListView* liste_;
    QStringListModel* modele_;
    QLabel* aucun_;
    bool charge_ = false;
    bool termine_ = false;
};

// Shows the dialog over the window of `contexte`.
DialogueChoixPatient* choisirAutrePatient(QWidget* contexte, BaseDeDonnees& base, qint64 exclu, DialogueChoixPatient::Fin fin);
