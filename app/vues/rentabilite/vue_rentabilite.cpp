/*
 * Turns deliveries of quotes into the cards of the profitability screen and keeps them in step
 * with the period, the language and the tables chosen. A delivery is kept in `livraison_`; while
 * the screen is visible, `calculer` hands it to a background computation that runs
 * `preparerCartesRenta`, and the result lands in `cartesPretes_`. From there `construireCartes`
 * compares the shape of the new cards with `forme_`: the same shape goes through
 * `actualiserCartes`, which fills the existing widgets, and another one deletes the cards and lays
 * them out again. `aJour_` is the link with visibility: what changes while the screen is hidden
 * leaves it false, and `showEvent` then computes. Widgets are made on the interface thread, so the
 * background part works on copied texts, fonts and lines.
 */
#include "vues/rentabilite/vue_rentabilite.h"

#include "l10n/langue.h"
#include "services/format.h"
#include "services/reglages.h"
#include "vues/kit/attente.h"
#include "vues/kit/cartes.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/filtre_periode.h"
#include "vues/kit/icones.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/table_chiffres.h"
#include "vues/kit/theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTransform>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

// Shared by the first column of `colonnesRenta` and by the test in `lignesTableRenta` that decides
// whether a label is cut; both must use the same width, or labels would be cut without a tooltip.
constexpr int kLargeurLibelle = 140;

// `w` at the left of a row, at its own width when there is room: a box layout gives a wrapping
// label the height it needs at the width it really gets, which an aligned item does not.
QWidget* aGauche(QWidget* w) {
    // The row takes ownership of `w` through its layout, so a caller may pass a widget without a
    // parent, provided it places the returned row somewhere.
    auto* rangee = new QWidget;
    auto* h = new QHBoxLayout(rangee);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(w);
    h->addStretch(1);
    return rangee;
}

QLabel* texte(const QString& t, const QFont& f, const QColor& couleur, QWidget* parent, bool retour = false) {
    return etiquetteColoree(t, f, couleur, parent, retour);
}

// The card frame of every table: the title (and what follows it on its line), then the content.
QFrame* carteTableau(const QString& titre, QWidget* contenu, QWidget* suffixe = nullptr) {
    const SchemaCouleurs& s = schema();
    QFrame* c = carteSurface(QStringLiteral("carteRenta"), 14);
    // The cast is unchecked: it relies on `carteSurface` giving its frame a QVBoxLayout.
    auto* v = static_cast<QVBoxLayout*>(c->layout());
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(12);
    QLabel* t = texte(titre, styles::titreMoyen(), s.surSurface, c);
    t->setObjectName(QStringLiteral("titreCarte"));
    t->setWordWrap(false);
    ligne->addWidget(t, 0, Qt::AlignBottom);
    // A suffix takes the rest of the line with its stretch of 1; without one, an empty stretch
    // keeps the title at the left.
    if (suffixe) ligne->addWidget(suffixe, 1, Qt::AlignBottom);
    else ligne->addStretch(1);
    // Joining the card's layout is also what gives `suffixe` its parent, since the line has none
    // until then.
    v->addLayout(ligne);
    v->addSpacing(8);
    v->addWidget(aGauche(contenu));
    return c;
}

// Seven entries, in the order of the cells built by `lignesTableRenta`; a column added to
// `kColonnesRenta` needs its entry here too.
std::vector<ColonneTable> colonnesRenta() {
    return {{0, kLargeurLibelle}, {16, 88}, {16, 70}, {16, 110}, {16, 100}, {16, 110}, {16, 100}};
}

// Used as the maximum width of the wrapped notes, so that a long text folds instead of stretching
// its card beyond the tables.
int largeurTableRenta() {
    int l = 0;
    for (const ColonneTable& c : colonnesRenta()) l += c.section();
    return l;
}

QLabel* pasDeDonnees(QWidget* parent) {
    QLabel* l = texte(catalogueActif().catalogue().graphVide(), styles::corpsPetit(), schema().surSurface, parent);
    l->setObjectName(QStringLiteral("graphVide"));
    return l;
}

