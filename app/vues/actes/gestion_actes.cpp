/*
 * Shows the list of acts with a field to add one, and lets each row be renamed or deleted. The
 * constructor subscribes to the acts in the database, and each delivery goes through recevoir into
 * the model; the write methods never touch the rows themselves, so a change appears when the next
 * delivery brings it. Taps and keys on the list become row numbers, which the view turns into acts
 * before opening a dialog. Replies and dialog results arrive later, so their callbacks hold the
 * view through a QPointer and give up once it is gone.
 */
#include "vues/actes/gestion_actes.h"

#include "l10n/langue.h"
#include "modeles/outils.h"
#include "vues/kit/champs.h"
#include "vues/kit/attente.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/ecran_liste.h"
#include "vues/kit/notifications.h"
#include "vues/kit/page_section.h"
#include "vues/kit/progression.h"
#include "vues/actes/selecteur_actes_liste.h"
#include "vues/kit/theme.h"
#include "vues/kit/echec_ecriture.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kHauteurLigne = 52;
constexpr int kCoteZone = 44;
enum Role { roleId = Qt::UserRole + 1 };

// Painting, tooltips and taps all use this rectangle, so what is drawn and what reacts stay
// together. For a row 400 wide starting at 0, right() is 399 and the zone covers x 344 to 387,
// leaving 12 pixels at the edge; in a 52 pixel row it sits 4 pixels from the top.
QRect zoneSupprimerDans(const QRect& ligne) {
    return QRect(ligne.right() - 12 - kCoteZone + 1, ligne.top() + (ligne.height() - kCoteZone) / 2, kCoteZone, kCoteZone);
}
// Directly left of the bin's zone, touching it without overlap: x 300 to 343 in the same 400 pixel
// row.
QRect zoneModifierDans(const QRect& ligne) { return zoneSupprimerDans(ligne).translated(-kCoteZone, 0); }

}  // namespace

class ModeleGestionActes : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A full reset: views drop their current row and persistent indexes, and pointers obtained
    // from acte are no longer valid.
    void definir(const QList<Acte>& actes) {
        beginResetModel();
        actes_ = actes;
        endResetModel();
    }
    // Null outside the list, which callers use both as a check on the row and as the end of a
    // loop. The pointer refers to the model's own list and lasts until the next definir.
    const Acte* acte(int ligne) const { return ligne >= 0 && ligne < actes_.size() ? &actes_[ligne] : nullptr; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(actes_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        const Acte* a = acte(index.row());
        if (!index.isValid() || !a) return {};
        if (role == Qt::DisplayRole) return a->libelle;
        if (role == roleId) return a->id;
        return {};
    }

private:
    QList<Acte> actes_;
};

namespace {

class DelegueGestionActes : public DelegueHauteurFixe {
public:
    explicit DelegueGestionActes(QObject* parent) : DelegueHauteurFixe(kHauteurLigne, parent) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const SchemaCouleurs& s = schema();
        const QRect r = option.rect;
        p->save();
        // Focus wins over hover when a row has both, with the stronger tint.
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            p->fillRect(r, avecOpacite(s.surSurface, option.state & QStyle::State_HasFocus ? 0.08 : 0.04));
        // The right margin is 12 + 2 * 44 + 8 = 108 pixels, which keeps a long label clear of both
        // symbols.
        const QRect texte = r.adjusted(24, 0, -(12 + 2 * kCoteZone + 8), 0);
        p->setPen(s.surSurface);
        p->setFont(option.font);
        dessinerLibelleLigne(p, texte, index.data().toString());
        // Each 20 pixel symbol is centred in its 44 pixel zone, so the area that reacts is larger
        // than the drawing.
        for (const auto& [zone, nom] : {std::pair{zoneModifierDans(r), QStringLiteral("crayon")},
                                        std::pair{zoneSupprimerDans(r), QStringLiteral("corbeille")}})
            p->drawPixmap(QRect(zone.center().x() - 10, zone.center().y() - 10, 20, 20),
                          pixmapIconeMemorisee(nom, 20, s.surSurfaceVariante));
        // Thin dividers between rows.
        if (index.row() + 1 < index.model()->rowCount()) {
            p->setPen(QPen(s.contourVariante, 1));
            p->drawLine(r.left() + 16, r.bottom(), r.right() - 16, r.bottom());
        }
        p->restore();
    }

