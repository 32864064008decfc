/*
 * A dialog for ticking acts from a searchable list, where a typed label can also be added and an
 * act deleted. Search text, act list and selection are kept by the dialog; recalculer combines
 * them into the rows of the model, and runs again at each keystroke and each delivery from the
 * database. The selection is a list of labels, not ids, so it outlives the filtering of a row or
 * the deletion of its act. Whichever way the dialog ends, terminer hands the outcome to the
 * callback at most once.
 */
#include "vues/actes/selecteur_actes.h"

#include "l10n/langue.h"
#include "vues/kit/attente.h"
#include "vues/kit/controles.h"
#include "vues/kit/icones.h"
#include "vues/kit/ecran_liste.h"
#include "vues/actes/selecteur_actes_liste.h"
#include "vues/kit/theme.h"
#include "vues/kit/echec_ecriture.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kHauteurLigne = 48;
constexpr int kLargeurZoneIcone = 44;

enum Role { roleAjout = Qt::UserRole + 1, roleAdmis, roleId };

// Takes the full height of the row and its last 44 pixels: x 356 to 399 in a row 400 wide starting
// at 0. Painting, tooltips and taps share it.
QRect zoneSupprimerDans(const QRect& ligne) {
    return QRect(ligne.right() - kLargeurZoneIcone + 1, ligne.top(), kLargeurZoneIcone, ligne.height());
}

}  // namespace

