/*
 * Builds the quote list screen and drives it. A control writes its value into filtres_ or tri_,
 * then appliquer filters and sorts the lines already received and passes their order to montrer. A
 * delivery from the database takes another path: surLivraison starts a background computation, and
 * surCalcul shows its result or goes back to appliquer when the filters or sort moved meanwhile.
 * livrees_, cles_ and gardees_ form one set, since row numbers mean nothing outside the delivery
 * they came from. construire must run before retraduire, which fills in the texts it leaves empty.
 */
#include "vues/devis/liste_devis.h"

#include "l10n/langue.h"
#include "services/format.h"
#include "vues/kit/attente.h"
#include "vues/kit/cartes.h"
#include "vues/kit/cellules.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/devis/formulaire_devis.h"
#include "vues/kit/icones.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/theme.h"
#include "vues/kit/echec_ecriture.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The status drop-down in the outlined field frame.
class ChampStatuts : public CadreChamp {
public:
    explicit ChampStatuts(QWidget* parent) : CadreChamp(QString(), parent) {
        liste = new ListeDeroulante(this);
        liste->setObjectName(QStringLiteral("listeStatuts"));
        interieur()->addWidget(liste, 1);
        setFocusProxy(liste);
        // Entry 0 means every status and carries -1. The other entries carry their position in
        // valeursStatutDevis, so a status at position 2 stands at index 3.
        liste->addItem(QString(), -1);
        for (StatutDevis st : valeursStatutDevis) liste->addItem(QString(), positionDe(st));
    }
    // Rewrites the texts in place instead of refilling the list, which keeps the selected entry
    // across a language change.
    void retraduire(const AppLocalizations& l) {
        definirLibelle(l.statut());
        liste->setItemText(0, l.tousStatuts());
        for (StatutDevis st : valeursStatutDevis) liste->setItemText(positionDe(st) + 1, infoStatut(st, l).libelle);
    }
    QComboBox* liste;
};

}  // namespace

// The filter bar stays on one row on a laptop's screen, and with both dates set on a desktop's:
// when its controls do not fit, the search field gives up width (down to kRechercheMin) and the
// date buttons get narrower, on two lines.
namespace {
constexpr int kRecherche = 220;
constexpr int kRechercheMin = 108;
constexpr int kEcartFiltres = 12;
}  // namespace

// Watches the bar as an event filter and recomputes the widths whenever it is resized or its
// layout asks for a new pass. It is a child of the bar, so it lives exactly as long as what it
// watches.
class FiltresSurUneRangee : public QObject {
public:
    FiltresSurUneRangee(QWidget* barre, QLineEdit* recherche, QList<QPushButton*> bornes, std::function<void()> surCompact)
        : QObject(barre), barre_(barre), recherche_(recherche), bornes_(std::move(bornes)), surCompact_(std::move(surCompact)) {
        for (QPushButton* b : bornes_) {
            // Both sheets are taken once, at construction: a style given to a button later would
            // be lost at the next switch. The narrow sheet comes from a text replacement, so it
            // differs from the full one only if the button's sheet spells its padding exactly this
            // way.
            feuilles_.append(b->styleSheet());
            feuillesCompactes_.append(QString(b->styleSheet()).replace(QLatin1String("padding: 0 20px"), QLatin1String("padding: 2px 6px")));
        }
        barre->installEventFilter(this);
    }
    bool compact() const { return compact_; }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet == barre_ && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) ajuster();
        // The event is only observed: returning false lets the bar handle it as usual.
        return false;
    }