    // Only tooltips are handled here. The text stays empty when the pointer is on neither symbol,
    // and that case is left to montrerInfobulleLigne.
    bool helpEvent(QHelpEvent* e, QAbstractItemView* vue, const QStyleOptionViewItem& option, const QModelIndex& index) override {
        if (e->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(e, vue, option, index);
        const AppLocalizations& l = catalogueActif().catalogue();
        QString texte;
        if (zoneModifierDans(option.rect).contains(e->pos())) texte = l.modifier();
        else if (zoneSupprimerDans(option.rect).contains(e->pos())) texte = l.supprimer();
        montrerInfobulleLigne(e, vue, texte);
        return true;
    }
};

// The rows, activated as the kit's lists are (a tap, Enter): a tap on the bin deletes the act,
// anywhere else on the row (the edit symbol included) renames it, as Enter does; Delete deletes
// the current row.
class ListeGestionActes : public ListeTapable {
public:
    using ListeTapable::ListeTapable;
    std::function<void(int)> surSupprimer, surModifier;

protected:
    void surTap(const QModelIndex& index, const QPoint& pos) override {
        // visualRect and pos are both in viewport coordinates, so the test holds when the list is
        // scrolled.
        if (zoneSupprimerDans(visualRect(index)).contains(pos)) {
            if (surSupprimer) surSupprimer(index.row());
        } else if (surModifier) {
            surModifier(index.row());
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Without a current row, Delete goes on to the base class like any other key.
        if (e->key() == Qt::Key_Delete && currentIndex().isValid()) {
            if (surSupprimer) surSupprimer(currentIndex().row());
            return;
        }
        ListeTapable::keyPressEvent(e);
    }
};

// The rename dialog: one field holding the label, Cancel and Save. A label holding ";" cannot be
// saved; the field says why.
void demanderNouveauLibelle(QWidget* contexte, const QString& libelle, std::function<void(std::optional<QString>)> fin) {
    const AppLocalizations& l = catalogueActif().catalogue();
    // Labelled like every field, so that a reader says what the text it holds is.
    auto* champ = new ChampTexte(l.nomActe());
    champ->setObjectName(QStringLiteral("champRenommer"));
    champ->definirTexte(libelle);
    champ->setMinimumWidth(320);
    // The result callback may run after the field has been destroyed, so it reads the text through
    // this guard.
    QPointer<ChampTexte> garde = champ;
    auto* dialogue = new DialogueActions(
        l.modifier(), QString(), {{l.annuler(), false, false, {}}, {l.enregistrer(), true, true, {}}},
        [fin = std::move(fin), garde](std::optional<QVariant> valeur) {
            if (!valeur || !valeur->toBool() || !garde) {
                if (fin) fin(std::nullopt);
                return;
            }
            if (fin) fin(garde->texte());
        });
    dialogue->setProperty("dialogue", QStringLiteral("renommerActe"));
    dialogue->corps()->addWidget(champ);
    // Index 1 is Save, second in the button list above; changing that order means changing this
    // index.
    QPushButton* enregistrer = dialogue->bouton(1);
    // Keeps the error text and the Save button in agreement. It runs on every edit and once before
    // showing, because the label being renamed may itself be inadmissible.
    auto verifier = [champ, enregistrer] {
        const bool admis = libelleActeAdmis(champ->texte());
        champ->definirErreur(admis ? QString() : messageActePointVirgule(catalogueActif().catalogue()));
        enregistrer->setEnabled(admis);
    };
    QObject::connect(champ->edition(), &QLineEdit::textChanged, champ, verifier);
    // Enter goes through the button's own click, so it closes the dialog in the same way and does
    // nothing while Save is disabled.
    QObject::connect(champ->edition(), &QLineEdit::returnPressed, champ, [enregistrer] {
        if (enregistrer->isEnabled()) enregistrer->click();
    });
    verifier();
    dialogue->afficher(contexte);
    champ->edition()->setFocus(Qt::OtherFocusReason);
}

}  // namespace

VueGestionActes::VueGestionActes(BaseDeDonnees& base, QWidget* parent) : QWidget(parent), base_(base) {
    setObjectName(QStringLiteral("vueGestionActes"));
    const SchemaCouleurs& s = schema();
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    // Fills titre_, which traduire writes to further down.
    colonne->addWidget(barreTitreSection(titre_, this));

    auto* ligneAjout = new QHBoxLayout;
    ligneAjout->setContentsMargins(24, 8, 24, 16);
    ligneAjout->setSpacing(12);
    champAjout_ = new ChampTexte(QString(), this);
    champAjout_->setObjectName(QStringLiteral("champAjoutActe"));
    ligneAjout->addWidget(champAjout_, 1);
    boutonAjout_ = boutonRempli(QString(), this, icone(QStringLiteral("plus"), s.surPrimaire));
    boutonAjout_->setObjectName(QStringLiteral("boutonAjoutActe"));
    // Level with the field's box, which starts below the half line of its label.
    auto* colonneBouton = new QVBoxLayout;
    colonneBouton->setContentsMargins(0, 9, 0, 0);
    colonneBouton->addWidget(boutonAjout_);
    colonneBouton->addStretch(1);
    ligneAjout->addLayout(colonneBouton);
    colonne->addLayout(ligneAjout);
    colonne->addWidget(separateur(this));

    // The order in which pages are added is their meaning: 0 loading, 1 empty, 2 the list.
    // recevoir and etatListe use these numbers directly.
    zone_ = new QStackedWidget(this);
    auto* chargement = new QWidget(zone_);
    auto* centre = new QVBoxLayout(chargement);
    centre->addWidget(new IndicateurProgression(chargement), 0, Qt::AlignCenter);
    zone_->addWidget(chargement);
    vide_ = etiquetteTexte(QString(), zone_);
    vide_->setObjectName(QStringLiteral("listeVide"));
    vide_->setAlignment(Qt::AlignCenter);
    colorerTexte(vide_, s.surSurfaceVariante);
    zone_->addWidget(vide_);
    modele_ = new ModeleGestionActes(this);
    auto* liste = new ListeGestionActes(zone_);
    liste_ = liste;
    liste_->setObjectName(QStringLiteral("listeActes"));
    preparerListeDeleguee(liste_, modele_);
    // The row number is looked up again in the model, so one that no longer exists is ignored.
    liste->surModifier = [this](int ligne) {
        if (const Acte* a = modele_->acte(ligne)) renommer(*a);
    };
    liste->surSupprimer = [this](int ligne) {
        if (const Acte* a = modele_->acte(ligne)) supprimer(*a);
    };
    // Must come with surModifier already set, as it is just above: calling an empty std::function
    // throws.
    connect(liste, &ListeTapable::ligneChoisie, this, [liste](int ligne) { liste->surModifier(ligne); });
    liste_->setItemDelegate(new DelegueGestionActes(liste_));
    zone_->addWidget(liste_);
    zone_->setCurrentIndex(0);
    colonne->addWidget(zone_, 1);

    connect(boutonAjout_, &QPushButton::clicked, this, [this] { ajouter(); });
    connect(champAjout_->edition(), &QLineEdit::returnPressed, this, [this] { ajouter(); });
    connect(champAjout_->edition(), &QLineEdit::textChanged, this, [this] { verifierAjout(); });
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { traduire(); });
    // Runs once every widget it writes to exists; the texts left empty above are filled here.
    traduire();