// The table of `lignes` under `entetes`, its first column named `nomLignes` for a screen reader;
// "No data" for no rows.
QWidget* tableRenta(std::vector<EnteteTable> entetes, std::vector<LigneTable> lignes, const std::vector<ColonneTable>& colonnes,
                    const QString& nom, const QString& nomLignes, QWidget* parent = nullptr) {
    // The result is then a plain label and not a TableChiffres. Callers find out by looking for
    // the table (`findChild`, `qobject_cast`), and `formeDe` records the difference so that a
    // label is never expected to take rows.
    if (lignes.empty()) return pasDeDonnees(parent);
    auto* vue = new TableChiffres(colonnes, parent);
    vue->setObjectName(nom);
    vue->modele()->definirNomLignes(nomLignes);
    vue->definirFond(schema().conteneurSurfaceBas);
    vue->definir(std::move(entetes), std::move(lignes));
    return vue;
}

QWidget* tableRenta(const std::vector<EnteteTable>& entetes, std::vector<LigneTable> lignes, const QString& nomLignes,
                    QWidget* parent = nullptr) {
    return tableRenta(entetes, std::move(lignes), colonnesRenta(), QStringLiteral("tableRenta"), nomLignes, parent);
}

const std::vector<ColonneTable> kColonnesMoisRentables = {{0, 110}, {16, 140}, {16, 140}};

// Builds three cells per month, matching `kColonnesMoisRentables`. The tooltip of a figure is
// chosen in order: a month without activity says so on both figures whatever their marks, then a
// local high or low mark gives its own text, and an unmarked figure gets none.
std::vector<LigneTable> lignesMoisRentablesTable(const std::vector<StatMoisCalendaire>& stats, const AppLocalizations& l,
                                                 const QFont& corps) {
    std::vector<LigneTable> table;
    for (const LigneMoisRentable& m : lignesMoisRentables(stats, l.localeName())) {
        LigneTable t;
        t.style.police = corps;
        t.style.hauteur = 28;
        const auto bulle = [&](Marque mq, QString haut, QString bas) {
            if (m.sansActivite) return l.rentaMoisSansActivite();
            return mq == Marque::hautLocal ? haut : mq == Marque::basLocal ? bas : QString();
        };
        t.cellules = {{m.nom, Marque::aucune, {}},
                      {m.total, m.marqueTotal, bulle(m.marqueTotal, l.rentaTipCumulHaut(), l.rentaTipCumulBas())},
                      {m.moyenne, m.marqueMoyenne, bulle(m.marqueMoyenne, l.rentaTipMoyenneHaut(), l.rentaTipMoyenneBas())}};
        table.push_back(std::move(t));
    }
    return table;
}

}  // namespace

std::vector<LigneTable> lignesTableRenta(const std::vector<LigneRenta>& lignes, const AppLocalizations& l,
                                         const PolicesRenta& polices, const std::optional<BornesRenta>& globales,
                                         const std::optional<QString>& porteeLocale, const std::optional<QString>& porteeGlobale) {
    // Two passes are needed: a mark depends on the whole column, so the values of every row are
    // gathered before the first cell is made. `marques[i]` then belongs to `lignes[i]`, which
    // holds because a row without quotes still adds an entry, an empty one.
    std::vector<ValeursRenta> valeurs;
    valeurs.reserve(lignes.size());
    for (const LigneRenta& r : lignes) valeurs.push_back(valRenta(r));
    const auto marques = marquesRenta(valeurs, globales);
    const QFontMetrics fm(polices.corps);
    std::vector<LigneTable> table;
    table.reserve(lignes.size());
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const auto textes = textesRenta(lignes[i]);
        LigneTable t;
        t.style.police = polices.corps;
        t.style.policeDerniere = polices.derniere;
        t.style.hauteur = 30;
        t.cellules.reserve(kColonnesRenta);
        for (int c = 0; c < kColonnesRenta; ++c) {
            const Marque m = marques[i][std::size_t(c)];
            t.cellules.push_back({texteMarque(textes[std::size_t(c)], m), m, infobulleRenta(l, c, m, porteeLocale, porteeGlobale)});
        }
        // A label cut by the column shows whole in its tooltip.
        const QString& libelle = lignes[i].libelle;
        // The tooltip of a mark has priority over the label. The width is measured on the text
        // really shown, in the font of the row: a label drawn 180 pixels wide in the 140 of the
        // column gets itself as tooltip, one of exactly 140 does not. A blank label is skipped, as
        // its tooltip would show nothing.
        if (t.cellules[0].infobulle.isEmpty() && !libelle.trimmed().isEmpty() &&
            fm.horizontalAdvance(t.cellules[0].texte) > kLargeurLibelle)
            t.cellules[0].infobulle = libelle;
        table.push_back(std::move(t));
    }
    return table;
}

