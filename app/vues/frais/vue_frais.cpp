/*
 * Shows one month's expenses as a card per category with a total, and edits them through a dialog.
 * suivre() empties the lines and subscribes to the current month, a delivery replaces them, and
 * redessiner() rebuilds the cards from them. The add, edit, delete and copy actions write to the
 * database without touching the displayed lines, so their effect appears through the subscription.
 * That subscription is held only while modeV2 is on. The dialog either closes at once with its
 * result or, when given a write function, stays open until the write is done.
 */
#include "vues/frais/vue_frais.h"

#include "config.h"
#include "l10n/langue.h"
#include "services/format.h"
#include "vues/kit/attente.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/montant.h"
#include "vues/kit/notifications.h"
#include "vues/kit/page_section.h"
#include "vues/kit/theme.h"
#include "vues/kit/echec_ecriture.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

// --- Line dialog ----------------------------------------------------------------------------------

EditerLigneDialog::EditerLigneDialog(const std::optional<Frais>& existant, Fin fin)
    : Dialogue(OptionsDialogue{.largeurMin = 320, .largeurMax = 440}), fin_(std::move(fin)) {
    setProperty("dialogue", QStringLiteral("editerLigneFrais"));
    const AppLocalizations& l = catalogueActif().catalogue();
    contenu()->addWidget(titreDialogue(existant ? l.fraisLigne() : l.fraisAjouterLigne(), this));

    libelle_ = new ChampTexte(l.fraisLibelle(), this);
    libelle_->setObjectName(QStringLiteral("libelle"));
    if (existant) libelle_->definirTexte(existant->libelle);
    contenu()->addWidget(libelle_);
    montant_ = new ChampMontant(l.fraisMontant(), this);
    montant_->setObjectName(QStringLiteral("montant"));
    // A new line and a stored amount of 0 both start with an empty field, so nobody has to erase a
    // zero before typing.
    montant_->definirTexteInitial(existant && existant->montant != 0 ? eurosDepuisCentimes(existant->montant) : QString());
    contenu()->addWidget(montant_);

    erreur_ = ligneEchecEcriture(this);
    contenu()->addWidget(erreur_);
    // This call sets annuler_ and enregistrer_, so the connections below must come after it.
    contenu()->addLayout(rangeeAnnulerEnregistrer(this, l.annuler(), l.enregistrer(), annuler_, enregistrer_));
    connect(annuler_, &QPushButton::clicked, this, [this] { terminer(std::nullopt); });
    // Shared by the Save button and the Enter key in the amount field. Enter still arrives here
    // while Save is disabled, which is why the button's state is tested inside.
    auto enregistrer = [this] {
        const ResultatLigne resultat = lireLigneFrais(libelle_->texte(), montant_->texte());
        // Tested at the moment of saving, not at construction, so the write function can be set
        // after the dialog is built.
        if (!ecriture_) {
            terminer(resultat);
            return;
        }
        // One write at a time: Save stays disabled until it has answered.
        if (!enregistrer_->isEnabled()) return;
        // The result is copied into the continuation: the dialog ends with the values that were
        // written, even if the fields were edited meanwhile.
        attendreEcritureEditeur(this, enregistrer_, erreur_, ecriture_(resultat), [this, resultat] { terminer(resultat); });
    };
    connect(enregistrer_, &QPushButton::clicked, this, enregistrer);
    connect(montant_->edition(), &QLineEdit::returnPressed, this, enregistrer);
}

void EditerLigneDialog::abandonner() { terminer(std::nullopt); }

void EditerLigneDialog::terminer(std::optional<ResultatLigne> resultat) {
    // Cancel, Save and abandonner() all end here. The flag is raised before fermer(), so a call
    // that comes back during closing returns at once and fin_ runs only once.
    if (termine_) return;
    termine_ = true;
    fermer();
    if (fin_) fin_(std::move(resultat));
}

// --- Screen ---------------------------------------------------------------------------------------

namespace {

QLabel* texte(const QString& t, const QFont& police, QWidget* parent) {
    auto* e = etiquetteTexte(t, parent);
    e->setFont(police);
    // Wrapping is off by default here; the total and the line labels, which may be long, turn it
    // back on.
    e->setWordWrap(false);
    return e;
}

}  // namespace

