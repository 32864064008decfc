// The scrolling list of the patient list: a model over the entries built from the last delivery,
// a delegate that paints each line (plain text only), the list view that turns clicks into
// actions and carries the drag of a quote onto another patient's header, and the column header
// row painted with the same geometry.
#pragma once

#include "vues/patients/deplacement_devis.h"
#include "vues/kit/lignes_deplacees.h"
#include "vues/patients/liste_patients_lignes.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>
#include <limits>
#include <memory>

namespace geometrie_patients {
inline constexpr int kHauteurLigne = 44;
inline constexpr int kHauteurEnteteColonnes = 36;
inline constexpr int kMarge = 16;  // before the first cell and after the menu slot
inline constexpr int kEcart = 28;  // between two cells
inline constexpr int kMenu = 44;   // the row menu's slot after the last cell

struct Colonnes {
    QRect cellules[6];
    QRect menu;
};
// The six cells and the menu slot of a line (or of the header row) filling `ligne`.
Colonnes colonnes(const QRect& ligne, bool parJour);
// The delete button at the end of a patient's header.
QRect boutonSupprimer(const QRect& ligne);
}  // namespace geometrie_patients

class ModeleListePatients : public LignesDeplacees<QAbstractListModel> {
    Q_OBJECT
public:
    using LignesDeplacees::LignesDeplacees;

    // Replaces everything at once: the delivered list the entries point into, and the entries.
    void definir(std::shared_ptr<const ListePartagee<GroupePatient>> donnees, ListePartagee<EntreePatients> entrees,
                 bool parJour);
    // The same from a computed result: when it follows the result shown now, only the rows it
    // replaced change (rows changed in place, removed or inserted), so that the view keeps its
    // layout, current row and selection; otherwise everything at once.
    void definir(std::shared_ptr<const ListePartagee<GroupePatient>> donnees, const ListePatientsCalculee& calcul,
                 bool parJour);
    const ListePartagee<EntreePatients>& entrees() const { return entrees_; }
    const EntreePatients* entree(int ligne) const;
    bool parJour() const { return parJour_; }

    // The quote being dragged (drawn faded) and the header under it that accepts it.
    void definirDevisGlisse(qint64 devisId);
    void definirPatientSurvole(qint64 patientId);
    qint64 devisGlisse() const { return devisGlisse_; }
    qint64 patientSurvole() const { return patientSurvole_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void rafraichirLignes(const std::function<bool(const EntreePatients&)>& concernee);
    std::shared_ptr<const ListePartagee<GroupePatient>> donnees_;
    ListePartagee<EntreePatients> entrees_;
    quint64 numero_ = 0;  // of the computed result shown; 0: none
    ListePartagee<EntreePatients> anciennes_;  // while rows move
    bool parJour_ = false;
    qint64 devisGlisse_ = 0;
    qint64 patientSurvole_ = 0;
};

class DeleguePatients : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* e, QAbstractItemView* vue, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    void peindreEntete(QPainter* p, const QStyleOptionViewItem& o, const EntreePatients& e, bool parJour,
                       bool survole) const;
    void peindreDevis(QPainter* p, const QStyleOptionViewItem& o, const EntreePatients& e, bool parJour) const;
    void peindreVide(QPainter* p, const QStyleOptionViewItem& o) const;
};

class VueListePatients : public QListView {
    Q_OBJECT
public:
    explicit VueListePatients(QWidget* parent = nullptr);
    ModeleListePatients* modele() const { return modele_; }

    // What the list's clicks do; the screen sets them.
    std::function<void(const Devis&)> surDevis;                          // a quote row, or its menu's Edit
    std::function<void(const Devis&)> surSupprimerDevis;                 // its menu's Delete
    std::function<void(const DevisGlisse&)> surDeplacerDevis;           // its menu's Move quote
    std::function<void(const Patient&)> surEntete;                       // a patient's header
    std::function<void(const Patient&)> surSupprimerPatient;             // a header's delete button
    std::function<void(const DevisGlisse&, const Patient&)> surDepot;    // a quote dropped on a header
    // The preview that follows the pointer while a quote is dragged.
    std::function<QWidget*(const Devis&, QWidget* parent)> apercu;

    bool glisseEnCours() const { return glisse_ != nullptr; }
    // Opens the row menu of a quote row at a point of the viewport (what its three dots do).
    void ouvrirMenuDevis(int ligne, const QPoint& pointVue);

protected:
    // Every line is as high as any other: a changed line leaves the layout as it is, which
    // QListView would make again for every row at each change.
    void dataChanged(const QModelIndex& debut, const QModelIndex& fin, const QList<int>& roles = {}) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void commencerGlisse(const EntreePatients& e, const QPoint& pointVue);
    void suivreGlisse(const QPoint& pointVue);
    // Near or past the top or bottom edge the list scrolls on its own (defilement_glisse.h).
    void defilerAuBord();
    void finirGlisse(const QPoint* depot);
    // The patient of the header at that point when it accepts the dragged quote; none otherwise.
    const Patient* cibleSous(const QPoint& pointVue) const;
    void mettreCurseur(const QPoint& pointVue);

    ModeleListePatients* modele_;
    QPersistentModelIndex appui_;
    QPoint pointAppui_;
    std::unique_ptr<DevisGlisse> glisse_;
    QPointer<QWidget> apercu_;
    QPoint dernierPoint_;
    QTimer minuterieBord_;
    QElapsedTimer depuisTic_;
    int sensBord_ = 0;            // -1 toward the top, 1 toward the bottom
    double resteDefilement_ = 0;  // the fraction of a pixel not scrolled yet
};

// The column header row above the list, laid out on the list's viewport width.
class EnteteColonnesPatients : public QWidget {
    Q_OBJECT
public:
    explicit EnteteColonnesPatients(QWidget* parent = nullptr);
    void definirParJour(bool parJour);
    void definirLargeurUtile(int largeur);
    QStringList titres() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool parJour_ = false;
    int largeurUtile_ = -1;
};
