/*
 * Shows the advice computed from the quote lines over a window of 1, 3 or 12 months. A delivery
 * from the database, a new window, another language or another clock marks the figures out of
 * date; they are computed again at once if the screen is visible, otherwise when it is next shown.
 * The computation hands its result to montrer, which rewrites the existing labels when the new
 * content has the same shape and builds a new body when it does not. That shortcut needs textesDe,
 * formeDe and creerCorps to walk the content in the same order and under the same conditions.
 */
#include "vues/conseils/vue_conseils.h"

#include "l10n/langue.h"
#include "services/format.h"
#include "vues/kit/attente.h"
#include "vues/kit/cartes.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/icones.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/puces.h"
#include "vues/kit/theme.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kLargeurColonne = 760;
constexpr QRgb kVert = 0xFF388E3C;
constexpr QRgb kRouge = 0xFFD32F2F;
constexpr QRgb kOrange = 0xFFEF6C00;

QLabel* icone(const QString& nom, int taille, const QColor& couleur, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(pixmapIcone(nom, taille, couleur));
    l->setFixedSize(taille, taille);
    return l;
}

QLabel* texte(const QString& t, const QFont& f, const QColor& couleur, QWidget* parent, bool retour = true) {
    return etiquetteColoree(t, f, couleur, parent, retour);
}

// A generated sentence whose lines are `interligne` times its type size apart. QLabel sets plain
// text as its font does: the sentence goes escaped into a block of that line height, and stays
// whole in the accessible name. The block keeps its white space as it is (pre-wrap): the HTML
// reader would otherwise turn the amounts' narrow no-break spaces into ordinary ones, where a line
// may break inside a figure.
void ecrirePhrase(QLabel* l, const QString& t, double interligne) {
    // The line height is in whole pixels, from the font the label has now: 16 px type at 1.4 gives
    // 22.4, so 22px. The sentence is appended after arg() has run, so a "%1" inside it stays as
    // written.
    l->setText(QStringLiteral("<div style=\"line-height:%1px; white-space:pre-wrap\">").arg(qRound(interligne * QFontInfo(l->font()).pixelSize())) +
               t.toHtmlEscaped() + QStringLiteral("</div>"));
    l->setAccessibleName(t);
}

QLabel* phrase(const QString& t, const QFont& f, double interligne, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    // Set before ecrirePhrase, which reads the label's font to work out the line height.
    l->setFont(f);
    ecrirePhrase(l, t, interligne);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    colorerTexte(l, schema().surSurface);
    return l;
}

QFrame* carte(QWidget* parent) { return carteSurface(QStringLiteral("carteConseil"), 14, parent); }

// Hands the text label back through `texteLigne`, which must not be null, so that the caller can
// register it for later updates in place.
QWidget* ligneConseil(const Conseil& c, QWidget* parent, QLabel** texteLigne) {
    auto* ligne = new QWidget(parent);
    ligne->setObjectName(QStringLiteral("ligneConseil"));
    ligne->setProperty("ton", int(c.ton));
    auto* h = new QHBoxLayout(ligne);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(10);
    switch (c.ton) {
    case TonConseil::positif: h->addWidget(icone(QStringLiteral("coche_cercle"), 18, QColor::fromRgba(kVert), ligne), 0, Qt::AlignTop); break;
    case TonConseil::attention: h->addWidget(icone(QStringLiteral("avertissement"), 18, QColor::fromRgba(kOrange), ligne), 0, Qt::AlignTop); break;
    case TonConseil::info: h->addWidget(icone(QStringLiteral("info"), 18, schema().primaire, ligne), 0, Qt::AlignTop); break;
    }
    // The same 1.35 is recorded by ajouterLigne in creerCorps; if the two differed, a sentence
    // rewritten in place would change its line spacing.
    QLabel* t = phrase(c.texte, styles::corps(), 1.35, ligne);
    t->setObjectName(QStringLiteral("texteConseil"));
    h->addWidget(t, 1);
    *texteLigne = t;
    return ligne;
}

QLabel* titreCarte(const QString& titre, QWidget* parent) {
    QLabel* t = texte(titre, police(14, 600), schema().surSurface, parent);
    t->setObjectName(QStringLiteral("titreCarte"));
    return t;
}