// The rows of the picker: the add entry (when offered), then the acts shown.
class ModeleSelecteurActes : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Rows and selection change inside the same reset, so no view sees new rows with old ticks.
    void definir(ListeSelecteurActes liste, const QStringList& selection) {
        beginResetModel();
        liste_ = std::move(liste);
        selection_ = selection;
        endResetModel();
    }
    // Announces a change of check state only, rather than a reset, so the current row and the
    // scroll position survive a tick. An empty model has no range to announce.
    void definirSelection(const QStringList& selection) {
        selection_ = selection;
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    }
    // The add entry, when there is one, is row 0; acte shifts the other rows accordingly.
    bool estAjout(int ligne) const { return liste_.ajout && ligne == 0; }
    const ListeSelecteurActes& liste() const { return liste_; }
    // With an add entry, row 1 is actes[0] and row 0 gives index -1, hence nullopt. The act is
    // returned by value, so it stays usable after the model is refilled.
    std::optional<Acte> acte(int ligne) const {
        const int i = ligne - (liste_.ajout ? 1 : 0);
        if (i < 0 || i >= liste_.actes.size()) return std::nullopt;
        return liste_.actes[i];
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(liste_.actes.size()) + (liste_.ajout ? 1 : 0);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const int ligne = index.row();
        if (estAjout(ligne)) {
            switch (role) {
            case Qt::DisplayRole:
                // A label that cannot be stored is not offered: the entry says why instead.
                return libelleActeAdmis(liste_.texteAjout)
                           ? catalogueActif().catalogue().ajouterActeTexte(liste_.texteAjout)
                           : messageActePointVirgule(catalogueActif().catalogue());
            case roleAjout:
                return true;
            // The delegate and the activation callback read this instead of testing the label
            // again.
            case roleAdmis:
                return libelleActeAdmis(liste_.texteAjout);
            default:
                return {};
            }
        }
        const std::optional<Acte> a = acte(ligne);
        if (!a) return {};
        switch (role) {
        case Qt::DisplayRole:
            return a->libelle;
        case Qt::CheckStateRole:
            // Matched by label: an act is ticked when its text is in the selection, whatever its
            // id.
            return selection_.contains(a->libelle) ? Qt::Checked : Qt::Unchecked;
        case roleAjout:
            return false;
        case roleId:
            return a->id;
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        // An entry that only explains a refusal is neither enabled nor selectable.
        if (estAjout(index.row()) && !libelleActeAdmis(liste_.texteAjout)) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    ListeSelecteurActes liste_;
    QStringList selection_;
};

namespace {

// Draws the rows and turns clicks into the picker's actions.
class DelegueSelecteurActes : public DelegueHauteurFixe {
public:
    explicit DelegueSelecteurActes(QObject* parent) : DelegueHauteurFixe(kHauteurLigne, parent) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const SchemaCouleurs& s = schema();
        const QRect r = option.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const bool survol = option.state & QStyle::State_MouseOver;
        const bool courant = option.state & QStyle::State_HasFocus;
        // The two kinds of row share nothing but the rectangle: the add entry is a tinted rounded
        // panel with no box and no bin, in the error colours when its label is refused.
        if (index.data(roleAjout).toBool()) {
            const bool admis = index.data(roleAdmis).toBool();
            p->setPen(Qt::NoPen);
            p->setBrush(admis ? avecOpacite(s.conteneurPrimaire, survol ? 0.75 : 0.5) : avecOpacite(s.conteneurErreur, 0.5));
            p->drawRoundedRect(QRectF(r.adjusted(4, 3, -4, -3)), 8, 8);
            const QColor couleur = admis ? s.surConteneurPrimaire : s.erreur;
            p->drawPixmap(QRect(r.left() + 16, r.center().y() - 11, 22, 22), 
                          pixmapIconeMemorisee(admis ? QStringLiteral("plus") : QStringLiteral("exclamation_cercle"), 22, couleur));
            p->setPen(couleur);
            p->setFont(police(14, admis ? 700 : 400));
            // Starts after the symbol: 16 of margin, 22 of symbol and 16 of gap put the text at
            // 54.
            const QRect texte = r.adjusted(16 + 22 + 16, 0, -16, 0);
            dessinerLibelleLigne(p, texte, index.data().toString());
        } else {
            if (survol || courant) p->fillRect(r, avecOpacite(s.surSurface, courant ? 0.10 : 0.05));
            // The check box, drawn in the theme's colours.
            const bool coche = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            const QRectF boite(r.left() + 17, r.center().y() - 9, 18, 18);
            if (coche) {
                p->setPen(Qt::NoPen);
                p->setBrush(s.primaire);
                p->drawRoundedRect(boite, 3, 3);
                p->setPen(QPen(s.surPrimaire, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                // The tick's points are offsets from the corner of the 18 pixel box, so they must
                // be revised if its size changes.
                const QPointF o = boite.topLeft();
                p->drawPolyline(QPolygonF{o + QPointF(4, 9.5), o + QPointF(7.5, 13), o + QPointF(14, 5.5)});
            } else {
                p->setPen(QPen(s.surSurfaceVariante, 2));
                p->setBrush(Qt::NoBrush);
                // A pen 2 wide is centred on its outline, so insetting by 1 makes the empty box
                // cover the same 18 pixels as the ticked one.
                p->drawRoundedRect(boite.adjusted(1, 1, -1, -1), 2, 2);
            }
            p->setPen(s.surSurface);
            p->setFont(option.font);
            // The right margin leaves out the bin's 44 pixels and 4 more, so the label does not
            // run under the symbol.
            const QRect texte = r.adjusted(16 + 20 + 16, 0, -kLargeurZoneIcone - 4, 0);
            dessinerLibelleLigne(p, texte, index.data().toString());
            const QRect zone = zoneSupprimerDans(r);
            p->drawPixmap(QRect(zone.center().x() - 10, zone.center().y() - 10, 20, 20),
                          pixmapIconeMemorisee(QStringLiteral("corbeille"), 20, s.surSurfaceVariante));
        }
        p->restore();
    }

    bool helpEvent(QHelpEvent* e, QAbstractItemView* vue, const QStyleOptionViewItem& option, const QModelIndex& index) override {
        if (e->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(e, vue, option, index);
        const AppLocalizations& l = catalogueActif().catalogue();
        QString texte;
        if (index.data(roleAjout).toBool()) {
            // The add entry gives its whole text, which its row may be too narrow to show.
            texte = index.data().toString();
        } else if (zoneSupprimerDans(option.rect).contains(e->pos())) {
            texte = l.supprimer();
        }
        montrerInfobulleLigne(e, vue, texte);
        return true;
    }
};

// The rows, activated as the kit's lists are (a tap, Enter) and by Space, as a check box is: a tap
// on a row's bin deletes the act, anywhere else it ticks or unticks it, or adds the typed label.
class VueListeActes : public ListeTapable {
public:
    using ListeTapable::ListeTapable;
    std::function<void(int)> surActivation, surSuppression;
    // Tall enough for a dozen rows, whatever the search shows, so that the dialog does not jump
    // while typing; the window's height caps it.
    QSize sizeHint() const override { return {440, kHauteurLigne * 12}; }
    // Two rows, 96 pixels, remain the least the layout may give; the preferred height above comes
    // to 576.
    QSize minimumSizeHint() const override { return {200, kHauteurLigne * 2}; }

protected:
    void surTap(const QModelIndex& index, const QPoint& pos) override {
        // The add entry has no bin, so a tap at its right end must activate it like the rest of
        // the row.
        if (!index.data(roleAjout).toBool() && zoneSupprimerDans(visualRect(index)).contains(pos)) {
            if (surSuppression) surSuppression(index.row());
        } else if (surActivation) {
            surActivation(index.row());
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Space is consumed here even when no callback is set, so the base class does not also act
        // on it.
        if (e->key() == Qt::Key_Space && currentIndex().isValid()) {
            if (surActivation) surActivation(currentIndex().row());
            return;
        }
        ListeTapable::keyPressEvent(e);
    }
};

}  // namespace

SelecteurActes::SelecteurActes(BaseDeDonnees& base, const QStringList& selection, Fin fin)
    : Dialogue(OptionsDialogue{true, 320, 480, 0.85}), base_(base), fin_(std::move(fin)) {
    setProperty("dialogue", QStringLiteral("selecteurActes"));
    // Repeats are dropped and the first occurrence kept, in the order given: A, B, A becomes A, B.
    for (const QString& libelle : selection)
        if (!selection_.contains(libelle)) selection_.append(libelle);
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    contenu()->setContentsMargins(24, 20, 24, 16);
    contenu()->setSpacing(12);

    auto* entete = new QHBoxLayout;
    auto* titre = etiquetteTexte(l.choisirActes(), this);
    titre->setObjectName(QStringLiteral("titreDialogue"));
    titre->setFont(styles::titreGrand());
    entete->addWidget(titre, 1);
    auto* fermerIcone = boutonIcone(QStringLiteral("croix"), l.annuler(), this);
    fermerIcone->setObjectName(QStringLiteral("fermerSelecteur"));
    entete->addWidget(fermerIcone, 0, Qt::AlignTop);
    contenu()->addLayout(entete);

    champRecherche_ = new QLineEdit(this);
    champRecherche_->setObjectName(QStringLiteral("rechercheActe"));
    nommerIndication(champRecherche_, l.rechercherActe());
    ajouterLoupe(champRecherche_);
    champRecherche_->setMinimumHeight(44);
    champRecherche_->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 0 8px; background: transparent; }"
                                                  "QLineEdit:focus { border: 2px solid %2; }")
                                       .arg(css(s.contour), css(s.primaire)));
    contenu()->addWidget(champRecherche_);

    contenu()->addWidget(separateur(this));
    modele_ = new ModeleSelecteurActes(this);
    auto* liste = new VueListeActes(this);
    liste_ = liste;
    liste_->setObjectName(QStringLiteral("listeActes"));
    liste_->setAccessibleName(l.choisirActes());
    preparerListeDeleguee(liste_, modele_);
    // An act is ticked or unticked, an admissible label is added, and a refused entry does
    // nothing. Admissibility is checked here so that it holds whatever the way the activation
    // came.
    liste->surActivation = [this](int ligne) {
        const QModelIndex index = modele_->index(ligne);
        if (!index.data(roleAjout).toBool()) basculer(ligne);
        else if (index.data(roleAdmis).toBool()) ajouter(modele_->liste().texteAjout);
    };
    liste->surSuppression = [this](int ligne) { supprimer(ligne); };
    // Goes through the same callback as taps and Space; it is set just above, as calling an empty
    // std::function would throw.
    connect(liste, &ListeTapable::ligneChoisie, this, [liste](int ligne) { liste->surActivation(ligne); });
    liste_->setItemDelegate(new DelegueSelecteurActes(liste_));
    contenu()->addWidget(liste_, 1);
    contenu()->addWidget(separateur(this));

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* boutonAnnuler = boutonTexte(l.annuler(), this);
    boutonAnnuler->setObjectName(QStringLiteral("annulerSelecteur"));
    auto* boutonValider = boutonRempli(l.valider(), this);
    boutonValider->setObjectName(QStringLiteral("validerSelecteur"));
    actions->addWidget(boutonAnnuler);
    actions->addWidget(boutonValider);
    contenu()->addLayout(actions);

    connect(fermerIcone, &QPushButton::clicked, this, [this] { annuler(); });
    connect(boutonAnnuler, &QPushButton::clicked, this, [this] { annuler(); });
    connect(boutonValider, &QPushButton::clicked, this, [this] { valider(); });
    // Each keystroke rebuilds the rows from the acts already held, without asking the database
    // again.
    connect(champRecherche_, &QLineEdit::textChanged, this, [this](const QString& texte) {
        recherche_ = texte;
        recalculer();
    });

    // Before the first delivery the act list counts as empty.
    recalculer();
    echec_ = new EchecLecture(this, contenu(), 0);
    echec_->suivre<QList<Acte>>(abonnement_, [this](auto rappel) {
        return base_.observerActes(this, std::move(rappel));
    }, [this](const Resultat<QList<Acte>>& r) {
        // The delivery replaces the acts but leaves the search and selection alone, so ticks and
        // typed text survive a change made elsewhere.
        actes_ = r.valeur();
        recalculer();
    });
}

SelecteurActes::~SelecteurActes() = default;

QRect SelecteurActes::zoneSuppression(int ligne) const {
    return zoneSupprimerDans(liste_->visualRect(modele_->index(ligne)));
}

// The only place where rows are made. It resets the model, whereas basculer, which changes no row,
// uses definirSelection.
void SelecteurActes::recalculer() { modele_->definir(listeSelecteurActes(actes_, recherche_), selection_); }

// The selection keeps the order of ticking, not that of the list: from A, B, unticking A and
// ticking it again gives B, A.
void SelecteurActes::basculer(int ligne) {
    const std::optional<Acte> a = modele_->acte(ligne);
    if (!a) return;
    if (selection_.contains(a->libelle)) selection_.removeAll(a->libelle);
    else selection_.append(a->libelle);
    modele_->definirSelection(selection_);
}

void SelecteurActes::supprimer(int ligne) {
    const std::optional<Acte> a = modele_->acte(ligne);
    if (!a) return;
    // At once and without confirmation; the selection keeps the label, quotes keep theirs.
    signalerSiEchec(this, base_.supprimerActe(a->id));
}

void SelecteurActes::ajouter(const QString& libelle) {
    // A copy is needed: the argument refers to the model's texteAjout, which recalculer may
    // replace before the reply arrives.
    const QString t = libelle;
    if (t.isEmpty() || !libelleActeAdmis(t)) return;
    QPointer<SelecteurActes> moi = this;
    apres(base_.ajouterActe(t), this, [moi, t](QFuture<bool> reponse) {
        if (!moi) return;
        // A label that already exists answers false: it is still ticked. Nothing added: the
        // selection and the search stay as they were, and the notification says why.
        if (const std::optional<ErreurBase::Cause> echec = causeEchec(reponse)) {
            signalerEchecEcriture(moi, *echec);
            return;
        }
        // The reply's value is not read, since an added label and an existing one are treated
        // alike. The test avoids a second entry if the label was ticked while the write was under
        // way.
        if (!moi->selection_.contains(t)) moi->selection_.append(t);
        moi->champRecherche_->clear();
        moi->recherche_.clear();
        // Needed even though clear() usually triggers a rebuild through textChanged: a field
        // already empty emits nothing, and the new tick would not show.
        moi->recalculer();
    });
}

// Validating with nothing ticked gives an empty list, which the callback can tell from the nullopt
// of a cancel.
void SelecteurActes::valider() { terminer(selection_); }
void SelecteurActes::annuler() { terminer(std::nullopt); }

void SelecteurActes::terminer(std::optional<QStringList> resultat) {
    if (termine_) return;
    // Set before closing, so a second call, even one made during fermer, returns at once.
    termine_ = true;
    // Moved to a local so that nothing after fermer reads a member; the callback therefore runs
    // with the dialog already told to close.
    auto fin = std::move(fin_);
    fin_ = nullptr;
    fermer();
    if (fin) fin(std::move(resultat));
}

SelecteurActes* ouvrirSelecteurActes(QWidget* contexte, BaseDeDonnees& base, const QStringList& selection,
                                     SelecteurActes::Fin fin) {
    auto* dialogue = new SelecteurActes(base, selection, std::move(fin));
    dialogue->afficher(contexte);
    // Focus is given once the dialog has been shown, so typing goes straight to the search.
    dialogue->champRecherche()->setFocus(Qt::OtherFocusReason);
    return dialogue;
}