// Runs on the background thread, so it takes the catalogue and the fonts as arguments rather than
// asking the application for them, and it creates no widget.
CartesRenta preparerCartesRenta(TablesRenta tables, const AppLocalizations& l, const PolicesRenta& polices) {
    CartesRenta c;
    c.langue = l.localeName();
    const auto titres = titresRenta(l);
    for (int col = 0; col < kColonnesRenta; ++col) c.entetes.push_back({titres[std::size_t(col)], std::nullopt, col != 0});
    c.tranches = lignesTableRenta(tables.tranches, l, polices);
    c.actes = lignesTableRenta(tables.actes, l, polices);
    c.ages = lignesTableRenta(tables.ages, l, polices);
    c.chronophages = lignesTableRenta(tables.chronophages, l, polices);
    // Without both a window and months, the headers, the period text and the rows stay empty
    // together; `carteMoisRentables` then shows a message in place of the table.
    if (tables.fenetre && !tables.moisRentables.empty()) {
        c.entetesMoisRentables = {{l.colMois(), std::nullopt, false}, {l.colCumul(), l.aideColCumul()}, {l.colMoyenneAn(), l.aideColMoyenneMois()}};
        c.fenetreMois = l.rentaPeriodeDu(formaterDate(tables.fenetre->debut), formaterDate(tables.fenetre->fin));
        c.moisRentables = lignesMoisRentablesTable(tables.moisRentables, l, polices.corps);
    }
    if (!tables.mois.empty()) {
        // The bounds are computed once over all the years and given to each yearly table, which
        // lets a cell stand out against the other years as well as within its own. `c.annees`
        // follows the order of `tables.mois`: with 2022 then 2023, `c.annees[1]` holds the rows of
        // 2023, and `carteRentaMois` relies on that shared index.
        const BornesRenta bornes = bornesGlobales(tables.mois);
        const QString globale = l.tipToutesAnnees();
        c.annees.reserve(tables.mois.size());
        for (const AnneeRenta& a : tables.mois) c.annees.push_back(lignesTableRenta(a.mois, l, polices, bornes, l.tipPourAnnee(a.annee), globale));
    }
    // Must stay last: everything above reads `tables`, which is emptied by the move.
    c.tables = std::move(tables);
    return c;
}

// --- Fold-out year ---------------------------------------------------------------------------------

AnneePliante::AnneePliante(int annee, std::function<QWidget*()> contenu, bool ouvert, QWidget* parent)
    : QWidget(parent), annee_(annee), ouvert_(ouvert), fabrique_(std::move(contenu)) {
    setObjectName(QStringLiteral("anneePliante"));
    const SchemaCouleurs& s = schema();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 4, 0, 4);
    v->setSpacing(4);
    titre_ = new QWidget(this);
    titre_->setObjectName(QStringLiteral("ligneTitreAnnee"));
    titre_->setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(titre_);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(6);
    h->addWidget(texte(QString::number(annee), police(14, 600), s.surSurface, titre_));
    chevron_ = new QLabel(titre_);
    chevron_->setFixedSize(20, 20);
    h->addWidget(chevron_);
    h->addStretch(1);
    titre_->installEventFilter(this);
    // A keyboard user opens it too: a Tab stop, Space or Enter as a click.
    titre_->setAccessibleName(QString::number(annee));
    ajouterAnneauFocus(titre_);
    titre_->setFocusPolicy(Qt::StrongFocus);
    definirDeplie(titre_, ouvert_);
    // The title goes into the layout before the content, because `montrerContenu` appends to the
    // same layout; the other order would put an open table above its year. For a section that
    // starts open, the factory already runs here, inside the constructor.
    v->addWidget(titre_);
    montrerContenu();
    // The starting angle is set directly: the chevron turns on a toggle, not when the section is
    // created.
    angle_ = ouvert_ ? 180 : 0;
    chevron_->setPixmap(pixmapIcone(QStringLiteral("chevron_bas"), 20, s.surSurfaceVariante).transformed(QTransform().rotate(angle_)));
}