// Appends the value labels to `textes` in the order of `valeurs`, without the legend or the
// arrows, since textesDe lists the values alone.
QWidget* serie(const QList<ValeurPeriode>& valeurs, QWidget* parent, QList<QLabel*>& textes) {
    const SchemaCouleurs& s = schema();
    auto* bloc = new QWidget(parent);
    bloc->setObjectName(QStringLiteral("serie"));
    auto* v = new QVBoxLayout(bloc);
    // The left margin of 28 is the 18 of a line's icon plus the 10 of spacing after it, so the
    // series starts under the advice text.
    v->setContentsMargins(28, 10, 0, 0);
    v->setSpacing(4);
    v->addWidget(texte(catalogueActif().catalogue().evolSerieLegende(), styles::corpsPetit(), s.contour, bloc));
    auto* rangee = new QWidget(bloc);
    auto* flux = new DispositionFlux(rangee, 6, 4);
    flux->definirCentrageVertical(true);
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
        // An arrow goes before each value but the first: three values get two arrows.
        if (i > 0) flux->addWidget(icone(QStringLiteral("chevron_droite"), 16, s.contour, rangee));
        const ValeurPeriode& p = valeurs.at(i);
        // The sign of `sens` picks the colour: green above zero, red below, the ordinary text
        // colour at zero. Values with a direction are also set bolder.
        const QColor couleur = p.sens > 0 ? QColor::fromRgba(kVert) : p.sens < 0 ? QColor::fromRgba(kRouge) : s.surSurface;
        QLabel* l = texte(p.texte, police(14, p.sens != 0 ? 700 : 500), couleur, rangee, false);
        l->setObjectName(QStringLiteral("valeurSerie"));
        flux->addWidget(l);
        textes.append(l);
    }
    v->addWidget(rangee);
    return bloc;
}

}  // namespace

VueConseils::VueConseils(BaseDeDonnees& base, QWidget* parent)
    : QWidget(parent), base_(base), horloge_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("vueConseils"));
    const SchemaCouleurs& s = schema();
    QWidget* page = nullptr;
    cadre_ = cadreDefilant(this, QStringLiteral("defilementConseils"), page);
    auto* marges = new QVBoxLayout(page);
    marges->setContentsMargins(16, 16, 16, 16);
    auto* colonne = new QWidget(page);
    colonne->setObjectName(QStringLiteral("colonneConseils"));
    colonne->setMaximumWidth(kLargeurColonne);
    colonne_ = new QVBoxLayout(colonne);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    // A box layout gives the wrapping texts the height they need at the width they get.
    auto* rangee = new QHBoxLayout;
    // The column takes the width first, up to its maximum, and the empty stretch gets what is
    // left: of 968 pixels, 760 go to the column and 208 stay blank beside it.
    rangee->addWidget(colonne, 1);
    rangee->addStretch(0);
    marges->addLayout(rangee);
    marges->addStretch(1);

    // Privacy banner.
    auto* bandeau = new QFrame(colonne);
    bandeau->setObjectName(QStringLiteral("bandeauConfidentialite"));
    bandeau->setStyleSheet(QStringLiteral("QFrame#bandeauConfidentialite { background: %1; border-radius: 10px; }")
                               .arg(css(avecOpacite(s.conteneurSecondaire, 0.4))));
    auto* h = new QHBoxLayout(bandeau);
    h->setContentsMargins(12, 12, 12, 12);
    h->setSpacing(10);
    h->addWidget(icone(QStringLiteral("bouclier"), 20, s.surConteneurSecondaire, bandeau));
    // Must stay the last label of the banner: retraduire finds it as the last QLabel child, the
    // icon being a QLabel too.
    h->addWidget(texte(QString(), styles::corpsPetit(), s.surConteneurSecondaire, bandeau), 1);
    bandeau_ = bandeau;
    colonne_->addWidget(bandeau_);
    colonne_->addSpacing(12);

    ligneFenetres_ = new QWidget(colonne);
    ligneFenetres_->setObjectName(QStringLiteral("puces"));
    auto* flux = new DispositionFlux(ligneFenetres_, 8, 8);
    for (FenetreAnalyse f : valeursFenetreAnalyse) {
        QPushButton* b = puceChoix(QString(), ligneFenetres_);
        flux->addWidget(b);
        // The enum value is the index here, and retraduire writes the labels by position 0, 1 and
        // 2, so the order of FenetreAnalyse matters in both places. The chips have no text until
        // retraduire runs.
        puces_[std::size_t(f)] = b;
        connect(b, &QPushButton::clicked, this, [this, f] { choisirFenetre(f); });
    }
    colonne_->addWidget(ligneFenetres_);
    colonne_->addSpacing(12);

    periode_ = new QWidget(colonne);
    periode_->setObjectName(QStringLiteral("lignePeriode"));
    auto* hp = new QHBoxLayout(periode_);
    hp->setContentsMargins(0, 0, 0, 0);
    hp->setSpacing(6);
    hp->addWidget(icone(QStringLiteral("calendrier"), 16, s.contour, periode_));
    QLabel* textePeriode = texte(QString(), police(14, 600), s.surSurface, periode_);
    textePeriode->setObjectName(QStringLiteral("textePeriode"));
    hp->addWidget(textePeriode, 1);
    colonne_->addWidget(periode_);
    colonne_->addSpacing(8);

    // The progress display stays until montrer calls afficherContenu with the first result.
    cadre_->afficherProgression();
    // Read before retraduire, which already writes the period line from this instant.
    maintenant_ = horloge_();
    retraduire();
    // The fixed texts are rewritten first; construire then asks for the generated sentences in the
    // new language, or leaves them for the next showing if the screen is hidden.
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] {
        retraduire();
        construire();
    });
    echec_ = new EchecLecture(this);
    echec_->suivre<ListePartagee<LigneDevis>>(abonnement_, [this](auto rappel) {
        return base_.observerDevisAvecPatient(this, std::move(rappel));
    }, [this](const Resultat<ListePartagee<LigneDevis>>& r) {
        // The latest delivery is kept even while the screen is hidden, so showEvent can compute
        // from it without a new query. Several deliveries received while hidden cost a single
        // computation.
        livraison_ = r.valeur();
        aJour_ = false;
        if (isVisible()) calculer();
    });
}