private:
    // A date button's width with its text on one line and its full padding.
    static int largeurPleine(const QPushButton* b) {
        QFont f = b->font();
        f.setWeight(QFont::DemiBold);
        // Line breaks are turned back into spaces so that the result is the same whether the
        // button is narrowed or not; otherwise the choice made in ajuster would depend on its own
        // outcome. The 2 * 20 matches the full padding of 20px on each side: a text of 100 with an
        // icon of 18 gives 100 + 18 + 8 + 40 + 2 = 168.
        return QFontMetrics(f).horizontalAdvance(QString(b->text()).replace(u'\n', u' ')) + b->iconSize().width() + 8 + 2 * 20 + 2;
    }
    // Chooses between full and narrow date buttons, then gives the search field what remains. The
    // choice rests on the full widths alone, never on the current ones, so it cannot swing back
    // and forth at a given bar width.
    void ajuster() {
        auto* flux = barre_->layout();
        if (!flux) return;
        int autres = 0;
        for (int i = 0; i < flux->count(); ++i) {
            QWidget* w = flux->itemAt(i)->widget();
            // The search field sits in a frame of its own, and that frame is the layout's item,
            // hence parentWidget(). It and the date buttons are left out because their widths are
            // what is being decided here.
            if (w && w != recherche_->parentWidget() && !w->isHidden() && !bornes_.contains(w))
                autres += flux->itemAt(i)->sizeHint().width() + kEcartFiltres;
        }
        int pleines = 0;
        for (QPushButton* b : bornes_) pleines += largeurPleine(b) + kEcartFiltres;
        const QMargins m = flux->contentsMargins();
        // For a bar 1000 wide with margins of 24 and 516 taken by the other controls, place is
        // 1000 - 48 - 1 - 516 = 435. Two date buttons of 168 need 2 * (168 + 12) = 360, and 360 +
        // 108 exceeds 435, so they are narrowed.
        const int place = barre_->width() - m.left() - m.right() - 1 - autres;
        const bool compact = pleines + kRechercheMin > place;
        if (compact != compact_) {
            // Set before the callback, because actualiserBornes reads compact() to decide whether
            // to break the button texts.
            compact_ = compact;
            for (qsizetype i = 0; i < bornes_.size(); ++i) bornes_[i]->setStyleSheet(compact ? feuillesCompactes_[i] : feuilles_[i]);
            if (surCompact_) surCompact_();
        }
        // Measured only now, once style sheets and texts are those of the chosen state. Continuing
        // with place at 435, narrowed buttons of 110 take 2 * (110 + 12) = 244 and the search
        // field gets 191.
        int bornes = 0;
        for (QPushButton* b : bornes_) bornes += b->sizeHint().width() + kEcartFiltres;
        const int largeur = std::clamp(place - bornes, kRechercheMin, kRecherche);
        // Setting a width can bring a new layout request and so another call of ajuster; skipping
        // an unchanged width lets that sequence end.
        if (recherche_->minimumWidth() != largeur || recherche_->maximumWidth() != largeur) recherche_->setFixedWidth(largeur);
    }
    QWidget* barre_;
    QLineEdit* recherche_;
    QList<QPushButton*> bornes_;
    // Parallel to bornes_: the sheets at index i belong to the button at index i.
    QStringList feuilles_, feuillesCompactes_;
    std::function<void()> surCompact_;
    bool compact_ = false;
};

namespace {

// Label and value shrink, whole, when the six cards would not stand on one row at their full size;
// past the smallest size the label ends with an ellipsis.
QFrame* carteStat(ValeurAjustee*& libelle, ValeurAjustee*& valeur, QWidget* parent) {
    const SchemaCouleurs& s = schema();
    auto* carte = new QFrame(parent);
    carte->setObjectName(QStringLiteral("carteStat"));
    // The selector names the card itself, so that frames nested in it, labels included, do not
    // take the border and background too.
    carte->setStyleSheet(QStringLiteral("QFrame#carteStat { background: %1; border: 1px solid %2; border-radius: 12px; }")
                             .arg(css(s.conteneurSurfaceBas), css(s.contourVariante)));
    auto* colonne = new QVBoxLayout(carte);
    colonne->setContentsMargins(16, 10, 16, 10);
    colonne->setSpacing(2);
    libelle = new ValeurAjustee(styles::corpsPetit(), carte);
    libelle->autoriserEllipse();
    colorerTexte(libelle, s.contour);
    valeur = new ValeurAjustee(styles::titreMoyen(), carte);
    colonne->addWidget(libelle);
    colonne->addWidget(valeur);
    return carte;
}

}  // namespace