VueFrais::VueFrais(BaseDeDonnees& base, QWidget* parent)
    : QWidget(parent), base_(base), mois_{QDate::currentDate().year(), QDate::currentDate().month()} {
    setObjectName(QStringLiteral("vueFrais"));
    const SchemaCouleurs& s = schema();
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    contenuV2_ = new QWidget(this);
    racine->addWidget(contenuV2_);

    auto* colonne = new QVBoxLayout(contenuV2_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    // titre_ is set by this call. It and the other labels stay empty until retraduire() runs at
    // the end of the constructor.
    QWidget* barre = barreTitreSection(titre_, contenuV2_);
    copier_ = boutonTexte(QString(), barre);
    copier_->setObjectName(QStringLiteral("copierMoisPrecedent"));
    copier_->setIcon(icone(QStringLiteral("copier"), s.primaire));
    copier_->setIconSize(QSize(18, 18));
    // Relies on the title bar having a QHBoxLayout; the cast does not check it.
    static_cast<QHBoxLayout*>(barre->layout())->addWidget(copier_);
    connect(copier_, &QPushButton::clicked, this, &VueFrais::copierMoisPrecedent);
    colonne->addWidget(barre);

    auto* ligneMois = new QHBoxLayout;
    ligneMois->setContentsMargins(24, 4, 24, 8);
    ligneMois->addStretch(1);
    precedent_ = boutonIcone(QStringLiteral("chevron_gauche"), QString(), contenuV2_, 24);
    precedent_->setObjectName(QStringLiteral("moisPrecedent"));
    connect(precedent_, &QPushButton::clicked, this, [this] { decaler(-1); });
    libelleMois_ = texte(QString(), police(18, 700), contenuV2_);
    libelleMois_->setObjectName(QStringLiteral("libelleMois"));
    libelleMois_->setAlignment(Qt::AlignCenter);
    // 200 pixels hold every month of most languages; a longer one widens the box instead of being cut.
    libelleMois_->setMinimumWidth(200);
    suivant_ = boutonIcone(QStringLiteral("chevron_droite"), QString(), contenuV2_, 24);
    suivant_->setObjectName(QStringLiteral("moisSuivant"));
    connect(suivant_, &QPushButton::clicked, this, [this] { decaler(1); });
    ligneMois->addWidget(precedent_);
    ligneMois->addWidget(libelleMois_);
    ligneMois->addWidget(suivant_);
    ligneMois->addStretch(1);
    colonne->addLayout(ligneMois);
    colonne->addWidget(separateur(contenuV2_));

    auto* defilement = new QScrollArea(contenuV2_);
    defilement->setObjectName(QStringLiteral("defilementFrais"));
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* liste = new QWidget(defilement);
    auto* pile = new QVBoxLayout(liste);
    pile->setContentsMargins(24, 16, 24, 24);
    pile->setSpacing(16);
    // The cards have a layout of their own, so redessiner() can empty it without removing the
    // total or the stretch below.
    cartes_ = new QVBoxLayout;
    cartes_->setSpacing(16);
    pile->addLayout(cartes_);
    total_ = texte(QString(), police(22, 700), liste);
    total_->setObjectName(QStringLiteral("totalMois"));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_->setWordWrap(true);
    pile->addWidget(total_);
    pile->addStretch(1);
    defilement->setWidget(liste);
    colonne->addWidget(defilement, 1);

    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { retraduire(); });
    // Must exist before surModeV2() runs, since both of its branches use it.
    echec_ = new EchecLecture(this, racine);
    connect(&modeV2(), &ModeV2::change, this, &VueFrais::surModeV2);
    retraduire();
    // The signal reports only later changes, so the present value is applied by hand; this is what
    // starts the first subscription.
    surModeV2(modeV2().valeur());
}

void VueFrais::surModeV2(bool actif) {
    contenuV2_->setVisible(actif);
    if (!actif) {
        // Turning the mode off drops the subscription as well as hiding the content; turning it on
        // again subscribes afresh for the month held in mois_.
        echec_->oublier(abonnement_);
        return;
    }
    suivre();
}