void VueConseils::definirHorloge(std::function<QDateTime()> horloge) {
    horloge_ = std::move(horloge);
    construire();
}

void VueConseils::choisirFenetre(FenetreAnalyse fenetre) {
    fenetre_ = fenetre;
    construire();
}

// Run after a change of window, clock or language. The period line is updated even when hidden,
// since it needs no rows; the advice waits for a delivery and for the screen to be visible.
void VueConseils::construire() {
    // The clock is read once and the value kept, so the dates in the period line and the
    // computation refer to the same instant.
    maintenant_ = horloge_();
    actualiserPuces();
    // Cleared before the visibility test below: if the screen is hidden, this is what makes
    // showEvent compute later.
    aJour_ = false;
    const AppLocalizations& l = catalogueActif().catalogue();
    periode_->findChild<QLabel*>(QStringLiteral("textePeriode"))
        ->setText(l.analysePeriode(formaterDate(debutFenetre(maintenant_, moisDe(fenetre_))), formaterDate(maintenant_)));
    if (livraison_ && isVisible()) reconstruire();
}

void VueConseils::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Nothing is computed again when the screen comes back unchanged, nor before a first delivery,
    // whose own handler starts the work.
    if (!aJour_ && livraison_) calculer();
}

void VueConseils::retraduire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    cadre_->definirTitre(l.titreAnalyse());
    bandeau_->findChildren<QLabel*>().last()->setText(l.analyseConfidentialite());
    puces_[0]->setText(texteBouton(l.analyse1Mois()));
    puces_[1]->setText(texteBouton(l.analyse3Mois()));
    puces_[2]->setText(texteBouton(l.analyse12Mois()));
    actualiserPuces();
    periode_->findChild<QLabel*>(QStringLiteral("textePeriode"))
        ->setText(l.analysePeriode(formaterDate(debutFenetre(maintenant_, moisDe(fenetre_))), formaterDate(maintenant_)));
}

void VueConseils::actualiserPuces() {
    for (FenetreAnalyse f : valeursFenetreAnalyse) {
        marquerPuceChoix(puces_[std::size_t(f)], f == fenetre_);
    }
}

void VueConseils::reconstruire() { generer(false); }

void VueConseils::calculer() { generer(true); }

// The job carries its own copies of the catalogue, the number of months, the instant and the rows,
// so a change made on the screen meanwhile does not alter a computation under way. `courants_` is
// different: it holds the figures carried from one computation to the next.
void VueConseils::generer(bool enArrierePlan) {
    if (!livraison_) return;
    // Set when the work is requested, not when it ends, so showing the screen meanwhile does not
    // ask twice. A later delivery clears it again.
    aJour_ = true;
    // The figures follow the blocks a delivery changed; off the interface thread, which only lays
    // the texts out.
    // The list the figures followed before ends with the computation, after its result was handed
    // on: ending it walks all its blocks.
    calcul_->demander(enArrierePlan, [l = AppLocalizations(catalogueActif().catalogue()), mois = moisDe(fenetre_),
                       maintenant = maintenant_, lignes = *livraison_, courants = courants_,
                       precedente = std::optional<ListePartagee<LigneDevis>>()]() mutable {
                          ContenuConseils contenu = contenuConseils(*courants, l, mois, maintenant, lignes);
                          precedente = courants->lacherPrecedente();
                          return contenu;
                      },
                      [this](ContenuConseils contenu) { montrer(std::move(contenu)); });
}

