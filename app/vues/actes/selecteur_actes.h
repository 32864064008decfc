// The act picker: the practice's act list, live, filtered by a search; the user ticks the acts of a
// quote, adds the searched text as a new act or deletes acts from the list. Confirming hands the
// new selection back; cancelling, the close symbol or a dismissal hand nothing back. Acts added or
// deleted stay so either way.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/dialogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class EchecLecture;
class QLineEdit;
class QListView;
class ModeleSelecteurActes;

class SelecteurActes : public Dialogue {
    Q_OBJECT
public:
    // The labels ticked, in the order they were ticked; none when cancelled or dismissed.
    using Fin = std::function<void(std::optional<QStringList> selection)>;

    SelecteurActes(BaseDeDonnees& base, const QStringList& selection, Fin fin);
    ~SelecteurActes() override;

    const QStringList& selection() const { return selection_; }
    QString recherche() const { return recherche_; }
    QLineEdit* champRecherche() const { return champRecherche_; }
    QListView* liste() const { return liste_; }
    // Where the delete symbol of a row sits, in the list's viewport.
    QRect zoneSuppression(int ligne) const;

    void valider();
    void annuler();

protected:
    void abandonner() override { annuler(); }

private:
    void recalculer();
    void basculer(int ligne);
    void supprimer(int ligne);
    void ajouter(const QString& libelle);
    void terminer(std::optional<QStringList> resultat);

    BaseDeDonnees& base_;
    QStringList selection_;
    QString recherche_;
    QList<Acte> actes_;
    Fin fin_;
    bool termine_ = false;
    QLineEdit* champRecherche_;
    QListView* liste_;
    ModeleSelecteurActes* modele_;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
};

// Shows the picker over the window of `contexte`, opened on `selection` (never changed itself).
SelecteurActes* ouvrirSelecteurActes(QWidget* contexte, BaseDeDonnees& base, const QStringList& selection,
                                     SelecteurActes::Fin fin);
