/*
 * Lays out the recap table and keeps it in step with the live query and the language. A delivery
 * is stored and marked as not yet used; a visible screen computes at once, a hidden one in
 * showEvent. Both calculer and reconstruire go through agreger, which prepares the lines and the
 * table rows together, then hands them to montrer to put in place. aJour_ tells whether the latest
 * delivery and language have already been asked for, not whether they are on screen.
 */
#include "vues/recap/vue_recap.h"

#include "l10n/langue.h"
#include "vues/kit/attente.h"
#include "vues/kit/cartes.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/table_chiffres.h"
#include "vues/kit/theme.h"

#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QVBoxLayout>

// One entry per column, in the same order as entetesRecap and the cells of lignesTableRecap; the
// three lists must stay aligned.
std::vector<ColonneTable> colonnesRecap() {
    // Two blocks per line, each with 8 inside its edges and 8 between them: label to the pending
    // share, then the margin columns; the line's background breaks between the blocks.
    return {{8, 150},  {16, 88},          {16, 120}, {16, 120}, {16, 120}, {16, 92}, {16, 92},
            {24, 120, 0, 8, 8}, {16, 100, 8}};
}

std::vector<EnteteTable> entetesRecap(const AppLocalizations& l) {
    return {{QStringLiteral(" "), std::nullopt, false},
            {l.devis(), l.aideColDevis()},
            {l.colEmis(), l.aideColEmis()},
            {l.colFacture(), l.aideColFacture()},
            {l.colAttente(), l.aideColAttente()},
            {l.colPourcentage(), l.aideColPourcentage()},
            {l.colPctAttente(), l.aideColPctAttente()},
            {l.colMargeNette(), l.aideColMargeNette()},
            {l.rentaHeure(), l.aideColRentaHeure()}};
}

PolicesRecap PolicesRecap::duTheme() { return {police(12, 700), police(12, 700), police(12, 400)}; }

// Reads the fonts from the theme at the call, so it belongs on the interface thread; work done
// elsewhere uses the overload that receives them.
std::vector<LigneTable> lignesTableRecap(const AppLocalizations& l, const QString& locale, const std::vector<LigneRecap>& lignes) {
    return lignesTableRecap(l, locale, lignes, PolicesRecap::duTheme());
}

std::vector<LigneTable> lignesTableRecap(const AppLocalizations& l, const QString& locale, const std::vector<LigneRecap>& lignes,
                                         const PolicesRecap& polices) {
    const SchemaCouleurs& s = schema();
    const auto marques = colorationsRecap(lignes);
    std::vector<LigneTable> table;
    // One more than the lines, for the spacer that follows the grand total.
    table.reserve(lignes.size() + 1);
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const LigneRecap& ligne = lignes[i];
        const auto textes = textesRecap(ligne);
        LigneTable t;
        t.cellules.reserve(kColonnesRecap);
        // Column 0 has no mark, since colorationsRecap starts at column 1, so its tooltip is
        // empty.
        for (int c = 0; c < kColonnesRecap; ++c)
            t.cellules.push_back({texteMarque(textes[std::size_t(c)], marques[i][std::size_t(c)]), marques[i][std::size_t(c)],
                                  infobulleRecap(l, ligne, c, marques[i][std::size_t(c)])});
        switch (ligne.type) {
        case TypeLigneRecap::general:
            // Upper case follows the rules of the chosen language. Only the table's cell changes;
            // the line keeps its label as it was.
            t.cellules[0].texte = QLocale(locale).toUpper(ligne.libelle);
            t.style = {polices.general, QColor(0xFFFFFFFF), QColor(0xFF1E88E5), 0, false, 34, std::nullopt};
            break;
        case TypeLigneRecap::annee:
            t.style = {polices.annee, std::nullopt, s.conteneurSurfacePlusHaut, 0, true, 32, std::nullopt};
            break;
        case TypeLigneRecap::mois:
            t.style = {polices.mois, std::nullopt, std::nullopt, 12, false, 30, std::nullopt};
            break;
        }
        table.push_back(std::move(t));
        // 12 of space after the grand total.
        if (ligne.type == TypeLigneRecap::general) {
            // From here on the table's rows are one ahead of the lines: lignes[1], the first year,
            // is row 2 of the table.
            LigneTable espace;
            espace.style.hauteur = 12;
            table.push_back(std::move(espace));
        }
    }
    return table;
}