// Lists the texts that can be replaced in place, in the exact order in which creerCorps fills
// textesEnPlace_. Fixed texts such as the trends heading or the series legend are left out; they
// change with the language, which forces a new body.
QStringList VueConseils::textesDe(const ContenuConseils& c) {
    QStringList t;
    if (c.synthese) t << *c.synthese;
    if (c.constats.isEmpty()) return t;
    for (const CarteConseils& cc : cartesParCategorie(c.constats)) {
        t << cc.libelle;
        for (const Conseil& k : cc.conseils) t << k.texte;
    }
    for (const BlocTendance& b : c.tendances) {
        t << b.libelle;
        for (const Conseil& k : b.conseils) t << k.texte;
        // The values count only when the block has advice, because creerCorps draws the "not
        // enough" line instead of the series otherwise.
        if (!b.conseils.isEmpty() && b.valeurs)
            for (const ValeurPeriode& v : *b.valeurs) t << v.texte;
    }
    return t;
}

// Encodes what an in-place text change cannot alter: which cards exist, the tone of each line (its
// icon) and the direction of each value (its colour and weight). A summary with no findings gives
// "svide". Titles are not part of it, as their labels can simply be rewritten.
QString VueConseils::formeDe(const ContenuConseils& c) {
    QString f = c.synthese ? QStringLiteral("s") : QString();
    if (c.constats.isEmpty()) return f + QStringLiteral("vide");
    for (const CarteConseils& cc : cartesParCategorie(c.constats)) {
        f += u'c';
        for (const Conseil& k : cc.conseils) f += QString::number(int(k.ton));
    }
    if (!c.tendances.isEmpty()) f += u'|';
    for (const BlocTendance& b : c.tendances) {
        f += u't';
        for (const Conseil& k : b.conseils) f += QString::number(int(k.ton));
        // Adding 1 keeps the sign out of the string: directions -1, 0 and 1 become 0, 1 and 2.
        if (!b.conseils.isEmpty() && b.valeurs)
            for (const ValeurPeriode& v : *b.valeurs) f += QString::number(v.sens + 1);
    }
    return f;
}

void VueConseils::montrer(ContenuConseils contenu) {
    const QStringList textes = textesDe(contenu);
    const QString langue = catalogueActif().langue();
    // The labels are reused only if the language, the shape and the number of texts all match; the
    // last test also keeps the indexes below within textesEnPlace_.
    if (corps_ && langue == langueCorps_ && formeDe(contenu) == formeDe(contenu_) && textes.size() == textesEnPlace_.size()) {
        // Taken before contenu_ is replaced on the next line; afterwards the old texts would be
        // gone and every comparison would find them equal.
        const QStringList avant = textesDe(contenu_);
        contenu_ = std::move(contenu);
        for (qsizetype i = 0; i < textes.size(); ++i) {
            // Unchanged labels are left alone, which spares them a new layout.
            if (textes[i] == avant[i]) continue;
            const TexteEnPlace& e = textesEnPlace_[i];
            // Sentences with a recorded line spacing are rich text and must go through
            // ecrirePhrase to be escaped and spaced again; titles and series values take the
            // string directly.
            if (e.interligne) ecrirePhrase(e.label, textes[i], *e.interligne);
            else e.label->setText(textes[i]);
        }
        cadre_->afficherContenu();
        return;
    }
    // creerCorps reads contenu_ and appends to textesEnPlace_, so the first must be set and the
    // second emptied before it runs. Emptying it also drops the pointers to labels deleted with
    // the old body.
    contenu_ = std::move(contenu);
    textesEnPlace_.clear();
    langueCorps_ = langue;
    if (corps_) {
        colonne_->removeWidget(corps_);
        delete corps_;
    }
    corps_ = creerCorps();
    colonne_->addWidget(corps_);
    cadre_->afficherContenu();
}