void VueFrais::suivre() {
    // The old lines are cleared and the screen redrawn before subscribing, so the previous month's
    // amounts never stand under the new month's title while the data is awaited.
    lignes_.clear();
    livre_ = false;
    redessiner();
    // The month can change while the mode is off. It is then only remembered and drawn empty, and
    // surModeV2() subscribes when the mode returns.
    if (!modeV2().valeur()) return;
    echec_->suivre<QList<Frais>>(abonnement_, [this](auto rappel) {
        // mois_ is read when this function is called, not copied beforehand, so the query uses the
        // month held at that time.
        return base_.observerFrais(mois_.annee, mois_.mois, this, std::move(rappel));
    }, [this](const Resultat<QList<Frais>>& r) {
        lignes_ = r.valeur();
        livre_ = true;
        redessiner();
    });
}

void VueFrais::definirMois(MoisFrais mois) {
    // Stored first, because suivre() takes both the title and the query from mois_.
    mois_ = mois;
    suivre();
}

void VueFrais::decaler(int delta) { definirMois(decalerMois(mois_, delta)); }

void VueFrais::retraduire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    titre_->setText(l.titreFrais());
    copier_->setText(texteBouton(l.fraisCopierMoisPrecedent()));
    nommerAction(precedent_, l.moisPrecedent());
    nommerAction(suivant_, l.moisSuivant());
    // The cards hold translated texts fixed when they were built, so a language change rebuilds
    // them too.
    redessiner();
}

QString VueFrais::titreMois() const { return libelleMois_->text(); }
QString VueFrais::texteTotal() const { return total_->text(); }
// The pointer is good only until the next redessiner(), which replaces all the cards.
QWidget* VueFrais::carte(CategorieFrais categorie) const { return cartesParCategorie_[positionDe(categorie)]; }

void VueFrais::redessiner() {
    const AppLocalizations& l = catalogueActif().catalogue();
    libelleMois_->setText(libelleMoisFrais(mois_, l.localeName()));
    const TotauxFrais totaux = totauxFrais(lignes_);
    // Deletion is deferred because a redraw may come while a button of an old card is still
    // handling its click. Hiding the card keeps it from showing until then, and the layout item,
    // which does not own the widget, is deleted at once.
    while (QLayoutItem* item = cartes_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The order must match positionDe(), which indexes this array as well as cartesParCategorie_;
    // a category inserted elsewhere would show another one's subtotal.
    const qint64 sousTotaux[3] = {totaux.fixe, totaux.variable, totaux.divers};
    for (CategorieFrais c : valeursCategorieFrais) {
        QWidget* carte = construireCarte(c, lignesDeCategorie(lignes_, c), sousTotaux[positionDe(c)]);
        cartesParCategorie_[positionDe(c)] = carte;
        // The card is created without a parent; adding it to the layout gives it one and so an
        // owner.
        cartes_->addWidget(carte);
    }
    total_->setText(texteTotalMois(totaux.total, l));
}

QWidget* VueFrais::construireCarte(CategorieFrais categorie, const QList<Frais>& lignes, qint64 sousTotal) {
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    auto* carte = new QFrame;
    carte->setObjectName(QStringLiteral("carteFrais_") + nomDe(categorie));
    // The selector names this one object because QLabel derives from QFrame: a plain "QFrame" rule
    // would put a border around every label in the card.
    carte->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                             .arg(carte->objectName(), css(s.conteneurSurfaceBas), css(s.contourVariante)));
    auto* colonne = new QVBoxLayout(carte);
    colonne->setContentsMargins(16, 12, 16, 8);
    colonne->setSpacing(2);

    auto* entete = new QHBoxLayout;
    auto* titre = texte(libelleCategorie(categorie, l), police(16, 700), carte);
    titre->setObjectName(QStringLiteral("titreCategorie"));
    entete->addWidget(titre, 1);
    auto* sous = texte(texteSousTotal(sousTotal, l), police(14, 600), carte);
    sous->setObjectName(QStringLiteral("sousTotal"));
    entete->addWidget(sous);
    colonne->addLayout(entete);
    colonne->addSpacing(4);

    // An empty category keeps its card, with this note in place of lines, so the add button below
    // stays reachable.
    if (lignes.isEmpty()) {
        auto* aucun = texte(l.fraisAucun(), styles::corpsPetit(), carte);
        aucun->setObjectName(QStringLiteral("aucunFrais"));
        QFont f = aucun->font();
        f.setItalic(true);
        aucun->setFont(f);
        colorerTexte(aucun, s.surSurfaceVariante);
        colonne->addWidget(aucun);
    }
    for (const Frais& f : lignes) {
        auto* ligne = new QWidget(carte);
        ligne->setObjectName(QStringLiteral("ligneFrais"));
        ligne->setProperty("fraisId", f.id);
        auto* rangee = new QHBoxLayout(ligne);
        rangee->setContentsMargins(0, 0, 0, 0);
        rangee->setSpacing(4);
        auto* libelle = texte(libelleLigneFrais(f), styles::corps(), ligne);
        libelle->setObjectName(QStringLiteral("libelle"));
        libelle->setWordWrap(true);
        rangee->addWidget(libelle, 1);
        auto* montant = texte(formaterCentimes(f.montant), styles::corps(), ligne);
        montant->setObjectName(QStringLiteral("montant"));
        rangee->addWidget(montant);
        QPushButton* modifier = boutonIcone(QStringLiteral("crayon"), l.modifier(), ligne, 18);
        modifier->setObjectName(QStringLiteral("modifier"));
        // The line is captured by value, since the list belongs to the redraw in progress and is
        // gone by the time of a click. The editor thus opens on the line as it was drawn.
        connect(modifier, &QPushButton::clicked, this, [this, categorie, f] { ajouterOuEditer(categorie, f); });
        rangee->addWidget(modifier);
        QPushButton* supprimer = boutonIcone(QStringLiteral("corbeille"), l.supprimer(), ligne, 18);
        supprimer->setObjectName(QStringLiteral("supprimer"));
        const qint64 id = f.id;
        // Nothing is removed from the card here; the row goes when the subscription delivers the
        // list without it.
        connect(supprimer, &QPushButton::clicked, this, [this, id] { signalerSiEchec(this, base_.supprimerFrais(id)); });
        rangee->addWidget(supprimer);
        colonne->addWidget(ligne);
    }

    auto* bas = new QHBoxLayout;
    QPushButton* ajouter = boutonTexte(l.fraisAjouterLigne(), carte);
    ajouter->setObjectName(QStringLiteral("ajouterLigne"));
    ajouter->setIcon(icone(QStringLiteral("plus"), s.primaire));
    ajouter->setIconSize(QSize(18, 18));
    connect(ajouter, &QPushButton::clicked, this, [this, categorie] { ajouterOuEditer(categorie, std::nullopt); });
    bas->addWidget(ajouter);
    bas->addStretch(1);
    colonne->addLayout(bas);
    return carte;
}

