/*
 * Builds the dashboard screen and keeps it in step with the database, the period filter, the clock
 * and the language. The constructor picks one of two layouts, then subscribes: quotes go through
 * livrerDevis to reconstruirePeriode, patient groups straight to a separate computation. Each
 * computation captures its inputs by value and hands its figures to a callback, from which
 * montrerPeriode or reconstruireProvenance fills the blocks. In the sources-only layout the
 * filter, the page stack and the period blocks stay null, so the period path must not be entered
 * there.
 */
#include "vues/tableau_bord/tableau_bord.h"

#include "l10n/langue.h"
#include "services/stats_provenance.h"
#include "vues/kit/attente.h"
#include "vues/kit/filtre_periode.h"
#include "vues/kit/page_section.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"
#include "vues/tableau_bord/blocs_tableau_bord.h"

#include <algorithm>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Between the cards that follow one another: their own outer margins.
constexpr int kEcartCartes = 8;
}  // namespace

TableauBord::TableauBord(BaseDeDonnees& base, bool provenanceSeule, QWidget* parent)
    : QWidget(parent), base_(base), provenanceSeule_(provenanceSeule), horloge_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(provenanceSeule ? QStringLiteral("vueProvenance") : QStringLiteral("tableauBord"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(barreTitreSection(titre_, this));

    if (provenanceSeule_) {
        auto* corps = new QWidget(this);
        auto* c = new QVBoxLayout(corps);
        c->setContentsMargins(24, 24, 24, 24);
        provenance_ = new ContenuProvenance(corps);
        c->addWidget(provenance_);
        colonne->addWidget(corps, 1);
    } else {
        pile_ = new QStackedWidget(this);
        auto* attente = new QWidget(pile_);
        auto* a = new QVBoxLayout(attente);
        a->addWidget(new IndicateurProgression(attente), 0, Qt::AlignCenter);
        // The order of insertion matters: enAttente and montrerPeriode rely on the waiting page
        // being index 0 and the scrolling content index 1.
        pile_->addWidget(attente);
        defilement_ = new QScrollArea(pile_);
        defilement_->setObjectName(QStringLiteral("defilementTableauBord"));
        defilement_->setFrameShape(QFrame::NoFrame);
        // The content follows the viewport's width, so the row of ring cards can wrap again when
        // the window narrows.
        defilement_->setWidgetResizable(true);
        defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        defilement_->setStyleSheet(feuilleDefilementFin());
        auto* corps = new QWidget(defilement_);
        defilement_->setWidget(corps);
        construireTableau(corps);
        pile_->addWidget(defilement_);
        colonne->addWidget(pile_, 1);
    }
    echec_ = new EchecLecture(this, colonne);
    if (!provenanceSeule_)
        echec_->suivre<ListePartagee<LigneDevis>>(abonnementDevis_, [this](auto rappel) {
            return base_.observerDevisAvecPatient(this, std::move(rappel));
        }, [this](const Resultat<ListePartagee<LigneDevis>>& r) { livrerDevis(r.valeur()); });
    echec_->suivre<ListePartagee<GroupePatient>>(abonnementPatients_, [this](auto rappel) {
        return base_.observerPatientsAvecDevis(this, std::move(rappel));
    }, [this](const Resultat<ListePartagee<GroupePatient>>& r) {
        groupes_ = r.valeur();
        // The task holds its own reference to the running figures and does not capture `this`, so
        // the object it works on outlives the screen if need be.
        calculProvenance_->demander([groupes = groupes_, suivi = suiviProvenance_] { return suivi->calculer(groupes); },
                                    [this](StatsProvenance stats) {
                                        // Most patient writes change no source: nothing to draw again.
                                        if (provenanceCalculee_ && stats == statsProvenance_) return;
                                        statsProvenance_ = std::move(stats);
                                        // Must be set before the redraw, which does nothing
                                        // without it. It also gets the first result drawn even
                                        // when that equals the default statsProvenance_, as the
                                        // test above skips equal figures only once this is true.
                                        provenanceCalculee_ = true;
                                        const SansTransition rafraichir;
                                        reconstruireProvenance();
                                    });
    });
    // Comes after the layout is built, since it walks cartes_ and fills titles that are still
    // blank.
    retraduire();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { retraduire(); });
}