// Returns the body without a parent; the column's layout gives it one when montrer adds it. Each
// label whose text comes from the content is registered right after it is made, in the order of
// textesDe.
QWidget* VueConseils::creerCorps() {
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    const auto ajouterLigne = [this](const Conseil& k, QWidget* carte, QVBoxLayout* cv) {
        QLabel* texte = nullptr;
        cv->addWidget(ligneConseil(k, carte, &texte));
        textesEnPlace_.append({texte, 1.35});
    };
    auto* corps = new QWidget;
    corps->setObjectName(QStringLiteral("corpsConseils"));
    auto* v = new QVBoxLayout(corps);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    if (contenu_.synthese) {
        auto* c = new QFrame(corps);
        c->setObjectName(QStringLiteral("carteSynthese"));
        c->setStyleSheet(QStringLiteral("QFrame#carteSynthese { background: %1; border: 1px solid %2; border-radius: 12px; }")
                             .arg(css(avecOpacite(QColor::fromRgba(0xFF3BE86A), 0.08)),
                                  css(avecOpacite(QColor::fromRgba(0xFF12A642), 0.25))));
        auto* cv = new QVBoxLayout(c);
        cv->setContentsMargins(14, 14, 14, 14);
        QLabel* t = phrase(*contenu_.synthese, police(16), 1.4, c);
        t->setObjectName(QStringLiteral("texteSynthese"));
        textesEnPlace_.append({t, 1.4});
        cv->addWidget(t);
        v->addWidget(c);
        v->addSpacing(4);
    }
    // Without findings the trends are not drawn either, even if there are some. textesDe and
    // formeDe stop at the same point.
    if (contenu_.constats.isEmpty()) {
        v->addSpacing(24);
        QLabel* vide = texte(l.analyseVide(), styles::corps(), s.surSurface, corps);
        vide->setObjectName(QStringLiteral("analyseVide"));
        v->addWidget(vide);
        return corps;
    }
    for (const CarteConseils& cc : cartesParCategorie(contenu_.constats)) {
        QFrame* c = carte(corps);
        // The cast is unchecked: it relies on carteSurface giving the frame a vertical box layout.
        auto* cv = static_cast<QVBoxLayout*>(c->layout());
        QLabel* titre = titreCarte(cc.libelle, c);
        textesEnPlace_.append({titre, std::nullopt});
        cv->addWidget(titre);
        cv->addSpacing(8);
        for (const Conseil& k : cc.conseils) ajouterLigne(k, c, cv);
        v->addWidget(c);
        v->addSpacing(8);
    }
    // The heading appears only when there are trend blocks; formeDe marks this with "|", so its
    // coming or going leads to a new body.
    if (!contenu_.tendances.isEmpty()) {
        auto* entete = new QWidget(corps);
        entete->setObjectName(QStringLiteral("enteteTendances"));
        auto* h = new QHBoxLayout(entete);
        h->setContentsMargins(0, 8, 0, 8);
        h->setSpacing(8);
        h->addWidget(icone(QStringLiteral("courbe_montante"), 18, s.primaire, entete));
        h->addWidget(texte(l.catTendances(), styles::titreMoyen(), s.surSurface, entete), 1);
        v->addWidget(entete);
        for (const BlocTendance& b : contenu_.tendances) {
            QFrame* c = carte(corps);
            c->setProperty("tendance", true);
            auto* cv = static_cast<QVBoxLayout*>(c->layout());
            QLabel* titre = titreCarte(b.libelle, c);
            textesEnPlace_.append({titre, std::nullopt});
            cv->addWidget(titre);
            // A block without advice keeps its title and says there is not enough data. Only the
            // title is registered, because the line below it is a fixed text.
            if (b.conseils.isEmpty()) {
                cv->addSpacing(6);
                QLabel* pas = texte(l.trendPasAssez(), styles::corpsPetit(), s.contour, c);
                pas->setObjectName(QStringLiteral("trendPasAssez"));
                cv->addWidget(pas);
            } else {
                cv->addSpacing(8);
                for (const Conseil& k : b.conseils) ajouterLigne(k, c, cv);
                if (b.valeurs) {
                    QList<QLabel*> valeurs;
                    cv->addWidget(serie(*b.valeurs, c, valeurs));
                    // Inside this loop `v` is a value label and hides the body's layout of the
                    // same name, which is used again after it.
                    for (QLabel* v : valeurs) textesEnPlace_.append({v, std::nullopt});
                }
            }
            v->addWidget(c);
            v->addSpacing(8);
        }
    }
    return corps;
}
