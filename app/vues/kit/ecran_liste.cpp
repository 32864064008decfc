/*
 * Builds the frame shared by list screens and the tappable list of follow-up lines shown in such
 * screens. The frame stacks three pages and reads its state from the one on view. In the list, the
 * model holds the lines and hands the delegate a pointer to each, and the delegate computes the
 * geometry for painting as well as for hit testing, so a tap lands where the button was drawn.
 * Mouse and key events pass through TapLignes first, which decides whether a row was chosen;
 * ListeTapable then reports it, and VueLignesSuivi separates the button from the rest of the row.
 */
#include "vues/kit/ecran_liste.h"

#include "vues/kit/accessible_liste.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/page_section.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QScrollArea>
#include <QVBoxLayout>

// --- Frame of a list screen ------------------------------------------------------------------------

CadreEcranListe::CadreEcranListe(QWidget* parent) : QWidget(parent) {
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    QWidget* barre = barreTitreSection(titre_, this);
    actions_ = new QHBoxLayout;
    actions_->setSpacing(8);
    // The cast is unchecked: the title bar must be laid out by a QHBoxLayout.
    static_cast<QHBoxLayout*>(barre->layout())->addLayout(actions_);
    colonne->addWidget(barre);

    haut_ = new QVBoxLayout;
    haut_->setContentsMargins(0, 0, 0, 0);
    haut_->setSpacing(0);
    colonne->addLayout(haut_);
    colonne->addWidget(separateur(this));

    pile_ = new QStackedWidget(this);
    auto* attente = new QWidget(pile_);
    auto* centre = new QVBoxLayout(attente);
    centre->addStretch(1);
    progression_ = new IndicateurProgression(attente);
    progression_->setObjectName(QStringLiteral("progressionListe"));
    centre->addWidget(progression_, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    // Must stay the first page added: afficherProgression selects index 0. A QStackedWidget also
    // makes its first page current, so a new frame starts in the progress state.
    pile_->addWidget(attente);

    message_ = etiquetteTexte(QString(), pile_);
    message_->setObjectName(QStringLiteral("messageListe"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setContentsMargins(24, 24, 24, 24);
    colorerTexte(message_, schema().surSurfaceVariante);
    message_->setFont(styles::corps());
    pile_->addWidget(message_);
    colonne->addWidget(pile_, 1);
}

void CadreEcranListe::definirTitre(const QString& titre) {
    titre_->setText(titre);
    nommerVues();
}
QString CadreEcranListe::titre() const { return titre_->text(); }

// Adds the page without showing it; the current state stays until afficherContenu is called.
void CadreEcranListe::definirContenu(QWidget* contenu) {
    contenu_ = contenu;
    pile_->addWidget(contenu);
    nommerVues();
}

void CadreEcranListe::nommerVues() {
    // A screen reader announces a list or a table by its name before its rows: those of the content
    // that have none of their own take the screen's title, and follow it.
    if (!contenu_) return;
    QList<QAbstractItemView*> vues = contenu_->findChildren<QAbstractItemView*>();
    // findChildren leaves out the widget it is called on, so a content that is itself a view is
    // added by hand.
    if (auto* vue = qobject_cast<QAbstractItemView*>(contenu_)) vues.prepend(vue);
    for (QAbstractItemView* vue : vues)
        if (vue->accessibleName().isEmpty() || vue->property("nommeeParLeTitre").toBool()) {
            vue->setAccessibleName(titre_->text());
            // Marks a name that came from the title. Without the mark, the name set on the first
            // pass would look like the view's own and would stop following later titles.
            vue->setProperty("nommeeParLeTitre", true);
        }
}

void CadreEcranListe::afficherProgression() { pile_->setCurrentIndex(0); }

void CadreEcranListe::afficherMessage(const QString& message) {
    message_->setText(message);
    pile_->setCurrentWidget(message_);
}

void CadreEcranListe::afficherContenu() {
    // With no content set, the page on view stays as it is.
    if (!contenu_) return;
    // Tables may have been made anew with what is shown.
    nommerVues();
    pile_->setCurrentWidget(contenu_);
}

// `ecran` must not have a layout yet, since one is installed on it here. The page follows the
// width of the scroll area, and with no horizontal bar, whatever is wider than that is cut off.
CadreEcranListe* cadreDefilant(QWidget* ecran, const QString& nomDefilement, QWidget*& page) {
    auto* colonne = new QVBoxLayout(ecran);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* cadre = new CadreEcranListe(ecran);
    colonne->addWidget(cadre);
    auto* defilement = new QScrollArea(ecran);
    defilement->setObjectName(nomDefilement);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setStyleSheet(feuilleDefilementFin());
    page = new QWidget(defilement);
    defilement->setWidget(page);
    cadre->definirContenu(defilement);
    return cadre;
}

// Derived from the visible page instead of being stored, so it cannot disagree with what is on
// screen.
CadreEcranListe::Etat CadreEcranListe::etat() const {
    if (pile_->currentWidget() == message_) return Etat::message;
    if (contenu_ && pile_->currentWidget() == contenu_) return Etat::contenu;
    return Etat::progression;
}

// The label keeps its last text after another page is shown, so the state is checked before
// answering it.
QString CadreEcranListe::message() const { return etat() == Etat::message ? message_->text() : QString(); }

// --- Follow-up lines ------------------------------------------------------------------------------

void ModeleLignesSuivi::definir(std::vector<LigneSuivi> lignes) {
    // The reset makes views drop their indexes, as it must: the pointers given out under RoleLigne
    // refer to the old lines and are no longer valid after the move.
    beginResetModel();
    lignes_ = std::move(lignes);
    endResetModel();
}

int ModeleLignesSuivi::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(lignes_.size());
}

QVariant ModeleLignesSuivi::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(lignes_.size())) return {};
    const LigneSuivi& l = lignes_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return l.titre;
    // A reader hears the painted button too, or it could not know that Space presses it.
    case Qt::AccessibleDescriptionRole:
        return l.aUnBouton() ? l.sousTitre + QStringLiteral(", ") + l.texteBouton : l.sousTitre;
    // A pointer into lignes_, not a copy. It holds only until the next definir, so read it at once
    // and do not keep it.
    case RoleLigne: return QVariant::fromValue(static_cast<const void*>(&l));
    default: return {};
    }
}