void VueFrais::copierMoisPrecedent() {
    QPointer<VueFrais> moi = this;
    // Passing `this` as context runs the continuation in the view's thread.
    base_.copierFraisMoisPrecedent(mois_.annee, mois_.mois).then(this, [moi](QFuture<qint64> f) {
        if (!moi) return;
        // Must come before f.result(), which rethrows an exception stored in the future.
        if (const std::optional<ErreurBase::Cause> echec = causeEchec(f)) {
            signalerEchecEcriture(moi, *echec);
            return;
        }
        // A result of 0 means there was nothing to copy, and only that case is announced. The
        // notice is also dropped when the user has left the screen.
        if (f.result() != 0 || !moi->isVisible()) return;
        afficherNotification(moi, catalogueActif().catalogue().fraisRienACopier());
    });
}

void VueFrais::ajouterOuEditer(CategorieFrais categorie, const std::optional<Frais>& existant) {
    // Copied when the editor opens, so a new line goes to the month it was started in even if the
    // screen has since moved to another.
    const MoisFrais mois = mois_;
    // The editor writes and stays open until the write is done: a refused one keeps what was typed.
    auto* dialogue = new EditerLigneDialog(existant, [](std::optional<ResultatLigne>) {});
    // The write function holds the database rather than the view, so it does not depend on the
    // view's members; the database must outlive the dialog.
    BaseDeDonnees* base = &base_;
    dialogue->definirEcriture([base, categorie, existant, mois](const ResultatLigne& r) {
        if (!existant) return base->ajouterFrais(mois.annee, mois.mois, nomDe(categorie), r.libelle, r.montant);
        // An edit passes only the label and the amount; the category and the month are used for
        // new lines alone.
        TableFraisCompanion ligne;
        ligne.libelle = r.libelle;
        ligne.montant = r.montant;
        return base->modifierFrais(existant->id, ligne);
    });
    dialogue->afficher(this);
}
