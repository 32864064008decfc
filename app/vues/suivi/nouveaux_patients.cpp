/*
 * Tabulates new patients month by month, with their quote counts and the proposed and accepted
 * amounts. Each delivery of patient groups is stored, turned into monthly rows by a background
 * computation and passed through montrer to the model. The visible header is a row of separate
 * widgets above the table, whose own header is hidden, so both take their widths from largeurs_.
 * retraduire recomputes those widths for the active language, and the delegate reads them through
 * a pointer when it paints.
 */
#include "vues/suivi/nouveaux_patients.h"

#include "l10n/langue.h"
#include "services/format.h"
#include "vues/kit/accessible_liste.h"
#include "vues/kit/attente.h"
#include "vues/kit/cellules.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Minimum text widths, one per titled column in the model's order; retraduire reads an entry for
// each column below nbColonnes, so a new column needs one here too.
constexpr int kLargeurs[] = {150, 90, 88, 130, 130};
constexpr int kMarge = 24;
constexpr int kHauteurLigne = 44;

// Each cell after the first starts with the 16-pixel gap of the header.
QRect rectCellule(int colonne, const QRect& section, const std::vector<int>& largeurs) {
    // With the minimum widths, column 0 spans 24 + 150 = 174 pixels and its text starts at 24;
    // column 1 spans 16 + 90 = 106 and its text starts at 174 + 16 = 190.
    const int gauche = colonne == 0 ? kMarge : kEspaceColonnes;
    QRect r = section.adjusted(gauche, 0, 0, 0);
    if (colonne < int(largeurs.size())) r.setWidth(largeurs[std::size_t(colonne)]);
    return r;
}

class DelegueNouveauxPatients : public QStyledItemDelegate {
public:
    DelegueNouveauxPatients(const std::vector<int>* largeurs, QObject* parent) : QStyledItemDelegate(parent), largeurs_(largeurs) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The filler column draws nothing, so the line between rows stops with the last titled
        // column.
        if (index.column() >= ModeleNouveauxPatients::nbColonnes) return;
        const SchemaCouleurs& s = schema();
        p->save();
        // The last row gets no line beneath it.
        if (index.row() + 1 < index.model()->rowCount())
            p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                        avecOpacite(s.contourVariante, 0.5));
        const QFont f = index.data(Qt::FontRole).value<QFont>();
        const QFontMetrics m(f);
        const QRect r = rectCellule(index.column(), option.rect, *largeurs_);
        p->setFont(f);
        p->setPen(s.surSurface);
        p->drawText(r, index.data(Qt::TextAlignmentRole).toInt(),
                    m.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width()));
        p->restore();
    }

private:
    // Not owned: it points to the view's vector, so new widths apply at the next paint without
    // replacing the delegate.
    const std::vector<int>* largeurs_;
};

}  // namespace

namespace {
// The columns' titles, in the model's order.
QStringList titresNouveaux(const AppLocalizations& l) {
    return {l.colMois(), l.colNouveaux(), l.devis(), l.colCaPropose(), l.colCaAccepte()};
}
}  // namespace

void ModeleNouveauxPatients::definir(std::vector<MoisNouveauxPatients> lignes) {
    beginResetModel();
    lignes_ = std::move(lignes);
    endResetModel();
}

void ModeleNouveauxPatients::retraduire() {
    emit headerDataChanged(Qt::Horizontal, 0, nbColonnes - 1);
    // Only the month column is reannounced, as its text alone is built from the language. Without
    // rows, rowCount() - 1 would be -1 and give an invalid index.
    if (!lignes_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

// Rows have no children, so a valid parent has none, as Qt expects of a flat table.
int ModeleNouveauxPatients::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lignes_.size()); }
// One more column: the flexible space at the end of each row.
int ModeleNouveauxPatients::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : nbColonnes + 1; }

QVariant ModeleNouveauxPatients::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const QStringList titres = titresNouveaux(catalogueActif().catalogue());
    // The flexible space at the end has no title.
    return section < titres.size() ? titres[section] : QString();
}

QVariant ModeleNouveauxPatients::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(lignes_.size())) return {};
    const MoisNouveauxPatients& m = lignes_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case mois: return libelleMoisAnnee(m.mois.date(), catalogueActif().langue());
        case nouveaux: return QString::number(m.nouveaux);
        case devis: return QString::number(m.nb);
        case propose: return formaterCentimesEntier(m.propose);
        case accepte: return formaterCentimesEntier(m.accepte);
        // Reached by the filler column, which has no text.
        default: return {};
        }
    case Qt::FontRole: return index.column() == nouveaux ? police(14, 600) : police(14, 400);
    case Qt::TextAlignmentRole: return int((index.column() == mois ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    default: return {};
    }
}