namespace {

constexpr int kMarge = 16;
constexpr int kPastille = 40;
constexpr int kIconeFin = 20;

// Null when the index is invalid or its model does not answer RoleLigne; paint then draws nothing.
const LigneSuivi* ligneDe(const QModelIndex& index) {
    return static_cast<const LigneSuivi*>(index.data(ModeleLignesSuivi::RoleLigne).value<const void*>());
}

QFont policeBouton() { return police(14, 600); }

}  // namespace

// Works back from the right edge, past the margin, the end icon and a gap of 8. In a row 400 wide
// and 72 high at the origin, right() is 399, so a text 60 wide gives a button 84 wide from x 271
// to 354, and from y 17 to 52.
QRect DelegueLigneSuivi::rectBouton(const LigneSuivi& l, const QRect& ligne) {
    if (l.fin != LigneSuivi::Fin::boutonEtCrayon) return {};
    const QFontMetrics m(policeBouton());
    const int largeur = m.horizontalAdvance(l.texteBouton) + 24;
    const int droite = ligne.right() - kMarge - kIconeFin - 8;
    return QRect(droite - largeur, ligne.center().y() - 18, largeur, 36);
}

// The text starts after the badge and its margins and stops before the button, or before the end
// icon. In a row 400 wide at the origin it starts at 72; with a button at 271 it is 191 wide,
// without one 275. A row too narrow gives width 0, never a negative one.
QRect DelegueLigneSuivi::zoneTexte(const LigneSuivi& l, const QRect& r) {
    const int x = r.left() + kMarge + kPastille + kMarge;
    int limite = r.right() - kMarge - kIconeFin - kMarge;
    const QRect bouton = rectBouton(l, r);
    if (!bouton.isNull()) limite = bouton.left() - 8;
    return QRect(x, r.top(), qMax(0, limite - x), r.height());
}

// The same height for each row, as setUniformItemSizes in ListeTapable requires.
QSize DelegueLigneSuivi::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), kHauteur);
}

void DelegueLigneSuivi::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const LigneSuivi* l = ligneDe(index);
    if (!l) return;
    const SchemaCouleurs& s = schema();
    const QRect r = option.rect;
    // The painter is shared with the other rows, so the pen, brush, font and render hint changed
    // below are put back at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver) p->fillRect(r, avecOpacite(s.surSurface, 0.05));
    // Divider under every line but the last.
    if (index.row() + 1 < index.model()->rowCount()) p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), s.contourVariante);

    // Leading icon.
    int x = r.left() + kMarge;
    const QRect zoneIcone(x, r.center().y() - kPastille / 2, kPastille, kPastille);
    const QColor couleur = l->couleurIcone.isValid() ? l->couleurIcone : s.surConteneurPrimaire;
    int cote = 24;
    if (l->pastille) {
        p->setPen(Qt::NoPen);
        p->setBrush(s.conteneurPrimaire);
        p->drawEllipse(zoneIcone);
        cote = 22;
    }
    // QRect::center rounds down on an even side, which the + 1 makes up for. A badge from 16 to 55
    // has its centre at 35; an icon of 22 then runs from 25 to 46, with 9 pixels free on each
    // side.
    const QRect rectIcone(zoneIcone.center().x() - cote / 2 + 1, zoneIcone.center().y() - cote / 2 + 1, cote, cote);
    if (!l->icone.isEmpty())
        p->drawPixmap(rectIcone, pixmapIconeMemorisee(l->icone, cote, couleur, p->device()->devicePixelRatioF()));

    // Trailing: the edit icon or the chevron, after an optional text button.
    const QRect rectFin(r.right() - kMarge - kIconeFin, r.center().y() - kIconeFin / 2, kIconeFin, kIconeFin);
    // A line with a button ends in the pencil too; only Fin::chevron gives the chevron.
    p->drawPixmap(rectFin, pixmapIconeMemorisee(l->fin == LigneSuivi::Fin::chevron ? QStringLiteral("chevron_droite")
                                                                                    : QStringLiteral("crayon"),
                                                kIconeFin, s.surSurfaceVariante, p->device()->devicePixelRatioF()));
    const QRect bouton = rectBouton(*l, r);
    if (!bouton.isNull()) {
        p->setFont(policeBouton());
        p->setPen(s.primaire);
        p->drawText(bouton, Qt::AlignCenter, l->texteBouton);
    }

    dessinerTitreSousTitre(p, zoneTexte(*l, r), l->titre, l->sousTitre);
    dessinerFocusElement(*p, option);
    p->restore();
}