void AnneePliante::montrerContenu() {
    // The factory runs at most once, at the first opening, and closing merely hides the row.
    // Reopening is therefore immediate, but new rows must reach a table already made through
    // `remplacerContenu`, since replacing the factory alone would not change it.
    if (ouvert_ && !contenu_) {
        contenu_ = fabrique_();
        rangee_ = aGauche(contenu_);
        layout()->addWidget(rangee_);
    }
    if (rangee_) rangee_->setVisible(ouvert_);
}

void AnneePliante::basculer() {
    // The state changes first because the accessibility flag, the content and the end angle are
    // all read from it. The signal comes last, once the section is in its new state.
    ouvert_ = !ouvert_;
    definirDeplie(titre_, ouvert_);
    montrerContenu();
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(150);
    // The turn starts from the angle now drawn. Both ends are floating-point values because the
    // animation interpolates between two values of one type.
    animation->setStartValue(angle_);
    animation->setEndValue(ouvert_ ? 180.0 : 0.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        angle_ = v.toReal();
        chevron_->setPixmap(pixmapIcone(QStringLiteral("chevron_bas"), 20, schema().surSurfaceVariante)
                                .transformed(QTransform().rotate(angle_), Qt::SmoothTransformation));
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    emit bascule(ouvert_);
}

// Covers both cases: a section never opened will build its table from the new factory, and one
// already built is updated at once. `actualiser` is called before this method returns and is not
// kept, so it may refer to the caller's local data; `contenu` is kept and may not.
void AnneePliante::remplacerContenu(std::function<QWidget*()> contenu, const std::function<void(QWidget*)>& actualiser) {
    fabrique_ = std::move(contenu);
    if (contenu_) actualiser(contenu_);
}

bool AnneePliante::eventFilter(QObject* objet, QEvent* e) {
    // The title is a plain widget without a click signal, so its events are filtered here. The
    // toggle waits for the release of the left button within the title: pressing, then sliding out
    // before letting go, cancels the click.
    if (objet == titre_ && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && titre_->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        basculer();
        return true;
    }
    if (objet == titre_ && e->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(e)->key();
        if (touche == Qt::Key_Space || touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            basculer();
            return true;
        }
    }
    return QWidget::eventFilter(objet, e);
}

// --- Screen -----------------------------------------------------------------------------------------

VueRentabilite::VueRentabilite(BaseDeDonnees& base, QWidget* parent)
    : QWidget(parent), base_(base), horloge_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("vueRentabilite"));
    const SchemaCouleurs& s = schema();
    QWidget* page = nullptr;
    cadre_ = cadreDefilant(this, QStringLiteral("defilementRenta"), page);
    colonne_ = new QVBoxLayout(page);
    colonne_->setContentsMargins(16, 16, 16, 16);
    colonne_->setSpacing(12);

    filtre_ = new FiltrePeriode(page);
    // The filter asks through `this` each time instead of receiving a copy of the clock, so a
    // clock set later by `definirHorloge` reaches it as well.
    filtre_->definirHorloge([this] { return horloge_(); });
    connect(filtre_, &FiltrePeriode::change, this, [this] { reconstruire(); });
    colonne_->addWidget(filtre_);

    auto* choix = new QWidget(page);
    choix->setObjectName(QStringLiteral("choixTableaux"));
    auto* vc = new QVBoxLayout(choix);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->setSpacing(4);
    legendeChoix_ = texte(QString(), police(12, 600), s.surSurface, choix);
    vc->addWidget(legendeChoix_);
    auto* rangee = new QWidget(choix);
    auto* flux = new DispositionFlux(rangee, 16, 4);
    flux->definirCentrageVertical(true);
    for (TableauRenta t : valeursTableauRenta) {
        auto* c = new QCheckBox(rangee);
        c->setObjectName(QStringLiteral("case_") + nomDe(t));
        c->setCursor(Qt::PointingHandCursor);
        flux->addWidget(c);
        cases_[std::size_t(positionDe(t))] = c;
        // A box only writes the setting. The cards change in answer to the settings signal
        // connected below, so a change made elsewhere follows the same path.
        connect(c, &QCheckBox::toggled, this, [t](bool coche) { reglages().definirTableauRentaVisible(t, coche); });
    }
    vc->addWidget(rangee);
    colonne_->addWidget(choix);

    note_ = texte(QString(), styles::corpsPetit(), s.contour, page, true);
    colonne_->addWidget(note_);
    colonne_->addStretch(1);
    cadre_->afficherProgression();

    // A delivery does not renew "now", so it needs a value before the first one arrives.
    // `retraduire` and `actualiserCases` go through the boxes, the legend and the note, and so
    // must follow their creation.
    maintenant_ = horloge_();
    retraduire();
    actualiserCases();
    // The fixed labels change at once, but the texts of the tables are part of the computed rows,
    // which is why a change of language needs a new computation.
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] {
        retraduire();
        reconstruire();
    });
    connect(&reglages(), &Reglages::tableauxRentaMasquesChange, this, [this] {
        actualiserCases();
        // The tables are those already computed: only the cards change.
        if (isVisible() && cadre_->etat() == CadreEcranListe::Etat::contenu) construireCartes();
        else aJour_ = false;
    });
    echec_ = new EchecLecture(this);
    echec_->suivre<ListePartagee<LigneDevis>>(abonnement_, [this](auto rappel) {
        return base_.observerDevisAvecPatient(this, std::move(rappel));
    }, [this](const Resultat<ListePartagee<LigneDevis>>& r) {
        // Only the latest delivery is kept: several arriving while the screen is hidden cost a
        // single computation, when it is shown.
        livraison_ = r.valeur();
        aJour_ = false;
        if (isVisible()) calculer();
    });
}