VueNouveauxPatients::VueNouveauxPatients(BaseDeDonnees& base, QWidget* parent) : QWidget(parent), base_(base) {
    setObjectName(QStringLiteral("vueNouveauxPatients"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    cadre_ = new CadreEcranListe(this);
    colonne->addWidget(cadre_);

    auto* contenu = new QWidget(this);
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    entete_ = new QWidget(contenu);
    entete_->setObjectName(QStringLiteral("enteteNouveaux"));
    ligneEntete_ = new QHBoxLayout(entete_);
    ligneEntete_->setContentsMargins(kMarge, 12, 0, 8);
    ligneEntete_->setSpacing(0);
    pile->addWidget(entete_);
    pile->addWidget(separateur(contenu));

    modele_ = new ModeleNouveauxPatients(this);
    table_ = new QTableView(contenu);
    exposerLignesAffichees(table_);
    table_->setObjectName(QStringLiteral("tableNouveaux"));
    table_->setModel(modele_);
    // The vector must have its full size before retraduire runs, since that assigns widths by
    // index.
    largeurs_.assign(std::begin(kLargeurs), std::end(kLargeurs));
    table_->setItemDelegate(new DelegueNouveauxPatients(&largeurs_, table_));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(kHauteurLigne);
    table_->setShowGrid(false);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* h = table_->horizontalHeader();
    // These sections exist only once the model is set, so this must follow setModel. Fixed
    // sections keep the cells under the separate header widgets, while the stretched last section
    // absorbs the spare width.
    for (int c = 0; c < ModeleNouveauxPatients::nbColonnes; ++c) h->setSectionResizeMode(c, QHeaderView::Fixed);
    h->setStretchLastSection(true);
    pile->addWidget(table_, 1);
    cadre_->definirContenu(contenu);

    // Called before any delivery, when livre_ is still false, so it builds the header and title
    // without requesting rows; the progress display follows.
    retraduire();
    cadre_->afficherProgression();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { retraduire(); });
    echec_ = new EchecLecture(this);
    echec_->suivre<ListePartagee<GroupePatient>>(abonnement_, [this](auto rappel) {
        return base_.observerPatientsAvecDevis(this, std::move(rappel));
    }, [this](const Resultat<ListePartagee<GroupePatient>>& r) {
        groupes_ = r.valeur();
        livre_ = true;
        afficher(true);
    });
}

void VueNouveauxPatients::retraduire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre_->definirTitre(l.titreNouveaux());
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here;
    // for a spacer the widget is null and that delete does nothing.
    while (QLayoutItem* item = ligneEntete_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A column is at least as wide as its title needs in the active language.
    const QStringList titres = titresNouveaux(l);
    for (int c = 0; c < ModeleNouveauxPatients::nbColonnes; ++c) {
        // If a title needs 110 pixels where the minimum is 90, the column takes 110 and its
        // section 16 + 110 = 126. The section includes the leading gap, largeurs_ does not.
        largeurs_[std::size_t(c)] = std::max(kLargeurs[c], largeurEnteteCellule(titres[c]));
        table_->horizontalHeader()->resizeSection(c, (c == 0 ? kMarge : kEspaceColonnes) + largeurs_[std::size_t(c)]);
    }
    QList<QWidget*> entetes;
    for (int c = 0; c < ModeleNouveauxPatients::nbColonnes; ++c)
        entetes << enteteCellule(titres[c], largeurs_[std::size_t(c)], std::nullopt, c != 0);
    const QList<QWidget*> cellules = avecEspacesColonnes(entetes);
    for (QWidget* c : cellules) ligneEntete_->addWidget(c, 0, Qt::AlignBottom);
    ligneEntete_->addStretch(1);
    modele_->retraduire();
    // The display is redone because the message for an empty table is also in the active language.
    // Before the first delivery this is skipped, which leaves the progress display in place.
    if (livre_) afficher();
}

void VueNouveauxPatients::afficher(bool depuisLivraison) {
    // The months' figures grow with the practice: after a delivery, computed off the interface thread.
    calcul_->demander(depuisLivraison, [groupes = groupes_] { return nouveauxPatientsParMois(groupes); },
                      [this](std::vector<MoisNouveauxPatients> lignes) { montrer(std::move(lignes)); });
}

void VueNouveauxPatients::montrer(std::vector<MoisNouveauxPatients> lignes) {
    if (lignes.empty()) {
        modele_->definir({});
        cadre_->afficherMessage(catalogueActif().catalogue().graphVide());
        return;
    }
    // Replacing the rows resets the model, which can lose the scroll position, so it is saved and
    // put back. If the new table is shorter, the scroll bar limits the value to its range.
    const int defilement = table_->verticalScrollBar()->value();
    modele_->definir(std::move(lignes));
    table_->verticalScrollBar()->setValue(defilement);
    cadre_->afficherContenu();
}
