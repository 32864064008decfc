#include "vues/rentabilite/vue_rentabilite.h"

#include "l10n/langue.h"
#include "services/format.h"
#include "services/reglages.h"
#include "vues/kit/cartes.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/filtre_periode.h"
#include "vues/kit/icones.h"
#include "vues/kit/liste_devis_commun.h"
#include "vues/kit/table_chiffres.h"
#include "vues/kit/theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTransform>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

constexpr int kLargeurLibelle = 140;

// `w` at the left of a row, at its own width when there is room: a box layout gives a wrapping
// label the height it needs at the width it really gets, which an aligned item does not.
QWidget* aGauche(QWidget* w) {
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
    auto* v = static_cast<QVBoxLayout*>(c->layout());
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(12);
    QLabel* t = texte(titre, styles::titreMoyen(), s.surSurface, c);
    t->setObjectName(QStringLiteral("titreCarte"));
    t->setWordWrap(false);
    ligne->addWidget(t, 0, Qt::AlignBottom);
    if (suffixe) ligne->addWidget(suffixe, 1, Qt::AlignBottom);
    else ligne->addStretch(1);
    v->addLayout(ligne);
    v->addSpacing(8);
    v->addWidget(aGauche(contenu));
    return c;
}

std::vector<ColonneTable> colonnesRenta() {
    return {{0, kLargeurLibelle}, {16, 88}, {16, 70}, {16, 110}, {16, 100}, {16, 110}, {16, 100}};
}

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

}  // namespace

QWidget* tableauLignes(const std::vector<LigneRenta>& lignes, const std::optional<BornesRenta>& globales,
                       const std::optional<QString>& porteeLocale, const std::optional<QString>& porteeGlobale,
                       QWidget* parent) {
    if (lignes.empty()) return pasDeDonnees(parent);
    const AppLocalizations& l = catalogueActif().catalogue();
    std::vector<ValeursRenta> valeurs;
    valeurs.reserve(lignes.size());
    for (const LigneRenta& r : lignes) valeurs.push_back(valRenta(r));
    const auto marques = marquesRenta(valeurs, globales);
    const QFontMetrics fm(styles::corpsPetit());
    std::vector<LigneTable> table;
    table.reserve(lignes.size());
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const auto textes = textesRenta(lignes[i]);
        LigneTable t;
        t.style.police = styles::corpsPetit();
        t.style.policeDerniere = police(12, 600);
        t.style.hauteur = 30;
        for (int c = 0; c < kColonnesRenta; ++c) {
            const Marque m = marques[i][std::size_t(c)];
            t.cellules.push_back({texteMarque(textes[std::size_t(c)], m), m, infobulleRenta(l, c, m, porteeLocale, porteeGlobale)});
        }
        // A label cut by the column shows whole in its tooltip.
        const QString& libelle = lignes[i].libelle;
        if (t.cellules[0].infobulle.isEmpty() && !libelle.trimmed().isEmpty() &&
            fm.horizontalAdvance(t.cellules[0].texte) > kLargeurLibelle)
            t.cellules[0].infobulle = libelle;
        table.push_back(std::move(t));
    }
    std::vector<EnteteTable> entetes;
    const auto titres = titresRenta(l);
    for (int c = 0; c < kColonnesRenta; ++c) entetes.push_back({titres[std::size_t(c)], std::nullopt, c != 0});
    auto* vue = new TableChiffres(colonnesRenta(), parent);
    vue->setObjectName(QStringLiteral("tableRenta"));
    vue->definirFond(schema().conteneurSurfaceBas);
    vue->definir(std::move(entetes), std::move(table));
    return vue;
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
    v->addWidget(titre_);
    montrerContenu();
    angle_ = ouvert_ ? 180 : 0;
    chevron_->setPixmap(pixmapIcone(QStringLiteral("chevron_bas"), 20, s.surSurfaceVariante).transformed(QTransform().rotate(angle_)));
}