void VueRentabilite::definirHorloge(std::function<QDateTime()> horloge) {
    horloge_ = std::move(horloge);
    reconstruire();
}

QWidget* VueRentabilite::carte(TableauRenta t) const { return parTableau_.value(t, nullptr); }

QList<AnneePliante*> VueRentabilite::anneesPliantes() const {
    QWidget* c = carte(TableauRenta::mois);
    return c ? c->findChildren<AnneePliante*>() : QList<AnneePliante*>();
}

void VueRentabilite::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Showing the screen again with nothing new computes nothing, and before the first delivery
    // there is nothing to compute from.
    if (!aJour_ && livraison_) calculer();
}

void VueRentabilite::retraduire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre_->definirTitre(l.rentabilite());
    legendeChoix_->setText(l.rentaAfficherTableaux());
    // In the order of the table positions, the index that `positionDe` gives into `cases_`; an
    // order that differs would put a text on the box of another table.
    const std::array<QString, 6> libelles = {l.rentaCaseAnalyseMois(), l.rentaCaseMontant(), l.rentaCaseActe(),
                                             l.rentaCaseAge(),         l.rentaCaseTempsActe(), l.rentaCaseMois()};
    for (std::size_t i = 0; i < cases_.size(); ++i) cases_[i]->setText(texteBouton(libelles[i]));
    note_->setText(l.rentaNote());
}

void VueRentabilite::actualiserCases() {
    const QList<TableauRenta>& masques = reglages().tableauxRentaMasques();
    for (TableauRenta t : valeursTableauRenta) {
        QCheckBox* c = cases_[std::size_t(positionDe(t))];
        // Without the blocker, setting a box from the settings would emit `toggled` and write the
        // settings back while they are being read.
        const QSignalBlocker bloque(c);
        c->setChecked(!masques.contains(t));
    }
}

void VueRentabilite::reconstruire() {
    maintenant_ = horloge_();
    aJour_ = false;
    if (livraison_ && isVisible()) calculer();
}

void VueRentabilite::calculer() {
    // Callers make sure that `livraison_` holds a value before coming here. The flag is raised
    // when the request is made, so a change that arrives during the computation can lower it
    // again.
    aJour_ = true;
    const AppLocalizations l = catalogueActif().catalogue();
    const Intervalle intervalle = intervallePeriode(filtre_->etat(), maintenant_);
    const QStringList ages = {l.trancheAgeMoins30(), l.trancheAge3050(), l.trancheAge5070(), l.trancheAgePlus70()};
    calcul_->demander(
        [lignes = *livraison_, intervalle, maintenant = maintenant_, ages, l, polices = PolicesRenta{styles::corpsPetit(), police(12, 600)},
         courantes = courantes_] {
            return preparerCartesRenta(courantes->tables(lignes, intervalle, maintenant, ages, l.ageInconnu(), l.localeName()), l,
                                       polices);
        },
        [this](CartesRenta c) {
            cartesPretes_ = std::move(c);
            construireCartes();
        });
}

