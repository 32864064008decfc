/*
 * Shows what each quote still owes as a list under a total line, and keeps it current. A delivery
 * is stored in devis_, afficher hands it with the clock to suivi_ for computing, and montrer gives
 * the result to the model, which resets or moves only the replaced rows. The delegate draws from
 * the model's roles alone. Switching modeV2 off drops the subscription, the pending computation
 * and the data; switching it on subscribes again.
 */
#include "vues/paiements/suivi_paiements.h"

#include "config.h"
#include "l10n/langue.h"
#include "vues/kit/attente.h"
#include "vues/kit/champs.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/liste_hauteur_fixe.h"
#include "vues/kit/theme.h"
#include "vues/paiements/paiements_dialogue.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

// --- Model and delegate ---------------------------------------------------------------------------

void ModeleSuiviPaiements::definir(std::shared_ptr<const ListePartagee<DevisAvecPaiements>> devis,
                                   ListePartagee<LigneSuiviPaiement> lignes) {
    beginResetModel();
    devis_ = std::move(devis);
    lignes_ = std::move(lignes);
    // With 0 here no computed result can claim to follow these lines: the next one resets the
    // model whatever its depuis.
    numero_ = 0;
    remettre(lignes_.size());
    endResetModel();
}

void ModeleSuiviPaiements::definir(std::shared_ptr<const ListePartagee<DevisAvecPaiements>> devis,
                                   SuiviPaiementsCalcule calcul) {
    // Replacements fit only the very result on screen. With numero_ at 7, a result whose depuis is
    // 7 moves rows; one whose depuis is 6 starts from other lines and resets everything.
    if (calcul.depuis == 0 || calcul.depuis != numero_) {
        definir(std::move(devis), std::move(calcul.lignes));
        // Set after definir, which has just put 0 back.
        numero_ = calcul.numero;
        return;
    }
    devis_ = std::move(devis);
    // Both lists must be in place before the rows move: the comparison below reads the two, and so
    // does lue when the view asks for a row in the middle of the move.
    lignesAvant_ = std::exchange(lignes_, std::move(calcul.lignes));
    numero_ = calcul.numero;
    // A line holds all that its row shows.
    deplacer(calcul.remplacements, lignes_.size(),
             [this](qsizetype avant, qsizetype apres) { return lignesAvant_.at(avant) == lignes_.at(apres); });
    lignesAvant_ = {};
}

// Checks the row against the count the view sees, then its place against the list chosen, since
// the two lists can differ in length during a move. The pointer goes into that list: do not keep
// it past the next definir.
const LigneSuiviPaiement* ModeleSuiviPaiements::lue(int ligne) const {
    if (ligne < 0 || ligne >= rowCount()) return nullptr;
    const auto [j, precedente] = place(ligne);
    const auto& lignes = precedente ? lignesAvant_ : lignes_;
    if (j < 0 || j >= lignes.size()) return nullptr;
    return &lignes.at(j);
}

// Goes through the line's devisId, because the rows follow the follow-up's order and not that of
// the delivery.
const DevisAvecPaiements* ModeleSuiviPaiements::devis(int ligne) const {
    const LigneSuiviPaiement* l = lue(ligne);
    return l && devis_ ? devisDeLigne(*devis_, l->devisId) : nullptr;
}

// Not lignes_.size(), which already has its final length while the rows are still moving. A valid
// parent has no children: the list is flat.
int ModeleSuiviPaiements::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lignesVues());
}

QVariant ModeleSuiviPaiements::data(const QModelIndex& index, int role) const {
    const LigneSuiviPaiement* ligne = lue(index.row());
    if (!index.isValid() || !ligne) return {};
    switch (role) {
    case Qt::DisplayRole: return ligne->nom;
    // Composed at each read in the active language; the line holds only the amounts it is made
    // from.
    case RoleSousTitre: return sousTitreSuiviPaiement(ligne->du, ligne->bilan, catalogueActif().catalogue());
    case RoleStatut: return int(ligne->bilan.statut);
    default: return {};
    }
}

namespace {
constexpr int kMarge = 16;
}

QSize DelegueSuiviPaiement::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kHauteur);
}

void DelegueSuiviPaiement::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const SchemaCouleurs& s = schema();
    const QRect r = option.rect;
    p->save();
    if (option.state & QStyle::State_MouseOver) p->fillRect(r, avecOpacite(s.surSurface, 0.05));
    // A divider on the row's last line of pixels, except under the last row: three rows draw two.
    if (index.row() + 1 < index.model()->rowCount()) p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), s.contourVariante);

    const InfoStatut info =
        infoPaiement(StatutPaiement(index.data(ModeleSuiviPaiements::RoleStatut).toInt()), catalogueActif().catalogue());
    const QSize taille = taillePastille(info.libelle);
    // QRect::right() is the last pixel inside, hence the + 1. In a row 400 wide from 0, a pill 80
    // wide starts at 399 - 16 - 80 + 1 = 304 and ends at 383, which leaves the margin of 16.
    const QRect pastille(r.right() - kMarge - taille.width() + 1, r.center().y() - taille.height() / 2, taille.width(),
                         taille.height());
    dessinerPastille(p, pastille, info.libelle, info.couleur);

    const int x = r.left() + kMarge;
    // The text stops one margin before the pill; in a row too narrow for both, its width falls to
    // 0 and not below.
    dessinerTitreSousTitre(p, QRect(x, r.top(), qMax(0, pastille.left() - kMarge - x), r.height()),
                           index.data(Qt::DisplayRole).toString(),
                           index.data(ModeleSuiviPaiements::RoleSousTitre).toString());
    p->restore();
}