    // Followed as long as the root window lives, hidden or shown.
    echec_ = new EchecLecture(this);
    // abonnement_ is a member, so the subscription is held with the view. Until the first delivery
    // the stack stays on the loading page.
    echec_->suivre<QList<Acte>>(abonnement_, [this](auto rappel) { return base_.observerActes(this, std::move(rappel)); },
                                [this](const Resultat<QList<Acte>>& r) { recevoir(r.valeur()); });
}

VueGestionActes::~VueGestionActes() = default;

// Called at construction and at each language change. It ends with verifierAjout because the
// field's error and the button's tooltip are translated texts too.
void VueGestionActes::traduire() {
    const AppLocalizations& l = catalogueActif().catalogue();
    titre_->setText(l.titreGestionActes());
    liste_->setAccessibleName(l.titreGestionActes());
    nommerIndication(champAjout_->edition(), l.ajouterUnActe());
    boutonAjout_->setText(l.ajouterUnActe());
    vide_->setText(l.graphVide());
    verifierAjout();
}

QString VueGestionActes::etatListe() const {
    switch (zone_->currentIndex()) {
    case 0:
        return QStringLiteral("chargement");
    case 1:
        return QStringLiteral("vide");
    default:
        return QStringLiteral("liste");
    }
}

// The rectangles come from the same helpers as the painting and the tap test, so they follow
// scrolling and resizing.
QRect VueGestionActes::zoneModifier(int ligne) const { return zoneModifierDans(liste_->visualRect(modele_->index(ligne))); }
QRect VueGestionActes::zoneSupprimer(int ligne) const { return zoneSupprimerDans(liste_->visualRect(modele_->index(ligne))); }

// The loading page is never shown again after this: an empty list leads to page 1, any other to
// page 2.
void VueGestionActes::recevoir(const QList<Acte>& actes) {
    modele_->definir(actes);
    zone_->setCurrentIndex(actes.isEmpty() ? 1 : 2);
}