VueRecap::VueRecap(BaseDeDonnees& base, QWidget* parent) : QWidget(parent), base_(base) {
    setObjectName(QStringLiteral("vueRecap"));
    QWidget* contenu = nullptr;
    cadre_ = cadreDefilant(this, QStringLiteral("defilementRecap"), contenu);
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(16, 16, 16, 16);
    pile->setSpacing(0);
    table_ = new TableChiffres(colonnesRecap(), contenu);
    table_->setObjectName(QStringLiteral("tableRecap"));
    pile->addWidget(table_, 0, Qt::AlignLeft);
    pile->addSpacing(12);
    // Created empty, in the order in which retraduire fills them by index.
    for (int i = 0; i < 3; ++i) {
        QLabel* legende = etiquetteColoree(QString(), styles::corpsPetit(), schema().contour, contenu);
        pile->addWidget(legende);
        legendes_ << legende;
    }
    pile->addStretch(1);

    // The progress indicator stays until the first result reaches montrer. No delivery is stored
    // yet, so this call to retraduire only sets the title and the legends.
    cadre_->afficherProgression();
    retraduire();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { retraduire(); });
    echec_ = new EchecLecture(this);
    echec_->suivre<ListePartagee<LigneDevis>>(abonnement_, [this](auto rappel) {
        return base_.observerDevisAvecPatient(this, std::move(rappel));
    }, [this](const Resultat<ListePartagee<LigneDevis>>& r) {
        livraison_ = r.valeur();
        // Cleared before the visibility test, so that a hidden screen finds the work waiting when
        // it is shown. Several deliveries received while hidden cost one computation, on the last
        // of them.
        aJour_ = false;
        if (isVisible()) calculer();
    });
}

void VueRecap::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Showing the screen again with nothing new computes nothing.
    if (!aJour_ && livraison_) calculer();
}

void VueRecap::retraduire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre_->definirTitre(l.recapTitre());
    legendes_[0]->setText(l.recapLegendeAsterisque());
    legendes_[1]->setText(l.recapLegendeColonne());
    legendes_[2]->setText(l.recapLegendeMois());
    // The table holds translated texts too, so a hidden screen must redo its rows when it is next
    // shown.
    aJour_ = false;
    if (livraison_ && isVisible()) reconstruire();
}

void VueRecap::reconstruire() { agreger(false); }

void VueRecap::calculer() { agreger(true); }

void VueRecap::agreger(bool enArrierePlan) {
    if (!livraison_) return;
    // Set when the work is requested, not when it ends, so showing the screen in the meantime does
    // not request the same work twice.
    aJour_ = true;
    // After a delivery, off the interface thread, which only puts the changed cells in.
    calcul_->demander(enArrierePlan,
                      [l = AppLocalizations(catalogueActif().catalogue()), locale = catalogueActif().langue(),
                       lignes = *livraison_, courant = courant_, polices = PolicesRecap::duTheme()] {
                          // The catalogue, language, delivery and fonts were captured when the
                          // work was requested. courant is shared instead: it carries the running
                          // totals from one request to the next, and the capture keeps them alive
                          // for as long as the work needs them.
                          Preparation p;
                          p.lignes = construireRecap(l, locale, courant->agreger(lignes));
                          p.table = lignesTableRecap(l, locale, p.lignes, polices);
                          p.langue = locale;
                          return p;
                      },
                      [this](Preparation p) { montrer(std::move(p)); });
}

void VueRecap::montrer(Preparation p) {
    const AppLocalizations& l = catalogueActif().catalogue();
    lignes_ = std::move(p.lignes);
    if (lignes_.empty()) {
        table_->definir({}, {});
        // Forgetting the language makes the next non-empty result set the headers again.
        langueTable_.clear();
        cadre_->afficherMessage(l.graphVide());
        return;
    }
    // Same language and rows already in place: the headers stay and only the lines are handed
    // over. Otherwise the headers, which depend on the language, are set with them.
    if (langueTable_ == p.langue && !table_->modele()->lignes().empty()) {
        table_->definirLignes(std::move(p.table));
    } else {
        table_->modele()->definirNomLignes(l.colMois());
        table_->definir(entetesRecap(l), std::move(p.table));
        langueTable_ = p.langue;
    }
    // Takes over from the progress indicator or from the empty message of an earlier result.
    cadre_->afficherContenu();
}