// --- Screen ---------------------------------------------------------------------------------------

VueSuiviPaiements::VueSuiviPaiements(BaseDeDonnees& base, QWidget* parent)
    : QWidget(parent), base_(base), horloge_([] { return QDateTime::currentDateTime(); }),
      ouverture_([](QWidget* contexte, BaseDeDonnees& b, const Devis& devis, const Patient& patient) {
          ouvrirPaiementsDialog(contexte, b, devis, patient);
      }) {
    setObjectName(QStringLiteral("vueSuiviPaiements"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    cadre_ = new CadreEcranListe(this);
    colonne->addWidget(cadre_);

    auto* contenu = new QWidget(cadre_);
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    total_ = etiquetteTexte(QString(), contenu);
    total_->setObjectName(QStringLiteral("totalResteDu"));
    total_->setFont(police(16, 700));
    total_->setWordWrap(true);
    total_->setContentsMargins(kMarge, 12, kMarge, 12);
    pile->addWidget(total_);
    pile->addWidget(separateur(contenu));
    // Every row as high: a save costs the rows it moved, not a layout of all of them.
    auto* liste = new ListeHauteurFixe(contenu);
    liste->setObjectName(QStringLiteral("listeSuiviPaiements"));
    modele_ = new ModeleSuiviPaiements(liste);
    liste->setModel(modele_);
    liste->setItemDelegate(new DelegueSuiviPaiement(liste));
    connect(liste, &ListeTapable::ligneChoisie, this, &VueSuiviPaiements::choisir);
    liste_ = liste;
    pile->addWidget(liste_, 1);
    cadre_->definirContenu(contenu);
    cadre_->afficherProgression();

    echec_ = new EchecLecture(this, colonne);
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { afficher(); });
    connect(&modeV2(), &ModeV2::change, this, &VueSuiviPaiements::surModeV2);
    // Comes last because surModeV2 uses cadre_, modele_ and echec_. The signal tells only of
    // changes, so the present value is applied by hand.
    surModeV2(modeV2().valeur());
}

void VueSuiviPaiements::surModeV2(bool actif) {
    cadre_->setVisible(actif);
    if (!actif) {
        // Nothing is followed and nothing kept while the screen shows nothing.
        echec_->oublier(abonnement_);
        // A result arriving after this point would put lines back on the emptied screen.
        calcul_->abandonner();
        devis_.reset();
        modele_->definir(nullptr, ListePartagee<LigneSuiviPaiement>{});
        cadre_->afficherProgression();
        return;
    }
    // Sets the title at once; without a delivery it stops there. The test below keeps a repeated
    // switch-on from subscribing twice.
    afficher();
    if (!abonnement_.actif())
        echec_->suivre<ListePartagee<DevisAvecPaiements>>(abonnement_, [this](auto rappel) {
            return base_.observerSuiviPaiements(this, std::move(rappel));
        }, [this](const Resultat<ListePartagee<DevisAvecPaiements>>& r) { surLivraison(r); });
}

void VueSuiviPaiements::definirHorloge(std::function<QDateTime()> horloge) {
    horloge_ = std::move(horloge);
    afficher();
}

void VueSuiviPaiements::surLivraison(const Resultat<ListePartagee<DevisAvecPaiements>>& resultat) {
    // Shared and const: the computation and the model each keep the delivery they started with,
    // even when a newer one replaces devis_.
    devis_ = std::make_shared<const ListePartagee<DevisAvecPaiements>>(resultat.valeur());
    afficher(true);
}

void VueSuiviPaiements::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (aRefaire_) afficher(true);
}

void VueSuiviPaiements::afficher(bool depuisLivraison) {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre_->definirTitre(l.titrePaiements());
    // The title above is set even without data, so it follows the language while the first
    // delivery is awaited.
    if (!devis_) return;
    // A hidden screen keeps its delivery and rebuilds when it shows again.
    if (!isVisible()) {
        aRefaire_ = true;
        return;
    }
    aRefaire_ = false;
    // Each quote's summary, the order and the total grow with the practice: after a delivery they
    // are computed off the interface thread, which only swaps the lines in. The clock or the
    // language changed: shown at once.
    calcul_->demander(depuisLivraison, [devis = devis_, maintenant = horloge_(), suivi = suivi_] { return suivi->calculer(*devis, maintenant); },
                      [this, devis = devis_](SuiviPaiementsCalcule c) { montrer(devis, std::move(c)); });
}

void VueSuiviPaiements::montrer(std::shared_ptr<const ListePartagee<DevisAvecPaiements>> devis,
                                SuiviPaiementsCalcule calcul) {
    const AppLocalizations& l = catalogueActif().catalogue();
    if (calcul.lignes.empty()) {
        modele_->definir(std::move(devis), ListePartagee<LigneSuiviPaiement>{});
        cadre_->afficherMessage(l.paiementSansDevis());
        return;
    }
    // Read before calcul is moved into the model.
    total_->setText(texteTotalResteDu(calcul.total, l));
    // A reset can send the list back to its top, so the position is put back afterwards; the
    // scroll bar limits it to the new range.
    const int defilement = liste_->verticalScrollBar()->value();
    modele_->definir(std::move(devis), std::move(calcul));
    liste_->verticalScrollBar()->setValue(defilement);
    cadre_->afficherContenu();
}

void VueSuiviPaiements::choisir(int ligne) {
    const DevisAvecPaiements* d = modele_->devis(ligne);
    // A row without a quote, or an empty ouverture_, makes the tap do nothing.
    if (d && ouverture_) ouverture_(this, base_, d->devis, d->patient);
}
