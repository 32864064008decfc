// The quote list: every quote (or only those to follow up) one per line with its patient, narrowed
// by name, status, appointment days and quoted amount, sorted by a column, with the statistics of
// what is listed. A tap on a line opens the quote in the quote form; its menu edits or deletes.
//
// The root builds two instances that live as long as it does, each with its own filters and sort;
// nothing of them is saved. Each delivery of the live query is indexed, filtered, counted and sorted
// off the interface thread, the list showing the previous lines until then; each change of a filter
// or of the sort filters and sorts the latest lines again from their keys (liste_devis_calculs.h).
#pragma once

#include "donnees/base_de_donnees.h"
#include "l10n/catalogue.h"
#include "vues/devis/liste_devis_calculs.h"
#include "vues/devis/table_liste_devis.h"
#include "vues/kit/calcul_arriere_plan.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CadreEcranListe;
class ChampTexte;
class QComboBox;
class QLabel;
class ValeurAjustee;
class EchecLecture;
class FiltresSurUneRangee;
class QLineEdit;
class QPushButton;
class QMenu;

class ListeDevis : public QWidget {
    Q_OBJECT
public:
    // The title in the active language; none: tousLesDevis.
    using Titre = std::function<QString(const AppLocalizations& l)>;
    // Opens a quote in the quote form over the window of `contexte`; its answer is not used.
    using OuvertureDevis = std::function<void(QWidget* contexte, BaseDeDonnees& base, const Devis& devis)>;
    enum class FormatExport { csv, excel };
    // What the export menu calls: the screen (its dialogs and notification), the lines shown,
    // filtered and sorted as on screen, and the format.
    using Export = std::function<void(QWidget* ecran, const ListePartagee<LigneDevis>& lignes, FormatExport format)>;

    ListeDevis(BaseDeDonnees& base, PresetDevis preset, Titre titre = {}, QWidget* parent = nullptr);

    PresetDevis preset() const { return preset_; }
    QString titre() const;
    const FiltresDevis& filtres() const { return filtres_; }
    const TriDevis& tri() const { return tri_; }
    // The first delivery is shown; calculEnCours: a later one is still being computed.
    bool livre() const { return livre_; }
    bool calculEnCours() const { return calcul_->enCours(); }
    // The lines shown now, filtered and sorted; empty before the first delivery.
    QList<LigneDevis> lignesAffichees() const;

    // The clock read at each filtering (tests fix it).
    void definirHorloge(std::function<QDateTime()> horloge);
    // The export of the quote list (the export menu does nothing until one is set).
    void definirExport(Export exporter);
    // Where a quote opens; by default the quote form (ouvrirFormulaireDevis).
    void definirOuvertureDevis(OuvertureDevis ouverture) { ouverture_ = std::move(ouverture); }

    // What the controls do.
    void definirRecherche(const QString& texte);
    void definirStatut(std::optional<StatutDevis> statut);
    void definirBorneDebut(std::optional<QDate> jour);
    void definirBorneFin(std::optional<QDate> jour);
    void trierSur(ColonneDevis colonne);
    void reinitialiser();
    void modifier(int rang);
    void supprimer(int rang);
    void exporter(FormatExport format);
    void choisirBorne(bool debut);

    // Tests and screenshots.
    CadreEcranListe* cadre() const { return cadre_; }
    QLineEdit* champRecherche() const { return recherche_; }
    QComboBox* listeStatuts() const { return statuts_; }
    ChampTexte* champMontantMin() const { return montantMin_; }
    ChampTexte* champMontantMax() const { return montantMax_; }
    QPushButton* boutonDebut() const { return boutonDebut_; }
    QPushButton* boutonFin() const { return boutonFin_; }
    QPushButton* boutonExport() const { return boutonExport_; }
    QPushButton* boutonReinitialiser() const { return boutonReinitialiser_; }
    QMenu* menuExport() const { return menuExport_; }
    TableListeDevis* table() const { return table_; }
    ModeleListeDevis* modele() const { return modele_; }
    QLabel* libelleNombre() const { return nombre_; }
    QLabel* libelleAucunResultat() const { return aucunResultat_; }
    // The statistics cards: label and value of each, in order.
    std::vector<CarteStatDevis> cartes() const;

private:
    void construire();
    void retraduire();
    void surLivraison(const Resultat<ListePartagee<LigneDevis>>& resultat);
    void surCalcul(const DemandeListeDevis& demande, ListeDevisCalculee calcul);
    void appliquer();
    // The rows of `calcul.ordre`, moved from those shown when it follows them.
    void montrer(ListeDevisCalculee calcul);
    void actualiserBornes();
    void afficherMenuLigne(int rang, const QPoint& global);
    void ouvrirDevis(const Devis& devis);
    void demanderSuppression(qint64 devisId);

    BaseDeDonnees& base_;
    const PresetDevis preset_;
    Titre titre_;
    std::function<QDateTime()> horloge_;
    Export export_;
    OuvertureDevis ouverture_;

    FiltresDevis filtres_;
    TriDevis tri_;
    ListePartagee<LigneDevis> livrees_;
    std::shared_ptr<const ClesLignes> cles_;
    CalculArrierePlan* calcul_ = new CalculArrierePlan(this);
    // The running rows, order and cards, updated from the lines each delivery changed.
    std::shared_ptr<SuiviListeDevis> suivi_ = std::make_shared<SuiviListeDevis>();
    bool livre_ = false;
    // The statistics of the lines kept (row numbers ascending) of the latest delivery.
    RangsDevis gardees_;
    StatsTableau stats_;
    bool statsAJour_ = false;

    CadreEcranListe* cadre_ = nullptr;
    QLineEdit* recherche_ = nullptr;
    QComboBox* statuts_ = nullptr;
    QWidget* champStatut_ = nullptr;
    ChampTexte* montantMin_ = nullptr;
    ChampTexte* montantMax_ = nullptr;
    QPushButton* boutonDebut_ = nullptr;
    QPushButton* boutonFin_ = nullptr;
    QPushButton* boutonExport_ = nullptr;
    QPushButton* boutonReinitialiser_ = nullptr;
    QMenu* menuExport_ = nullptr;
    QAction* actionCsv_ = nullptr;
    QAction* actionExcel_ = nullptr;
    QLabel* nombre_ = nullptr;
    QLabel* aucunResultat_ = nullptr;
    TableListeDevis* table_ = nullptr;
    ModeleListeDevis* modele_ = nullptr;
    QList<QPair<ValeurAjustee*, ValeurAjustee*>> cartes_;
    FiltresSurUneRangee* filtresUneRangee_ = nullptr;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
};