// --- Screen ----------------------------------------------------------------------------------------

ListeDevis::ListeDevis(BaseDeDonnees& base, PresetDevis preset, Titre titre, QWidget* parent)
    : QWidget(parent), base_(base), preset_(preset), titre_(std::move(titre)),
      horloge_([] { return QDateTime::currentDateTime(); }),
      ouverture_([](QWidget* contexte, BaseDeDonnees& base, const Devis& devis) {
          // The default way to open a quote; definirOuvertureDevis replaces it.
          ouvrirFormulaireDevis(contexte, base, ParametresFormulaireDevis{devis, std::nullopt});
      }) {
    setObjectName(preset == PresetDevis::tous ? QStringLiteral("listeTousDevis") : QStringLiteral("listeDevisARelancer"));
    construire();
    retraduire();
    cadre_->afficherProgression();
    // With this as context, the connection ends when the screen is destroyed.
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { retraduire(); });
    // Subscribing comes last, since a delivery ends in montrer, which uses the widgets made by
    // construire.
    echec_ = new EchecLecture(this);
    echec_->suivre<ListePartagee<LigneDevis>>(
        abonnement_, [this](auto rappel) { return base_.observerDevisAvecPatient(this, std::move(rappel)); },
        [this](const Resultat<ListePartagee<LigneDevis>>& r) { surLivraison(r); });
}