// Describes what cannot be changed in place. If the acts go from 0 rows to 3, `remplis` changes
// and the cards are laid out again, because a label has to become a table; from 3 rows to 5 the
// shape is equal and the table just receives its rows. The language comes from the computed texts,
// not from the active catalogue, which may have changed since.
VueRentabilite::Forme VueRentabilite::formeDe(const QList<TableauRenta>& visibles) const {
    const CartesRenta& c = cartesPretes_;
    Forme f;
    f.visibles = visibles;
    f.langue = c.langue;
    f.remplis[std::size_t(positionDe(TableauRenta::analyseMois))] = !c.moisRentables.empty();
    f.remplis[std::size_t(positionDe(TableauRenta::montant))] = !c.tranches.empty();
    f.remplis[std::size_t(positionDe(TableauRenta::acte))] = !c.actes.empty();
    f.remplis[std::size_t(positionDe(TableauRenta::age))] = !c.ages.empty();
    f.remplis[std::size_t(positionDe(TableauRenta::tempsActe))] = !c.chronophages.empty();
    f.remplis[std::size_t(positionDe(TableauRenta::mois))] = !c.annees.empty();
    for (const AnneeRenta& a : c.tables.mois) f.annees.append(a.annee);
    return f;
}

void VueRentabilite::construireCartes() {
    const AppLocalizations& l = catalogueActif().catalogue();
    const QList<TableauRenta> visibles = tableauxVisibles(reglages().tableauxRentaMasques());
    Forme forme = formeDe(visibles);
    if (cartes_ && forme_ == forme) {
        actualiserCartes();
        cadre_->afficherContenu();
        return;
    }
    forme_ = std::move(forme);
    if (cartes_) {
        colonne_->removeWidget(cartes_);
        delete cartes_;
    }
    // Deleting `cartes_` destroyed the widgets these members point to, so they are all emptied
    // before any new card is made; the card methods fill `fenetreMois_` and `annees_` again.
    parTableau_.clear();
    tables_.clear();
    fenetreMois_ = nullptr;
    annees_.clear();
    cartes_ = new QWidget;
    cartes_->setObjectName(QStringLiteral("cartesRenta"));
    auto* v = new QVBoxLayout(cartes_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    // Hiding the monthly recap forgets which years were open; when it comes back, each year takes
    // its default state.
    if (!visibles.contains(TableauRenta::mois)) ouvertes_.clear();
    const CartesRenta& cr = cartesPretes_;
    for (TableauRenta t : visibles) {
        QWidget* c = nullptr;
        switch (t) {
        case TableauRenta::analyseMois: c = carteMoisRentables(); break;
        case TableauRenta::montant: c = carteGroupes(l.titreRentaTranche(), cr.tranches); break;
        case TableauRenta::acte: c = carteGroupes(l.titreRentaActe(), cr.actes); break;
        case TableauRenta::age: c = carteGroupes(l.titreRentaAge(), cr.ages); break;
        case TableauRenta::tempsActe: c = carteGroupes(l.titreRentaChrono(), cr.chronophages); break;
        case TableauRenta::mois: c = carteRentaMois(); break;
        }
        c->setProperty("tableau", nomDe(t));
        parTableau_.insert(t, c);
        // The monthly recap is left out because the search would return the table of one open
        // year; its years are updated through `annees_`. A card with a "No data" label has no
        // table and gets no entry.
        if (auto* table = c->findChild<TableChiffres*>(); table && t != TableauRenta::mois) tables_.insert(t, table);
        v->addWidget(aGauche(c));
    }
    // Before the stretch at the end of the page.
    colonne_->insertWidget(colonne_->count() - 1, cartes_);
    cadre_->afficherContenu();
}

void VueRentabilite::actualiserCartes() {
    const CartesRenta& c = cartesPretes_;
    const std::pair<TableauRenta, const std::vector<LigneTable>*> groupes[] = {{TableauRenta::analyseMois, &c.moisRentables},
                                                                               {TableauRenta::montant, &c.tranches},
                                                                               {TableauRenta::acte, &c.actes},
                                                                               {TableauRenta::age, &c.ages},
                                                                               {TableauRenta::tempsActe, &c.chronophages}};
    // A hidden or empty table has no entry in `tables_` and is skipped.
    for (const auto& [t, lignes] : groupes)
        if (TableChiffres* table = tables_.value(t, nullptr)) table->definirLignes(*lignes);
    if (fenetreMois_) fenetreMois_->setText(c.fenetreMois);
    // An equal shape means the same years in the same order, so the index pairs each section with
    // its rows. When the recap is hidden `annees_` is empty, although the rows were computed, and
    // the loop does nothing.
    for (qsizetype i = 0; i < annees_.size() && std::size_t(i) < c.annees.size(); ++i) {
        const std::vector<LigneTable>& lignes = c.annees[std::size_t(i)];
        annees_[i]->remplacerContenu(
            [entetes = c.entetes, lignes] { return tableRenta(entetes, lignes, AppLocalizations::actif().colMois()); },
            [&lignes](QWidget* w) {
                if (auto* table = qobject_cast<TableChiffres*>(w)) table->definirLignes(lignes);
            });
    }
}

QWidget* VueRentabilite::carteGroupes(const QString& titre, const std::vector<LigneTable>& lignes) {
    // The title also serves as the name of the first column for a screen reader.
    return carteTableau(titre, tableRenta(cartesPretes_.entetes, lignes, titre));
}

QWidget* VueRentabilite::carteMoisRentables() {
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    const CartesRenta& c = cartesPretes_;
    // `fenetreMois_` stays null in this case, which `actualiserCartes` checks before writing the
    // period.
    if (c.moisRentables.empty()) {
        QLabel* pas = texte(l.rentaPasAssezAnnees(), styles::corpsPetit(), s.surSurface, nullptr, true);
        pas->setMaximumWidth(largeurTableRenta());
        pas->setObjectName(QStringLiteral("rentaPasAssezAnnees"));
        return carteTableau(l.titreRentaMoisTop(), pas);
    }
    auto* contenu = new QWidget;
    auto* v = new QVBoxLayout(contenu);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    fenetreMois_ = texte(c.fenetreMois, styles::corpsPetit(), s.surSurfaceVariante, contenu);
    fenetreMois_->setObjectName(QStringLiteral("fenetreMois"));
    v->addWidget(fenetreMois_);
    v->addWidget(aGauche(tableRenta(c.entetesMoisRentables, c.moisRentables, kColonnesMoisRentables, QStringLiteral("tableMoisRentables"),
                                    QString(), contenu)));
    return carteTableau(l.titreRentaMoisTop(), contenu);
}

QWidget* VueRentabilite::carteRentaMois() {
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    const CartesRenta& c = cartesPretes_;
    const std::vector<AnneeRenta>& annees = c.tables.mois;
    if (annees.empty()) {
        ouvertes_.clear();
        return carteTableau(l.titreRentaMois(), pasDeDonnees(nullptr));
    }
    auto* contenu = new QWidget;
    auto* v = new QVBoxLayout(contenu);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QMap<int, bool> ouvertes;
    for (std::size_t i = 0; i < annees.size(); ++i) {
        const int annee = annees[i].annee;
        // A year keeps the state it had, and one not seen yet is open if it is the current year.
        // With "now" in 2024 and 2023 opened by hand, a new layout shows both open, while 2022
        // starts closed.
        const bool ouvert = ouvertes_.value(annee, annee == maintenant_.date().year());
        ouvertes.insert(annee, ouvert);
        auto* pliante = new AnneePliante(
            annee, [entetes = c.entetes, lignes = c.annees[i]] { return tableRenta(entetes, lignes, AppLocalizations::actif().colMois()); },
            ouvert, contenu);
        connect(pliante, &AnneePliante::bascule, this, [this, annee](bool o) { ouvertes_.insert(annee, o); });
        annees_.append(pliante);
        v->addWidget(pliante);
    }
    // Replaced after the loop, which still reads the old states. Years no longer in the recap drop
    // out, so one that returns later starts again from its default.
    ouvertes_ = ouvertes;
    v->addSpacing(8);
    for (const QString& n : {l.rentaMoisNote(), l.rentaMoisNote2()}) {
        QLabel* note = texte(n, styles::corpsPetit(), s.contour, contenu, true);
        note->setMaximumWidth(largeurTableRenta());
        v->addWidget(note);
    }
    QLabel* astuce = nullptr;
    // With a single year the range of all years is that of its own table, so the hint appears from
    // two years up, on the title line.
    if (annees.size() >= 2) {
        astuce = texte(l.rentaMoisAstuce(), styles::corpsPetit(), s.contour, nullptr);
        astuce->setObjectName(QStringLiteral("rentaMoisAstuce"));
    }
    return carteTableau(l.titreRentaMois(), contenu, astuce);
}