void AnneePliante::montrerContenu() {
    if (ouvert_ && !contenu_) {
        contenu_ = fabrique_();
        rangee_ = aGauche(contenu_);
        layout()->addWidget(rangee_);
    }
    if (rangee_) rangee_->setVisible(ouvert_);
}

void AnneePliante::basculer() {
    ouvert_ = !ouvert_;
    montrerContenu();
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(150);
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

bool AnneePliante::eventFilter(QObject* objet, QEvent* e) {
    if (objet == titre_ && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && titre_->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        basculer();
        return true;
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
        connect(c, &QCheckBox::toggled, this, [t](bool coche) { reglages().definirTableauRentaVisible(t, coche); });
    }
    vc->addWidget(rangee);
    colonne_->addWidget(choix);

    note_ = texte(QString(), styles::corpsPetit(), s.contour, page, true);
    colonne_->addWidget(note_);
    colonne_->addStretch(1);
    cadre_->afficherProgression();

    maintenant_ = horloge_();
    retraduire();
    actualiserCases();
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
    abonnement_ = base_.observerTousLesDevis(this, [this](const Resultat<ListePartagee<LigneDevis>>& r) {
        if (!r.ok()) return;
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
    if (!aJour_ && livraison_) calculer();
}

void VueRentabilite::retraduire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre_->definirTitre(l.rentabilite());
    legendeChoix_->setText(l.rentaAfficherTableaux());
    const std::array<QString, 6> libelles = {l.rentaCaseAnalyseMois(), l.rentaCaseMontant(), l.rentaCaseActe(),
                                             l.rentaCaseAge(),         l.rentaCaseTempsActe(), l.rentaCaseMois()};
    for (std::size_t i = 0; i < cases_.size(); ++i) cases_[i]->setText(texteBouton(libelles[i]));
    note_->setText(l.rentaNote());
}

void VueRentabilite::actualiserCases() {
    const QList<TableauRenta>& masques = reglages().tableauxRentaMasques();
    for (TableauRenta t : valeursTableauRenta) {
        QCheckBox* c = cases_[std::size_t(positionDe(t))];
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
    aJour_ = true;
    const AppLocalizations& l = catalogueActif().catalogue();
    const Intervalle intervalle = intervallePeriode(filtre_->etat(), maintenant_);
    const QStringList ages = {l.trancheAgeMoins30(), l.trancheAge3050(), l.trancheAge5070(), l.trancheAgePlus70()};
    calcul_->demander(
        [lignes = *livraison_, intervalle, maintenant = maintenant_, ages, inconnu = l.ageInconnu(),
         locale = catalogueActif().langue()] { return tablesRenta(lignes, intervalle, maintenant, ages, inconnu, locale); },
        [this](TablesRenta t) {
            tableaux_ = std::move(t);
            construireCartes();
        });
}

void VueRentabilite::construireCartes() {
    const AppLocalizations& l = catalogueActif().catalogue();
    if (cartes_) {
        colonne_->removeWidget(cartes_);
        delete cartes_;
    }
    parTableau_.clear();
    cartes_ = new QWidget;
    cartes_->setObjectName(QStringLiteral("cartesRenta"));
    auto* v = new QVBoxLayout(cartes_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    const QList<TableauRenta> visibles = tableauxVisibles(reglages().tableauxRentaMasques());
    if (!visibles.contains(TableauRenta::mois)) ouvertes_.clear();
    for (TableauRenta t : visibles) {
        QWidget* c = nullptr;
        switch (t) {
        case TableauRenta::analyseMois: c = carteMoisRentables(); break;
        case TableauRenta::montant: c = carteGroupes(l.titreRentaTranche(), tableaux_.tranches); break;
        case TableauRenta::acte: c = carteGroupes(l.titreRentaActe(), tableaux_.actes); break;
        case TableauRenta::age: c = carteGroupes(l.titreRentaAge(), tableaux_.ages); break;
        case TableauRenta::tempsActe: c = carteGroupes(l.titreRentaChrono(), tableaux_.chronophages); break;
        case TableauRenta::mois: c = carteRentaMois(); break;
        }
        c->setProperty("tableau", nomDe(t));
        parTableau_.insert(t, c);
        v->addWidget(aGauche(c));
    }
    // Before the stretch at the end of the page.
    colonne_->insertWidget(colonne_->count() - 1, cartes_);
    cadre_->afficherContenu();
}

QWidget* VueRentabilite::carteGroupes(const QString& titre, const std::vector<LigneRenta>& lignes) {
    return carteTableau(titre, tableauLignes(lignes));
}

QWidget* VueRentabilite::carteMoisRentables() {
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    const std::optional<FenetreAnnees>& fenetre = tableaux_.fenetre;
    const std::vector<StatMoisCalendaire>& stats = tableaux_.moisRentables;
    if (!fenetre || stats.empty()) {
        QLabel* pas = texte(l.rentaPasAssezAnnees(), styles::corpsPetit(), s.surSurface, nullptr, true);
        pas->setMaximumWidth(largeurTableRenta());
        pas->setObjectName(QStringLiteral("rentaPasAssezAnnees"));
        return carteTableau(l.titreRentaMoisTop(), pas);
    }
    auto* contenu = new QWidget;
    auto* v = new QVBoxLayout(contenu);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    QLabel* du = texte(l.rentaPeriodeDu(formaterDate(fenetre->debut), formaterDate(fenetre->fin)), styles::corpsPetit(),
                       s.surSurfaceVariante, contenu);
    du->setObjectName(QStringLiteral("fenetreMois"));
    v->addWidget(du);
    std::vector<LigneTable> table;
    for (const LigneMoisRentable& m : lignesMoisRentables(stats, catalogueActif().langue())) {
        LigneTable t;
        t.style.police = styles::corpsPetit();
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
    auto* vue = new TableChiffres({{0, 110}, {16, 140}, {16, 140}}, contenu);
    vue->setObjectName(QStringLiteral("tableMoisRentables"));
    vue->definirFond(s.conteneurSurfaceBas);
    vue->definir({{l.colMois(), std::nullopt, false}, {l.colCumul(), l.aideColCumul()}, {l.colMoyenneAn(), l.aideColMoyenneMois()}},
                 std::move(table));
    v->addWidget(aGauche(vue));
    return carteTableau(l.titreRentaMoisTop(), contenu);
}

QWidget* VueRentabilite::carteRentaMois() {
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    const std::vector<AnneeRenta>& annees = tableaux_.mois;
    if (annees.empty()) {
        ouvertes_.clear();
        return carteTableau(l.titreRentaMois(), pasDeDonnees(nullptr));
    }
    const BornesRenta bornes = bornesGlobales(annees);
    auto* contenu = new QWidget;
    auto* v = new QVBoxLayout(contenu);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QMap<int, bool> ouvertes;
    for (const AnneeRenta& a : annees) {
        const bool ouvert = ouvertes_.value(a.annee, a.annee == maintenant_.date().year());
        ouvertes.insert(a.annee, ouvert);
        auto* pliante = new AnneePliante(
            a.annee, [mois = a.mois, bornes, locale = l.tipPourAnnee(a.annee), globale = l.tipToutesAnnees()] {
                return tableauLignes(mois, bornes, locale, globale);
            },
            ouvert, contenu);
        const int annee = a.annee;
        connect(pliante, &AnneePliante::bascule, this, [this, annee](bool o) { ouvertes_.insert(annee, o); });
        v->addWidget(pliante);
    }
    ouvertes_ = ouvertes;
    v->addSpacing(8);
    for (const QString& n : {l.rentaMoisNote(), l.rentaMoisNote2()}) {
        QLabel* note = texte(n, styles::corpsPetit(), s.contour, contenu, true);
        note->setMaximumWidth(largeurTableRenta());
        v->addWidget(note);
    }
    QLabel* astuce = nullptr;
    if (annees.size() >= 2) {
        astuce = texte(l.rentaMoisAstuce(), styles::corpsPetit(), s.contour, nullptr);
        astuce->setObjectName(QStringLiteral("rentaMoisAstuce"));
    }
    return carteTableau(l.titreRentaMois(), contenu, astuce);
}