namespace {
QFont policeSousTitre() { return police(14, 400); }
}  // namespace

// Answers one or two lines, never none: an empty subtitle gives one empty line. Both the painting
// and sousTitreCoupe go through here, so they agree on where the text is cut.
LignesSousTitre disposerSousTitre(const QString& sousTitre, int largeur) {
    const QFontMetrics m(policeSousTitre());
    LignesSousTitre r;
    if (m.horizontalAdvance(sousTitre) <= largeur) {
        r.lignes << sousTitre;
        return r;
    }
    // The longest head that fits ends after an item, else after a word.
    const QString point = QStringLiteral(" · ");
    qsizetype coupure = -1;
    // Keeps the last separator whose head still fits. If "A · B" fits but "A · B · C" does not,
    // coupure is 5 and reprise 8, so the second line is "C" without its separator. The test i > 0
    // ends the loop when no separator is left, and also refuses a break at the very start, which
    // would leave the first line empty.
    for (qsizetype i = sousTitre.indexOf(point); i > 0; i = sousTitre.indexOf(point, i + 1))
        if (m.horizontalAdvance(sousTitre.left(i)) <= largeur) coupure = i;
    qsizetype reprise = coupure + point.size();
    if (coupure < 0) {
        // Reached when not even the first item fits, or when there is no separator. The same
        // search runs on spaces, and reprise skips just the one space.
        for (qsizetype i = sousTitre.indexOf(u' '); i > 0; i = sousTitre.indexOf(u' ', i + 1))
            if (m.horizontalAdvance(sousTitre.left(i)) <= largeur) coupure = i;
        reprise = coupure + 1;
    }
    // Not even the first word fits, so a second line would not help: the whole text is shortened
    // on one line.
    if (coupure < 0) {
        r.lignes << m.elidedText(sousTitre, Qt::ElideRight, largeur);
        r.coupe = true;
        return r;
    }
    const QString reste = sousTitre.mid(reprise);
    r.lignes << sousTitre.left(coupure) << m.elidedText(reste, Qt::ElideRight, largeur);
    // elidedText returns its text unchanged when it fits, so a difference means that something was
    // cut.
    r.coupe = r.lignes.back() != reste;
    return r;
}

void dessinerTitreSousTitre(QPainter* p, const QRect& zone, const QString& titre, const QString& sousTitre) {
    const SchemaCouleurs& s = schema();
    const QFont fTitre = police(16, 400);
    const QFont fSous = policeSousTitre();
    const QFontMetrics mt(fTitre);
    const QFontMetrics ms(fSous);
    const int largeur = zone.width();
    const LignesSousTitre lignes = disposerSousTitre(sousTitre, largeur);
    // Centres the title, a gap of 2 and the subtitle lines as one block. With font heights of 20
    // and 17 and two subtitle lines, the block is 56 high and starts 28 above the centre.
    int y = zone.center().y() - (mt.height() + 2 + int(lignes.lignes.size()) * ms.height()) / 2;
    p->setFont(fTitre);
    p->setPen(s.surSurface);
    p->drawText(QRect(zone.left(), y, largeur, mt.height()), Qt::AlignLeft | Qt::AlignVCenter,
                mt.elidedText(titre, Qt::ElideRight, largeur));
    y += mt.height() + 2;
    p->setFont(fSous);
    p->setPen(s.surSurfaceVariante);
    for (const QString& ligne : lignes.lignes) {
        p->drawText(QRect(zone.left(), y, largeur, ms.height()), Qt::AlignLeft | Qt::AlignVCenter, ligne);
        y += ms.height();
    }
}