// Creates the widgets and their connections, once. Lambdas that are connected here run long after
// this method has returned, so they capture this and plain values, not references to its locals.
void ListeDevis::construire() {
    const SchemaCouleurs& s = schema();
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    cadre_ = new CadreEcranListe(this);
    colonne->addWidget(cadre_);

    // Title bar actions.
    boutonExport_ = boutonIcone(QString(), QString(), this);
    boutonExport_->setObjectName(QStringLiteral("boutonExport"));
    boutonExport_->setIcon(icone(QStringLiteral("telechargement"), s.surSurfaceVariante));
    menuExport_ = new QMenu(this);
    menuExport_->setObjectName(QStringLiteral("menuExport"));
    actionCsv_ = menuExport_->addAction(QString());
    actionExcel_ = menuExport_->addAction(QString());
    connect(actionCsv_, &QAction::triggered, this, [this] { exporter(FormatExport::csv); });
    connect(actionExcel_, &QAction::triggered, this, [this] { exporter(FormatExport::excel); });
    connect(boutonExport_, &QPushButton::clicked, this,
            [this] { menuExport_->popup(boutonExport_->mapToGlobal(QPoint(0, boutonExport_->height()))); });
    boutonReinitialiser_ = boutonTexte(QString(), this);
    boutonReinitialiser_->setObjectName(QStringLiteral("boutonReinitialiser"));
    boutonReinitialiser_->setIcon(icone(QStringLiteral("filtre_barre"), s.primaire));
    boutonReinitialiser_->setIconSize(QSize(18, 18));
    connect(boutonReinitialiser_, &QPushButton::clicked, this, [this] { reinitialiser(); });
    cadre_->actionsTitre()->addWidget(boutonExport_);
    cadre_->actionsTitre()->addWidget(boutonReinitialiser_);

    // Filter bar.
    auto* barre = new QWidget(this);
    barre->setObjectName(QStringLiteral("barreFiltres"));
    auto* flux = new DispositionFlux(barre, kEcartFiltres);
    flux->definirCentrageVertical(true);
    flux->setContentsMargins(24, 8, 24, 12);

    // Under the same notch as the labelled fields beside it, so the outlines line up.
    auto* cadreRecherche = new QWidget(barre);
    auto* pileRecherche = new QVBoxLayout(cadreRecherche);
    // Half the height of the size 12 font is left free at the top, where the neighbouring fields
    // have their label's notch.
    pileRecherche->setContentsMargins(0, QFontMetrics(police(12)).height() / 2, 0, 0);
    recherche_ = new QLineEdit(cadreRecherche);
    pileRecherche->addWidget(recherche_);
    recherche_->setObjectName(QStringLiteral("champRecherche"));
    recherche_->setFixedWidth(kRecherche);
    recherche_->setMinimumHeight(44);  // as tall as the outlined fields beside it
    recherche_->setClearButtonEnabled(false);
    ajouterLoupe(recherche_);
    recherche_->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 0 8px;"
                                             " background: transparent; font-size: 14px; }"
                                             "QLineEdit:focus { border: 2px solid %2; }")
                                  .arg(css(s.contour), css(s.primaire)));
    // definirRecherche finds the field already holding this text and leaves it alone, so typing
    // does not loop or move the cursor.
    connect(recherche_, &QLineEdit::textChanged, this, [this](const QString& t) { definirRecherche(t); });
    raccourciStandard(this, QKeySequence::Find, [this] {
        recherche_->setFocus(Qt::ShortcutFocusReason);
        recherche_->selectAll();
    });
    flux->addWidget(cadreRecherche);

    // Only the full list has a status filter. With the other preset statuts_ and champStatut_ stay
    // null, which is why they are tested before use elsewhere.
    if (preset_ == PresetDevis::tous) {
        auto* champ = new ChampStatuts(barre);
        champ->setObjectName(QStringLiteral("champStatut"));
        champ->setFixedWidth(180);
        statuts_ = champ->liste;
        champStatut_ = champ;
        // activated is emitted for a choice by the user, not for setCurrentIndex, so definirStatut
        // can move the selection without coming back here.
        connect(statuts_, &QComboBox::activated, this, [this](int index) {
            const int v = statuts_->itemData(index).toInt();
            definirStatut(v < 0 ? std::nullopt : std::optional<StatutDevis>(valeursStatutDevis[std::size_t(v)]));
        });
        flux->addWidget(champ);
    }

    // The pointer to member tells which bound of filtres_ the field feeds, so one lambda serves
    // both the minimum and the maximum.
    auto champMontant = [&](ChampTexte*& champ, const char* nom, std::optional<qint64> FiltresDevis::*borne) {
        champ = new ChampTexte(QString(), barre);
        champ->setObjectName(QString::fromLatin1(nom));
        champ->setFixedWidth(150);
        champ->edition()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(champ->edition(), &QLineEdit::textChanged, this, [this, borne](const QString& t) {
            filtres_.*borne = parserMontantEnCentimes(t);
            appliquer();
        });
        flux->addWidget(champ);
    };
    champMontant(montantMin_, "champMontantMin", &FiltresDevis::montantMin);
    champMontant(montantMax_, "champMontantMax", &FiltresDevis::montantMax);

    // Each date button has two actions: the callback given to boutonBorne removes the bound, while
    // a click on the button opens the date choice.
    auto borne = [&](QPushButton*& bouton, const char* nom, bool debut) {
        bouton = boutonBorne(barre, [this, debut] {
            if (debut)
                definirBorneDebut(std::nullopt);
            else
                definirBorneFin(std::nullopt);
        });
        bouton->setObjectName(QString::fromLatin1(nom));
        connect(bouton, &QPushButton::clicked, this, [this, debut] { choisirBorne(debut); });
        flux->addWidget(bouton);
    };
    borne(boutonDebut_, "boutonBorneDebut", true);
    borne(boutonFin_, "boutonBorneFin", false);
    // Created after the date buttons, whose style sheets its constructor reads. Until this
    // assignment the pointer is null, which actualiserBornes takes as full width.
    filtresUneRangee_ = new FiltresSurUneRangee(barre, recherche_, {boutonDebut_, boutonFin_}, [this] { actualiserBornes(); });
    cadre_->haut()->addWidget(barre);

    // Content: the count, the header and rows (or "No results."), the statistics bar.
    auto* contenu = new QWidget(this);
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    nombre_ = etiquetteTexte(QString(), contenu);
    nombre_->setObjectName(QStringLiteral("nombreResultats"));
    nombre_->setFont(styles::corpsPetit());
    nombre_->setContentsMargins(24, 8, 24, 4);
    colorerTexte(nombre_, s.surSurfaceVariante);
    pile->addWidget(nombre_);

    modele_ = new ModeleListeDevis(this);
    table_ = new TableListeDevis(modele_, contenu);
    table_->setObjectName(QStringLiteral("tableDevis"));
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // A column for which colonneTri gives nothing leaves the sort as it is.
        if (auto col = ModeleListeDevis::colonneTri(c)) trierSur(*col);
    });
    connect(table_, &TableListeDevis::ligneChoisie, this, [this](int rang) { modifier(rang); });
    connect(table_, &TableListeDevis::menuDemande, this, &ListeDevis::afficherMenuLigne);
    pile->addWidget(table_, 1);

    aucunResultat_ = etiquetteTexte(QString(), contenu);
    aucunResultat_->setObjectName(QStringLiteral("aucunResultat"));
    aucunResultat_->setAlignment(Qt::AlignCenter);
    aucunResultat_->setFont(styles::corps());
    colorerTexte(aucunResultat_, s.surSurfaceVariante);
    aucunResultat_->hide();
    pile->addWidget(aucunResultat_, 1);

    pile->addWidget(separateur(contenu));
    auto* stats = new QWidget(contenu);
    stats->setObjectName(QStringLiteral("barreStats"));
    auto* fluxStats = new DispositionFlux(stats, 10);
    fluxStats->definirCentrageVertical(true);
    fluxStats->setContentsMargins(24, 12, 24, 16);
    QList<QWidget*> cartesStats;
    // The count goes with cartesStatsDevis, which returns six entries: montrer fills card i from
    // entry i, so a card added or removed on one side must be on the other too.
    for (int i = 0; i < 6; ++i) {
        ValeurAjustee* libelle = nullptr;
        ValeurAjustee* valeur = nullptr;
        cartesStats << carteStat(libelle, valeur, stats);
        fluxStats->addWidget(cartesStats.back());
        cartes_.append(qMakePair(libelle, valeur));
    }
    // The spacing is the one given to fluxStats above; the two must stay equal for the row's width
    // to be computed correctly.
    garderSurUneRangee(stats, cartesStats, 10);
    pile->addWidget(stats);
    cadre_->definirContenu(contenu);
}

