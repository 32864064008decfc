// The spreadsheet import from the patient list: the file chooser, the read off the interface
// thread (a ring in a corner meanwhile: the window keeps handling input), the column mapping
// dialog, and the run started from its import button: preview, import lines, one snapshot of the
// stored records, a question per duplicate, then every kept line stored by one command in one
// transaction, and the summary.
// At every wait the run checks that the mapping dialog is still open and otherwise ends silently.
//
//   importerPatients(ecran, base, [] { /* the import has ended */ });
#pragma once

#include "services/import_fichiers.h"
#include "services/import_lignes.h"
#include "vues/kit/dialogue.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>

class BaseDeDonnees;
class ChampListe;
class IndicateurProgression;
class QLabel;
class QPushButton;

void importerPatients(QWidget* ecran, BaseDeDonnees& base, std::function<void()> fin = {});

// The column mapping dialog. A click outside closes it like cancel, except while the lines are
// stored: then nothing closes it until the database has answered.
class DialogueMappage : public Dialogue {
    Q_OBJECT
public:
    DialogueMappage(BaseDeDonnees& base, QStringList entetes, QList<QStringList> lignes);

    const MappageImport& mappage() const { return mappage_; }
    void definirMappage(ChampImport champ, int colonne);
    bool enCours() const { return enCours_; }
    void definirEnCours(bool enCours);
    // Closed by the run once the lines are stored.
    void terminer() { fermer(); }
    // The day two-digit years are placed around (today unless a test sets it).
    void definirAujourdhui(const QDate& jour) { aujourdhui_ = jour; }
    QDate aujourdhui() const { return aujourdhui_.isValid() ? aujourdhui_ : QDate::currentDate(); }

    const QStringList& entetes() const { return entetes_; }
    const QList<QStringList>& lignes() const { return lignes_; }
    BaseDeDonnees& base() const { return base_; }

    QPushButton* boutonImporter() const { return importer_; }
    QPushButton* boutonAnnuler() const { return annuler_; }
    ChampListe* liste(ChampImport champ) const { return listes_[size_t(champ)]; }
    QLabel* avertissementNom() const { return nomRequis_; }

    void surEchap() override;
    void surClicExterieur() override;

private:
    void actualiser();
    BaseDeDonnees& base_;
    QStringList entetes_;
    QList<QStringList> lignes_;
    MappageImport mappage_;
    bool enCours_ = false;
    QDate aujourdhui_;
    std::array<ChampListe*, kNombreChampsImport> listes_{};
    QPushButton* importer_ = nullptr;
    QPushButton* annuler_ = nullptr;
    IndicateurProgression* anneau_ = nullptr;
    QLabel* nomRequis_ = nullptr;
};

// Shows the mapping dialog over `ecran`; `fin` runs once it has closed.
DialogueMappage* ouvrirDialogueImport(QWidget* ecran, BaseDeDonnees& base, const TableImport& table,
                                      std::function<void()> fin = {});