// One verdict drives the button, its tooltip and the field's error, so the three cannot disagree;
// an admissible text clears both messages.
void VueGestionActes::verifierAjout() {
    const bool admis = libelleActeAdmis(champAjout_->texte());
    const QString pourquoi = admis ? QString() : messageActePointVirgule(catalogueActif().catalogue());
    boutonAjout_->setEnabled(admis);
    boutonAjout_->setToolTip(pourquoi.isEmpty() ? QString() : infobulleTexteBrut(pourquoi));
    champAjout_->definirErreur(pourquoi);
}

// Enter in the field arrives here without passing through the button, so the text is checked
// again. It is trimmed first: a field holding only spaces adds nothing.
void VueGestionActes::ajouter() {
    const QString t = rogner(champAjout_->texte());
    if (t.isEmpty() || !libelleActeAdmis(t)) return;
    QPointer<VueGestionActes> moi = this;
    apres(base_.ajouterActe(t), this, [moi](QFuture<bool> reponse) {
        if (!moi) return;
        // An existing label adds nothing and says nothing; a failing add leaves the screen as it
        // was and says why.
        if (const std::optional<ErreurBase::Cause> echec = causeEchec(reponse)) {
            signalerEchecEcriture(moi, *echec);
            return;
        }
        // Reached for an added label and for one already there alike; after a failure the typed
        // text stays, ready for another try.
        moi->champAjout_->edition()->clear();
    });
}

void VueGestionActes::renommer(const Acte& acte) {
    QPointer<VueGestionActes> moi = this;
    // The callback keeps the id alone, because acte refers to the model's list, which a delivery
    // may replace while the dialog is open.
    const qint64 id = acte.id;
    demanderNouveauLibelle(this, acte.libelle, [moi, id](std::optional<QString> libelle) {
        if (!moi || !libelle || !libelleActeAdmis(*libelle)) return;
        // Another act with that label: refused before anything is written. What the database
        // refuses after that is a failure, and says so.
        const QString voulu = rogner(*libelle);
        // A label that is empty once trimmed gets the same refusal as one already taken.
        bool pris = voulu.isEmpty();
        // Stops at the null that acte gives past the last row. The act's own id is left out, so
        // saving its label unchanged is not refused; the comparison is case-sensitive.
        for (int i = 0; const Acte* a = moi->modele_->acte(i); ++i)
            if (a->id != id && a->libelle == voulu) pris = true;
        if (pris) {
            afficherNotification(moi, catalogueActif().catalogue().acteExiste());
            return;
        }
        apres(moi->base_.renommerActe(id, *libelle), moi.data(), [moi](QFuture<bool> reponse) {
            if (!moi) return;
            if (const std::optional<ErreurBase::Cause> echec = causeEchec(reponse)) {
                signalerEchecEcriture(moi, *echec);
                return;
            }
            // Read only after the failure test, since result() rethrows an exception stored in the
            // future. False here means the call completed without renaming.
            if (!reponse.result()) afficherNotification(moi, catalogueActif().catalogue().renommageActeEchec());
        });
    });
}

// Works in two steps: the quotes using the label are counted first, then the dialog opens with
// that number once the reply arrives. The act is copied because the model's list may change in
// between.
void VueGestionActes::supprimer(const Acte& acte) {
    QPointer<VueGestionActes> moi = this;
    const Acte a = acte;
    apres(base_.compterDevisAvecActe(a.libelle), this, [moi, a](QFuture<qint64> reponse) {
        const std::optional<qint64> compte = valeurDe(reponse);
        // Without a count there is no dialog, so nothing can be deleted on an unknown number of
        // uses.
        if (!moi || !compte) return;
        const qint64 n = *compte;
        const AppLocalizations& l = catalogueActif().catalogue();
        auto* dialogue = new DialogueActions(
            l.confirmerSuppression(), l.acteUtilise(n),
            {{l.annuler(), false, false, {}}, {l.supprimer(), true, true, {}}},
            [moi, id = a.id](std::optional<QVariant> valeur) {
                if (!moi || !valeur || !valeur->toBool()) return;
                // Deletes by id, so the act chosen is the one removed even if the rows have moved
                // since the click.
                signalerSiEchec(moi, moi->base_.supprimerActe(id));
            });
        dialogue->setProperty("dialogue", QStringLiteral("supprimerActe"));
        // Opens on Cancel: Enter right away keeps the act.
        dialogue->definirActionSure(0);
        dialogue->definirLargeurCorps(360);
        dialogue->afficher(moi);
    });
}