QString ListeDevis::titre() const { return cadre_->titre(); }

void ListeDevis::retraduire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre_->definirTitre(titre_ ? titre_(l) : l.tousLesDevis());
    nommerAction(boutonExport_, l.exporter());
    actionCsv_->setText(l.exporterCsv());
    actionExcel_->setText(l.exporterExcel());
    boutonReinitialiser_->setText(l.reinitialiser());
    nommerIndication(recherche_, l.rechercher());
    // The cast holds because construire stores nothing but a ChampStatuts in this pointer, whose
    // declared type is QWidget since that class is local to this source.
    if (champStatut_) static_cast<ChampStatuts*>(champStatut_)->retraduire(l);
    montantMin_->definirLibelle(l.montantMin());
    montantMax_->definirLibelle(l.montantMax());
    actualiserBornes();
    aucunResultat_->setText(l.aucunResultat());
    modele_->retraduire();
    // The count and the statistics cards get their texts in montrer, so the list is shown again in
    // the new language. Before the first delivery this only shows the progress.
    appliquer();
}

void ListeDevis::definirHorloge(std::function<QDateTime()> horloge) {
    horloge_ = std::move(horloge);
    // The follow-up preset depends on the current time, so a new clock can change which lines are
    // kept.
    appliquer();
}

void ListeDevis::surLivraison(const Resultat<ListePartagee<LigneDevis>>& resultat) {
    DemandeListeDevis demande;
    // The request holds copies of everything the computation needs, so the worker never reads this
    // widget's members while the user changes them.
    demande.lignes = resultat.valeur();
    if (livre_) {
        // The lines that did not change keep their keys.
        demande.avant = livrees_;
        demande.clesAvant = cles_;
    }
    demande.preset = preset_;
    demande.filtres = filtres_;
    demande.tri = tri_;
    demande.maintenant = horloge_();
    // suivi_ is captured as a shared pointer of its own, which keeps the tracker alive while a
    // computation runs, even if the screen is gone by then. The request is captured a second time
    // so that surCalcul can compare it with the current filters.
    calcul_->demander([demande, suivi = suivi_] { return suivi->calculer(demande); },
                      [this, demande](ListeDevisCalculee c) { surCalcul(demande, std::move(c)); });
}

