#pragma once

#include "vues/kit/dialogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

// The frame of the patient and quote forms: title and close icon, the fields in a list that
// scrolls, Cancel and Save. It neither checks nor saves: `surEnregistrer` does, sets enCours while
// it writes, then closes with fermerAvec(true).
class CadreFormulaireDialogue : public Dialogue {
    Q_OBJECT
public:
    // true after a save, false for the cancel button or the close icon, none when dismissed.
    using Fin = std::function<void(std::optional<bool> enregistre)>;

    CadreFormulaireDialogue(const QString& titre, const QList<QWidget*>& champs, std::function<void()> surEnregistrer,
                            Fin fin);
    // While a save runs, the whole content is a centred progress indicator; nothing can be pressed.
    void definirEnCours(bool enCours);
    bool enCours() const { return enCours_; }
    void fermerAvec(bool enregistre);
    // Why the last save failed, on a line above the buttons (empty: none); the fields stay as
    // they are. Shown until the next save is pressed.
    void definirErreur(const QString& texte);
    QString erreur() const;

    // Escape and a click outside close the form at once while it holds what it opened with; once
    // something has been typed or chosen, they first ask whether to throw it away (the question
    // opens on its safe answer, keep editing). Cancel and the close icon never ask.
    void surEchap() override;
    void surClicExterieur() override;
    // Something typed or chosen since the form showed its values.
    bool modifie() const;

protected:
    void abandonner() override;
    void showEvent(QShowEvent* e) override;

private:
    void terminer(std::optional<bool> resultat);
    // What the fields show now, in order: their texts, choices and ticks.
    QStringList saisie() const;
    void retenirSaisieInitiale();
    void abandonnerApresQuestion();
    Fin fin_;
    std::optional<QStringList> saisieInitiale_;
    std::function<void()> surEnregistrer_;
    bool enCours_ = false;
    bool termine_ = false;
};