ListeTapable::ListeTapable(QWidget* parent) : QListView(parent) {
    exposerLignesAffichees(this);
    // The view then measures one row and applies its size to the others, so a delegate used here
    // must give all rows the same height.
    setUniformItemSizes(true);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // The view still keeps a current index without a selection, and Enter acts on that one.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
}

// The position is of no use here; VueLignesSuivi needs it to tell the button from the row.
void ListeTapable::surTap(const QModelIndex& index, const QPoint&) { emit ligneChoisie(index.row()); }

void ListeTapable::mousePressEvent(QMouseEvent* e) {
    tap_.appui(e);
    QListView::mousePressEvent(e);
}

// The tap is decided before the view's own handling but reported after it, so that whoever listens
// may replace the lines once the view is done with the release.
void ListeTapable::mouseReleaseEvent(QMouseEvent* e) {
    const QModelIndex index = tap_.relache(e);
    QListView::mouseReleaseEvent(e);
    if (index.isValid()) surTap(index, e->position().toPoint());
}

void ListeTapable::keyPressEvent(QKeyEvent* e) {
    // A chosen row consumes the key. It is emitted directly and not through surTap, so Enter
    // chooses the row even when the line has a button.
    if (const int ligne = tap_.entree(e); ligne >= 0) {
        emit ligneChoisie(ligne);
        return;
    }
    QListView::keyPressEvent(e);
}

void TapLignes::appui(QMouseEvent* e) { appuye_ = vue_->indexAt(e->position().toPoint()); }

// A press on one row released on another is no tap, nor is a release on empty space. The pressed
// index is persistent: it follows its row if others are inserted above, and becomes invalid on a
// model reset, so replacing the lines between press and release cancels the tap.
QModelIndex TapLignes::relache(QMouseEvent* e) {
    const QModelIndex index = vue_->indexAt(e->position().toPoint());
    const bool tap = e->button() == Qt::LeftButton && index.isValid() && index == appuye_;
    // Forgotten at each release, so that a later release without a press of its own matches
    // nothing.
    appuye_ = QPersistentModelIndex();
    return tap ? index : QModelIndex();
}

int TapLignes::entree(QKeyEvent* e) const {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && vue_->currentIndex().isValid())
        return vue_->currentIndex().row();
    return -1;
}

VueLignesSuivi::VueLignesSuivi(QWidget* parent) : ListeTapable(parent) {
    modele_ = new ModeleLignesSuivi(this);
    setModel(modele_);
    // A view does not take ownership of its delegate; the parent given here is what deletes it.
    setItemDelegate(new DelegueLigneSuivi(this));
}

void VueLignesSuivi::definir(std::vector<LigneSuivi> lignes) {
    // The reset can lose the scroll position, so it is read before and put back after; the scroll
    // bar bounds the value to its range. The current row is not restored, so Enter and Space have
    // no row until one becomes current again.
    const int defilement = verticalScrollBar()->value();
    modele_->definir(std::move(lignes));
    verticalScrollBar()->setValue(defilement);
}

QRect VueLignesSuivi::rectBouton(int ligne) const {
    if (ligne < 0 || ligne >= int(modele_->lignes().size())) return {};
    // visualRect accounts for scrolling, so the answer can be compared directly with a mouse
    // position in the viewport.
    return DelegueLigneSuivi::rectBouton(modele_->lignes()[std::size_t(ligne)], visualRect(modele_->index(ligne)));
}

bool VueLignesSuivi::sousTitreCoupe(int ligne) const {
    if (ligne < 0 || ligne >= int(modele_->lignes().size())) return false;
    const LigneSuivi& l = modele_->lignes()[std::size_t(ligne)];
    // Uses the text width that paint uses, so the answer changes with the width of the list and
    // the presence of a button.
    return disposerSousTitre(l.sousTitre, DelegueLigneSuivi::zoneTexte(l, visualRect(modele_->index(ligne))).width()).coupe;
}

void VueLignesSuivi::keyPressEvent(QKeyEvent* e) {
    const QModelIndex courante = currentIndex();
    // Space is taken only without modifiers and on a line that has a button; otherwise the key
    // goes on to ListeTapable.
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && courante.isValid() &&
        courante.row() < int(modele_->lignes().size()) && modele_->lignes()[std::size_t(courante.row())].aUnBouton()) {
        emit boutonChoisi(courante.row());
        return;
    }
    ListeTapable::keyPressEvent(e);
}

void VueLignesSuivi::surTap(const QModelIndex& index, const QPoint& pos) {
    // A line without a button gives an empty rectangle, which contains no point, so the tap goes
    // to the row. One tap emits one of the two signals, not both.
    if (rectBouton(index.row()).contains(pos))
        emit boutonChoisi(index.row());
    else
        emit ligneChoisie(index.row());
}