void TableauBord::construireTableau(QWidget* corps) {
    auto* liste = new QVBoxLayout(corps);
    liste->setContentsMargins(16, 16, 16, 16);
    liste->setSpacing(0);
    // Wraps a block in a card and records the card with a pointer to its title's catalogue method,
    // not the text, so that retraduire can ask for the title again in the new language.
    auto carte = [&](int hauteur, QString (AppLocalizations::*titre)() const, QWidget* bloc) {
        auto* c = new CarteGraphique(hauteur, corps);
        c->definirContenu(bloc);
        cartes_.emplace_back(c, titre);
        return c;
    };

    filtre_ = new FiltrePeriode(corps);
    // Reads horloge_ at each call instead of copying it, so a clock set later through
    // definirHorloge reaches the filter too.
    filtre_->definirHorloge([this] { return horloge_(); });
    connect(filtre_, &FiltrePeriode::change, this, [this] { reconstruirePeriode(horloge_()); });
    liste->addWidget(filtre_);
    liste->addSpacing(16);
    synthese_ = new BlocSynthese;
    liste->addWidget(carte(240, &AppLocalizations::graphSynthese, synthese_));
    liste->addSpacing(16);
    indicateurs_ = new CartesIndicateurs(corps);
    liste->addWidget(indicateurs_);
    liste->addSpacing(16);
    parMois_ = new BlocParMois;
    liste->addWidget(carte(240, &AppLocalizations::graphParMois, parMois_));
    liste->addSpacing(kEcartCartes);

    auto* rangee = new RangeeCartes(12);
    parStatut_ = new BlocAnneau;
    parMontant_ = new BlocAnneau;
    tauxTranche_ = new BlocAnneau;
    rangee->ajouter(carte(300, &AppLocalizations::graphParStatut, parStatut_));
    rangee->ajouter(carte(300, &AppLocalizations::graphParMontant, parMontant_));
    rangee->ajouter(carte(300, &AppLocalizations::graphTauxTranche, tauxTranche_));
    liste->addLayout(rangee);
    liste->addSpacing(kEcartCartes);
    actes_ = new BlocActes;
    liste->addWidget(carte(240, &AppLocalizations::graphParActe, actes_));
    liste->addSpacing(kEcartCartes);
    provenance_ = new ContenuProvenance;
    liste->addWidget(carte(320, &AppLocalizations::graphParProvenance, provenance_));
    liste->addStretch(1);
}

void TableauBord::definirHorloge(std::function<QDateTime()> horloge) {
    horloge_ = std::move(horloge);
    reconstruire();
}

void TableauBord::livrerDevis(const ListePartagee<LigneDevis>& lignes) {
    lignes_ = lignes;
    // Cached statistics belong to the previous list, so they go before the rebuild looks among
    // them. The new delivery number likewise keeps a computation still running on the old list
    // from putting its figures back.
    statsFixes_.clear();
    livre_ = true;
    ++livraisons_;
    reconstruirePeriode(horloge_(), false);
}

QString TableauBord::titre() const { return titre_->text(); }

// False in the sources-only layout, which has no page stack.
bool TableauBord::enAttente() const { return pile_ && pile_->currentIndex() == 0; }

void TableauBord::reconstruire() {
    if (!provenanceSeule_) reconstruirePeriode(horloge_());
    reconstruireProvenance();
}