void ListeDevis::surCalcul(const DemandeListeDevis& demande, ListeDevisCalculee calcul) {
    // The lines, their keys and the kept rows are replaced together: a row number from one
    // delivery would point to another quote in the next.
    livrees_ = demande.lignes;
    cles_ = std::move(calcul.cles);
    gardees_ = std::move(calcul.gardees);
    stats_ = calcul.stats;
    // These statistics match gardees_, the rows kept under the request's filters. If those filters
    // are outdated, appliquer notices that the kept rows differ and counts again.
    statsAJour_ = true;
    livre_ = true;
    // A filter or the sort changed meanwhile: the new lines are filtered again from their keys.
    if (demande.filtres != filtres_ || demande.tri != tri_) {
        appliquer();
        return;
    }
    montrer(std::move(calcul));
}

void ListeDevis::appliquer() {
    // cles_ is null until the first delivery has been computed, so nothing may be filtered before
    // then. The filter itself is already stored and will be part of the result.
    if (!livre_) {
        cadre_->afficherProgression();
        return;
    }
    // The rows come out in ascending number, as in gardees_, so the two can be compared directly.
    // This must happen before the sort: with rows 0, 2 and 5 kept, a header tap again gives 0, 2,
    // 5 and the statistics stand, although the order shown may become 5, 0, 2.
    std::vector<qsizetype> ordre = filtrerListeDevis(*cles_, preset_, filtres_, horloge_());
    // The statistics depend only on which lines are kept: a header tap keeps them.
    if (!statsAJour_ || !std::equal(ordre.begin(), ordre.end(), gardees_.begin(), gardees_.end())) {
        stats_ = calculerStats(livrees_, ordre);
        gardees_ = ordre;
        statsAJour_ = true;
    }
    trierListeDevis(ordre, *cles_, tri_);
    ListeDevisCalculee calcul;
    calcul.ordre = std::move(ordre);
    montrer(std::move(calcul));
}

