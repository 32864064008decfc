// The act management screen: the practice's act list, live, with an add row; a row renames its act
// in a small dialog, its delete symbol asks first, saying how many quotes use the act. Quotes keep
// the labels they stored whatever happens here.
#pragma once

#include "donnees/base_de_donnees.h"

#include <QList>
#include <QWidget>

class ChampTexte;
class EchecLecture;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class ModeleGestionActes;

class VueGestionActes : public QWidget {
    Q_OBJECT
public:
    explicit VueGestionActes(BaseDeDonnees& base, QWidget* parent = nullptr);
    ~VueGestionActes() override;

    ChampTexte* champAjout() const { return champAjout_; }
    QPushButton* boutonAjout() const { return boutonAjout_; }
    QListView* liste() const { return liste_; }
    // "chargement", "vide" or "liste": what the area under the add row shows.
    QString etatListe() const;
    // Where a row's edit and delete symbols sit, in the list's viewport.
    QRect zoneModifier(int ligne) const;
    QRect zoneSupprimer(int ligne) const;

private:
    void traduire();
    void recevoir(const QList<Acte>& actes);
    void verifierAjout();
    void ajouter();
    void renommer(const Acte& acte);
    void supprimer(const Acte& acte);

    BaseDeDonnees& base_;
    QLabel* titre_;
    ChampTexte* champAjout_;
    QPushButton* boutonAjout_;
    QStackedWidget* zone_;
    QLabel* vide_;
    QListView* liste_;
    ModeleGestionActes* modele_;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
};