void TableauBord::reconstruirePeriode(const QDateTime& maintenant, bool transition) {
    if (!livre_) {
        pile_->setCurrentIndex(0);
        return;
    }
    const Periode periode = filtre_->etat().periode;
    DemandeTableauBord demande;
    demande.lignes = lignes_;
    // The interval and the synthesis share one "now", so both sides of a build agree even if
    // midnight passes during it.
    demande.intervalle = intervallePeriode(filtre_->etat(), maintenant);
    demande.maintenant = maintenant;
    // The multi-year chart's current year and projection follow the clock at each build.
    demande.synthese = true;
    // These two periods have bounds that do not move with the clock, so their interval can serve
    // as a cache key.
    const bool fixe = periode == Periode::tout || periode == Periode::personnalise;
    if (fixe) {
        const auto it = std::find_if(statsFixes_.begin(), statsFixes_.end(),
                                     [&](const auto& e) { return e.first == demande.intervalle; });
        // Known figures show at once; the computation below brings the chart for today.
        if (it != statsFixes_.end()) montrerPeriode(FiguresTableauBord{it->second, std::nullopt});
    }
    // Remembers which delivery this request was made from, for the callback to compare with the
    // count at its return.
    const int livraison = livraisons_;
    calculDevis_->demander([demande, suivi = suivi_] { return suivi->calculer(demande); },
                           [this, fixe, livraison, transition, intervalle = demande.intervalle](FiguresTableauBord f) {
                               const bool connu = std::any_of(statsFixes_.begin(), statsFixes_.end(),
                                                              [&](const auto& e) { return e.first == intervalle; });
                               // Example: asked at delivery 3 and answered after delivery 4, the
                               // figures are not cached, because they describe the older list.
                               if (fixe && !connu && livraison == livraisons_) {
                                   // Keeps at most four intervals: a fifth one pushes out the
                                   // first stored, whether or not it was shown recently.
                                   if (statsFixes_.size() >= 4) statsFixes_.erase(statsFixes_.begin());
                                   statsFixes_.emplace_back(intervalle, f.stats);
                               }
                               // Lives to the end of the callback, so it covers the drawing below;
                               // a guard declared inside the `if` would be gone before
                               // montrerPeriode runs.
                               std::optional<SansTransition> rafraichir;
                               if (!transition) rafraichir.emplace();
                               montrerPeriode(f);
                           });
}

// Fills each period block from one set of figures. Cached figures come without a synthesis, and
// that chart then keeps what it shows until the computation returns.
void TableauBord::montrerPeriode(const FiguresTableauBord& f) {
    const AppLocalizations& l = catalogueActif().catalogue();
    stats_ = f.stats;
    if (f.synthese) {
        synthese_->definir(*f.synthese, l);
    }
    indicateurs_->definir(indicateursTableau(stats_, l));
    parMois_->definir(donneesParMois(stats_), l);
    parStatut_->definir(sectionsStatuts(stats_), legendeStatuts(l));
    parMontant_->definir(sectionsMontants(stats_), legendeTranches());
    tauxTranche_->definir(sectionsTauxTranches(stats_), legendeTranches());
    actes_->definir(lignesActes(stats_));
    // Done last, so the first switch away from the progress indicator reveals blocks that are
    // already filled.
    pile_->setCurrentIndex(1);
}

// Draws from the kept statistics without computing again, which is enough for a change of
// language; before the first result it leaves the block alone.
void TableauBord::reconstruireProvenance() {
    const AppLocalizations& l = catalogueActif().catalogue();
    if (provenanceCalculee_) provenance_->definir(donneesProvenance(statsProvenance_, l), l);
}

void TableauBord::retraduire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    titre_->setText(provenanceSeule_ ? l.graphParProvenance() : l.tableauBord());
    for (const auto& [carte, titre] : cartes_) carte->definirTitre((l.*titre)());
    // The blocks receive their texts along with their figures, so they have to be filled again for
    // the new language to show. Before the first delivery this just leaves the waiting page up.
    reconstruire();
}