// The one place where the list on screen changes, reached from both appliquer and surCalcul. It
// reads livrees_, tri_ and stats_, which the caller must have brought up to date.
void ListeDevis::montrer(ListeDevisCalculee calcul) {
    const AppLocalizations& l = catalogueActif().catalogue();
    const qsizetype n = qsizetype(calcul.ordre.size());

    // Kept aside and put back after the model's update, so that a delivery arriving while the user
    // reads does not move the view.
    const int defilementV = table_->verticalScrollBar()->value();
    const int defilementH = table_->horizontalScrollBar()->value();
    modele_->definirTri(tri_);
    modele_->definir(livrees_, std::move(calcul));
    table_->verticalScrollBar()->setValue(defilementV);
    table_->horizontalScrollBar()->setValue(defilementH);

    nombre_->setText(l.nbResultats(n));
    // Without rows the header stays, and "No results." takes the room of the rows.
    table_->setMaximumHeight(n > 0 ? QWIDGETSIZE_MAX : table_->horizontalHeader()->height());
    // With the table fixed at its header's height, the stretch of the layout goes to the "No
    // results." label, which is visible only in that case.
    table_->setSizePolicy(QSizePolicy::Expanding, n > 0 ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    aucunResultat_->setVisible(n == 0);
    const auto cartes = cartesStatsDevis(stats_, l);
    for (qsizetype i = 0; i < cartes_.size(); ++i) {
        cartes_[i].first->definirTexte(cartes[std::size_t(i)].libelle);
        cartes_[i].second->definirTexte(cartes[std::size_t(i)].valeur);
        // The label's parent is the frame made by carteStat, so the name is given to the whole
        // card.
        nommerChiffre(cartes_[i].first->parentWidget(), cartes[std::size_t(i)].libelle, cartes[std::size_t(i)].valeur);
    }
    cadre_->afficherContenu();
}

QList<LigneDevis> ListeDevis::lignesAffichees() const {
    QList<LigneDevis> lignes;
    lignes.reserve(qsizetype(modele_->ordre().size()));
    // The model's order holds row numbers into the delivered lines, not the lines themselves.
    for (qsizetype i : modele_->ordre()) lignes.append(modele_->livrees().at(i));
    return lignes;
}

std::vector<CarteStatDevis> ListeDevis::cartes() const {
    std::vector<CarteStatDevis> r;
    // The label may be cut by an ellipsis on screen, so its full text is read.
    for (const auto& c : cartes_) r.push_back({c.first->texteComplet(), c.second->text()});
    return r;
}

void ListeDevis::definirRecherche(const QString& texte) {
    filtres_.recherche = texte;
    // Differs only when the call does not come from typing. Signals are then blocked, as
    // textChanged would call this method again and filter twice.
    if (recherche_->text() != texte) {
        const QSignalBlocker b(recherche_);
        recherche_->setText(texte);
    }
    appliquer();
}

void ListeDevis::definirStatut(std::optional<StatutDevis> statut) {
    if (preset_ != PresetDevis::tous) return;
    filtres_.statut = statut;
    // Shifted by one for the entry that stands for every status: position 2 selects index 3, and
    // no status selects index 0.
    const int index = statut ? positionDe(*statut) + 1 : 0;
    if (statuts_ && statuts_->currentIndex() != index) {
        const QSignalBlocker b(statuts_);
        statuts_->setCurrentIndex(index);
    }
    appliquer();
}

// As soon as one bound is set, passeFiltres drops the lines without an appointment. A start later
// than the end is accepted and leaves no line.
void ListeDevis::definirBorneDebut(std::optional<QDate> jour) {
    filtres_.rdvDebut = jour;
    actualiserBornes();
    appliquer();
}

void ListeDevis::definirBorneFin(std::optional<QDate> jour) {
    filtres_.rdvFin = jour;
    actualiserBornes();
    appliquer();
}

void ListeDevis::actualiserBornes() {
    const AppLocalizations& l = catalogueActif().catalogue();
    // Narrowed, a button puts its text on two lines, broken where the wider line is narrowest (a
    // long label keeps its date beside its last word: "Appuntamento" over "fino al 30/11/2024").
    const bool compact = filtresUneRangee_ && filtresUneRangee_->compact();
    // Measured in the same weight as in FiltresSurUneRangee::largeurPleine, so that the line break
    // and the width rest on the same metrics.
    QFont gras = boutonDebut_->font();
    gras.setWeight(QFont::DemiBold);
    const QFontMetrics m(gras);
    auto texte = [compact, &m](const QString& libelle, const std::optional<QDate>& jour) {
        // formaterDate is given a date with a time, so the day is passed as its midnight.
        QString t = jour ? libelle + u' ' + formaterDate(QDateTime(*jour, QTime(0, 0))) : libelle;
        return compact ? deuxLignesEtroites(t, m).join(u'\n') : t;
    };
    boutonDebut_->setText(texte(l.periodeApres(), filtres_.rdvDebut));
    boutonFin_->setText(texte(l.periodeAvant(), filtres_.rdvFin));
}

void ListeDevis::choisirBorne(bool debut) {
    const std::optional<QDate>& borne = debut ? filtres_.rdvDebut : filtres_.rdvFin;
    // The answer can come after the screen has been destroyed; the guarded pointer is then null
    // and the answer is dropped. An answer without a date keeps the bound as it was.
    QPointer<ListeDevis> moi = this;
    choisirDate(this, borne.value_or(horloge_().date()), [moi, debut](std::optional<QDate> jour) {
        if (!moi || !jour) return;
        if (debut)
            moi->definirBorneDebut(*jour);
        else
            moi->definirBorneFin(*jour);
    });
}

void ListeDevis::trierSur(ColonneDevis colonne) {
    // A second tap on the same column reverses it, and a new column starts descending, except the
    // patient's, which starts ascending. From patient, tapping montantDevis shows the largest
    // amounts first, and tapping it again the smallest.
    tri_ = triApresClic(tri_, colonne);
    appliquer();
}

void ListeDevis::reinitialiser() {
    // One update: the fields are emptied without each of them filtering again; the sort stays.
    filtres_ = FiltresDevis{};
    {
        const QSignalBlocker a(recherche_);
        // The amounts are blocked on their inner line edit, as that is the object whose
        // textChanged is connected.
        const QSignalBlocker b(montantMin_->edition());
        const QSignalBlocker c(montantMax_->edition());
        recherche_->clear();
        montantMin_->edition()->clear();
        montantMax_->edition()->clear();
        if (statuts_) {
            const QSignalBlocker d(statuts_);
            statuts_->setCurrentIndex(0);
        }
    }
    // The bounds have no field of their own to clear: their dates appear only in the button texts.
    actualiserBornes();
    appliquer();
}

void ListeDevis::modifier(int rang) {
    // rang is a row as displayed, after filter and sort. One outside the rows shown is ignored.
    if (rang >= 0 && rang < modele_->rowCount()) ouvrirDevis(modele_->ligne(rang).devis);
}

void ListeDevis::supprimer(int rang) {
    if (rang >= 0 && rang < modele_->rowCount()) demanderSuppression(modele_->ligne(rang).devis.id);
}

void ListeDevis::ouvrirDevis(const Devis& devis) {
    // What the form answers is not used: the live query brings any change.
    if (ouverture_) ouverture_(this, base_, devis);
}

// Works from the quote's id and not from its row, which a delivery may change while the
// confirmation is open. Nothing is removed from the list here: the line leaves when the live query
// delivers the change.
void ListeDevis::demanderSuppression(qint64 devisId) {
    QPointer<ListeDevis> moi = this;
    const AppLocalizations& l = catalogueActif().catalogue();
    confirmerSuppression(this, l, l.supprimerDevisMsg(), [moi, devisId](bool oui) {
        if (!moi || !oui) return;
        signalerSiEchec(moi, moi->base_.supprimerDevis(devisId));
    });
}

void ListeDevis::afficherMenuLigne(int rang, const QPoint& global) {
    if (rang < 0 || rang >= modele_->rowCount()) return;
    const AppLocalizations& l = catalogueActif().catalogue();
    // The line's quote is taken now: a delivery while the menu is open may move the rows.
    const Devis devis = modele_->ligne(rang).devis;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuLigneDevis"));
    // A menu is created at each request as a child of the screen; without this they would pile up
    // until the screen is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ListeDevis> moi = this;
    // This action keeps a copy of the whole quote because the form opens on it, while deletion
    // needs just the id.
    connect(menu->addAction(l.modifier()), &QAction::triggered, this, [moi, devis] {
        if (moi) moi->ouvrirDevis(devis);
    });
    connect(menu->addAction(l.supprimer()), &QAction::triggered, this, [moi, id = devis.id] {
        if (moi) moi->demanderSuppression(id);
    });
    menu->popup(global);
}

void ListeDevis::definirExport(Export exporter) {
    export_ = std::move(exporter);
}

void ListeDevis::exporter(FormatExport format) {
    // Hands over the lines as listed at this moment, so those hidden by a filter are not exported.
    if (export_) export_(this, lignesAffichees(), format);
}
