/*
 * Shows the quote list as a table whose model maps each on-screen row, through an order computed
 * elsewhere, to a line of the delivery. A delivery enters by definir, which either resets the
 * model or moves just the changed rows; the cell delegate then asks data for text and font and
 * draws them. The header and the cells take their geometry and alignment from the same helpers, so
 * titles stay above their figures. The sort held by the model serves the header's arrow and
 * reorders nothing. The view turns taps and Enter into signals that carry on-screen rows, to be
 * read back with ligne.
 */
#include "vues/devis/table_liste_devis.h"

#include "l10n/langue.h"
#include "services/format.h"
#include "vues/kit/accessible_liste.h"
#include "vues/kit/cellules.h"
#include "vues/kit/colonnes.h"
#include "vues/kit/controles.h"
#include "vues/kit/theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Cell widths of the sortable columns, the gap between cells, the menu slot, the side margin.
constexpr int kLargeurs[] = {200, 100, 105, 75, 115, 100};
constexpr int kEcart = 28;
constexpr int kSlotMenu = 44;
constexpr int kMargeGauche = 24;
constexpr int kMargeDroite = 8;
constexpr int kHauteurLigne = 44;
constexpr int kFleche = 14;

// Where a cell's content sits inside its section: after the gap (or the side margin).
QRect rectContenu(int colonne, const QRect& section) {
    const int gauche = colonne == 0 ? kMargeGauche : kEcart;
    QRect r = section.adjusted(gauche, 0, 0, 0);
    // The menu section is asked to be 28 + 44 + 8 = 80 pixels wide: holding the slot to 44 leaves
    // the right margin of 8 empty.
    if (colonne == ModeleListeDevis::menu) r.setWidth(kSlotMenu);
    return r;
}

// A header title on one line, or on two when that is narrower: the lines and the width they need.
QStringList lignesTitre(const QString& titre, const QFontMetrics& m, int largeur) {
    if (m.horizontalAdvance(titre) <= largeur) return {titre};
    return deuxLignesEtroites(titre, m);
}
// A width of 0 makes a title that is not empty fail the one-line test, so this measures the widest
// line of its narrowest layout.
int largeurTitre(const QString& titre, const QFontMetrics& m) {
    int l = 0;
    for (const QString& ligne : lignesTitre(titre, m, 0)) l = qMax(l, m.horizontalAdvance(ligne));
    return l;
}

bool alignementDroite(int colonne) {
    return colonne != ModeleListeDevis::patient && colonne != ModeleListeDevis::commentaires;
}

QString titreColonne(int colonne, const AppLocalizations& l) {
    switch (colonne) {
    case ModeleListeDevis::patient: return l.colPatient();
    case ModeleListeDevis::dateRdv: return l.colDateRdv();
    case ModeleListeDevis::montantDevis: return l.colMontantDevis();
    case ModeleListeDevis::temps: return l.enteteTemps();
    case ModeleListeDevis::montantAccepte: return l.colMontantAccepte();
    case ModeleListeDevis::dateAccord: return l.colDateAccord();
    case ModeleListeDevis::commentaires: return l.commentaires();
    default: return {};
    }
}

// Cells in plain text, cut with an ellipsis; the menu slot holds three vertical dots.
class DelegueListeDevis : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const SchemaCouleurs& s = schema();
        p->save();
        if (option.state & QStyle::State_MouseOver) p->fillRect(option.rect, avecOpacite(s.surSurface, 0.05));
        const int colonne = index.column();
        const QRect r = rectContenu(colonne, option.rect);
        if (colonne == ModeleListeDevis::menu) {
            // QRect::center rounds down on an even size, hence the + 1: in a slot of 44 starting
            // at 0 the centre is 21, the icon starts at 13 and 13 pixels remain on each side.
            p->drawPixmap(QRect(r.center().x() - 9 + 1, r.center().y() - 9 + 1, 18, 18),
                          pixmapIconeMemorisee(QStringLiteral("points"), 18, s.surSurfaceVariante,
                                               p->device()->devicePixelRatioF()));
        } else {
            // The font comes from the model, as in texteCoupe, so that what is drawn and what is
            // measured as cut agree.
            const QFont f = index.data(Qt::FontRole).value<QFont>();
            p->setFont(f);
            p->setPen(s.surSurface);
            const QFontMetrics m(f);
            const QString texte = m.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width());
            const Qt::Alignment a = (alignementDroite(colonne) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            p->drawText(r, int(a), texte);
        }
        dessinerFocusElement(*p, option);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(0, kHauteurLigne); }
};

// Bold small titles cut with an ellipsis; the sort column's title is followed by a 14-pixel arrow.
class EnteteListeDevis : public QHeaderView {
public:
    explicit EnteteListeDevis(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionsClickable(true);
        setHighlightSections(false);
        setFixedHeight(40);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int colonne) const override {
        const SchemaCouleurs& s = schema();
        p->save();
        p->fillRect(rect, s.surface);
        p->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), s.contourVariante);
        // The cast is unchecked: this header must only serve a view whose model is a
        // ModeleListeDevis.
        const auto* modele = static_cast<const ModeleListeDevis*>(model());
        const QRect r = rectContenu(colonne, rect);
        const QString titre = modele->headerData(colonne, Qt::Horizontal, Qt::DisplayRole).toString();
        const std::optional<ColonneDevis> tri = ModeleListeDevis::colonneTri(colonne);
        const bool trie = tri && modele->tri().colonne == *tri;
        const QFont f = police(12, 700);
        const QFontMetrics m(f);
        // The sorted column gives up 16 pixels to its arrow: of a content width of 105, the title
        // gets 89. Lines still wider than that after the split are elided, so the text does not
        // run under the arrow.
        const int place = qMax(0, r.width() - (trie ? kFleche + 2 : 0));
        // A long title goes on two lines rather than being cut.
        QStringList lignes = lignesTitre(titre, m, place);
        for (QString& ligne : lignes) ligne = m.elidedText(ligne, Qt::ElideRight, place);
        int largeurTexte = 0;
        for (const QString& ligne : lignes) largeurTexte = qMax(largeurTexte, m.horizontalAdvance(ligne));
        const bool droite = alignementDroite(colonne);
        // QRect::right is the last pixel inside, hence the + 1. For a sorted section of 133 pixels
        // at 0, the content spans 28 to 132; a title of 60 then spans 57 to 116, and the arrow,
        // starting 3 further at 119, ends on 132, flush with the figures below.
        QRect zoneTexte = droite ? QRect(r.right() + 1 - (trie ? kFleche + 2 : 0) - largeurTexte, r.top(), largeurTexte, r.height())
                                 : QRect(r.left(), r.top(), largeurTexte, r.height());
        p->setFont(f);
        p->setPen(s.surSurface);
        p->drawText(zoneTexte, int((droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter), lignes.join(u'\n'));
        if (trie) {
            const int derniere = m.horizontalAdvance(lignes.last());
            // On the left-aligned side the arrow follows the end of the last line, which may be
            // shorter than the widest one. With two lines it also goes down half a line spacing,
            // to the middle of the second.
            const int finTexte = droite ? zoneTexte.right() : zoneTexte.left() + derniere - 1;
            const qreal milieu = lignes.size() > 1 ? r.center().y() + m.lineSpacing() / 2.0 : r.center().y();
            const QRectF fleche(finTexte + 3, milieu - kFleche / 2.0 + 1, kFleche, kFleche);
            p->translate(fleche.center());
            // The icon points up, for ascending; descending turns it half a turn about its own
            // centre, which is why the origin is moved there and back.
            if (!modele->tri().croissant) p->rotate(180);
            p->translate(-fleche.center());
            const QPixmap& pixmap =
                pixmapIconeMemorisee(QStringLiteral("fleche_haut"), kFleche, s.surSurface, p->device()->devicePixelRatioF());
            p->drawPixmap(fleche, pixmap, QRectF(pixmap.rect()));
        }
        p->restore();
    }
};

}  // namespace

// --- Model -----------------------------------------------------------------------------------------

void ModeleListeDevis::definir(const ListePartagee<LigneDevis>& lignes, RangsDevis ordre) {
    beginResetModel();
    lignes_ = lignes;
    ordre_ = std::move(ordre);
    // No followed result has number 0, so after rows given this way the next delivery resets too.
    // The overload below calls this one, then sets its own number.
    numero_ = 0;
    remettre(qsizetype(ordre_.size()));
    endResetModel();
}

void ModeleListeDevis::definir(const ListePartagee<LigneDevis>& lignes, ListeDevisCalculee calcul) {
    // The replacements are positions in the order of result `depuis`, so they apply only if that
    // is the one shown. With result 7 on screen, a result 8 made from 7 moves rows; a result 9
    // made from 8 resets everything.
    if (calcul.depuis == 0 || calcul.depuis != numero_) {
        definir(lignes, std::move(calcul.ordre));
        numero_ = calcul.numero;
        return;
    }
    // The previous lines and order stay readable while the rows move, because the view may ask for
    // a row that still stands for the old delivery. Both must be in place before deplacer starts.
    lignesAvant_ = std::exchange(lignes_, lignes);
    ordreAvant_ = std::exchange(ordre_, std::move(calcul.ordre));
    numero_ = calcul.numero;
    // Compares an old position with a new one by content: each goes through its own order to a row
    // number, then to the line, since the same quote may have another row number in the new
    // delivery.
    deplacer(calcul.remplacements, qsizetype(ordre_.size()), [this](qsizetype avant, qsizetype apres) {
        const LigneDevis& a = lignesAvant_.at(ordreAvant_[std::size_t(avant)]);
        const LigneDevis& b = lignes_.at(ordre_[std::size_t(apres)]);
        return a.devis == b.devis && a.patient == b.patient;
    });
    // With the rows moved, the old delivery is no longer read, and the model stops holding it.
    lignesAvant_ = {};
    ordreAvant_ = {};
}

const LigneDevis& ModeleListeDevis::ligne(int rang) const {
    // `place` gives a position in one of the two orders and tells which. The reference belongs to
    // a delivery the model holds, so it must not be kept across a call to definir.
    const auto [j, precedente] = place(rang);
    return precedente ? lignesAvant_.at(ordreAvant_[std::size_t(j)]) : lignes_.at(ordre_[std::size_t(j)]);
}

void ModeleListeDevis::definirTri(const TriDevis& tri) {
    // A changed header lays every row of the view out again and draws it whole: each delivery
    // gives the sort again, most often the same.
    if (tri == tri_) return;
    tri_ = tri;
    emit headerDataChanged(Qt::Horizontal, 0, nbColonnes - 1);
}

// Titles are read from the active catalogue at each request and not stored, so announcing a change
// is enough to have them fetched in the new language.
void ModeleListeDevis::retraduire() { emit headerDataChanged(Qt::Horizontal, 0, nbColonnes - 1); }

// The count is not taken from ordre_, which already holds the new order while the rows are still
// being moved one replacement after another.
int ModeleListeDevis::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lignesVues()); }
int ModeleListeDevis::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : nbColonnes; }

std::optional<ColonneDevis> ModeleListeDevis::colonneTri(int colonne) {
    if (colonne < patient || colonne > dateAccord) return std::nullopt;
    // The cast relies on the model's columns from patient to dateAccord having the same numbers as
    // ColonneDevis: a column added to one must be added to the other at the same place.
    return static_cast<ColonneDevis>(colonne);
}

QVariant ModeleListeDevis::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const LigneDevis& l = ligne(index.row());
    const Devis& d = l.devis;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case patient: return nomAffiche(l.patient);
        case dateRdv: return formaterDate(d.dateRdv);
        case montantDevis: return formaterCentimes(d.montantDevis);
        case temps: return texteTempsDevis(d.tempsEstimeMin);
        case montantAccepte: return texteMontantAccepte(d.montantAccepte);
        case dateAccord: return formaterDate(d.dateAccord);
        case commentaires: return texteCommentairesLigne(d.commentaires);
        default: return {};
        }
    // The table's constructor measures its narrow widths in these two fonts, so a change here must
    // be made there as well.
    case Qt::FontRole: return index.column() == montantDevis ? police(14, 600) : police(14, 400);
    case Qt::TextAlignmentRole:
        return int((alignementDroite(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant ModeleListeDevis::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::SizeHintRole) {
        // What the header paints: the gap, the bold title and, on a sortable column, the arrow.
        if (section == menu) return QSize(kEcart + kSlotMenu + kMargeDroite, 40);
        const QString titre = titreColonne(section, catalogueActif().catalogue());
        // Room for the arrow is counted whether or not the column is sorted, so a header tap
        // changes no width. For a date title whose widest line is 60, the hint is 28 + 60 + 17 + 2
        // = 107; painted at that width and sorted, it has 107 - 28 - 16 = 63 pixels for its text.
        const int fleche = colonneTri(section) ? kFleche + 3 : 0;
        return QSize((section == 0 ? kMargeGauche : kEcart) + largeurTitre(titre, QFontMetrics(police(12, 700))) +
                         fleche + 2,
                     40);
    }
    if (role != Qt::DisplayRole) return {};
    return titreColonne(section, catalogueActif().catalogue());
}

// --- Table -----------------------------------------------------------------------------------------

TableListeDevis::TableListeDevis(ModeleListeDevis* modele, QWidget* parent) : QTableView(parent) {
    exposerLignesAffichees(this);
    setHorizontalHeader(new EnteteListeDevis(this));
    setItemDelegate(new DelegueListeDevis(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kHauteurLigne);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    // Rows are opened through signals rather than selected; the current index still moves with the
    // arrow keys and carries the focus mark.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setCursor(Qt::PointingHandCursor);
    setModel(modele);
    QHeaderView* entete = horizontalHeader();
    entete->setMinimumSectionSize(kEcart);
    // Headers in full in every language and the names at their width: the comments, free text
    // that may be cut, take what is left, down to their header's width; only a window too narrow
    // for that takes width from the names.
    ReglesColonnes regles;
    // Entries go in column order: 224, 128, 133, 103, 143 and 128, then 0 for the comments and 80
    // for the menu. That is 939 pixels before the comments get any, so a view of 1200 leaves them
    // 261.
    for (int c = 0; c < 6; ++c) regles.contenus.push_back((c == 0 ? kMargeGauche : kEcart) + kLargeurs[c]);
    regles.contenus.push_back(0);
    regles.contenus.push_back(kEcart + kSlotMenu + kMargeDroite);
    regles.libre = ModeleListeDevis::commentaires;
    regles.souple = ModeleListeDevis::patient;
    // Short of room, the figures' columns come down to the widest figure they show (a date, an
    // amount of a million euros, a time of three digits) before a name is cut.
    const QFontMetrics normal(police(14, 400)), gras(police(14, 600));
    const int date = normal.horizontalAdvance(formaterDate(QDateTime(QDate(2028, 12, 28), QTime(0, 0))));
    const int montant = normal.horizontalAdvance(formaterCentimes(99'999'999));
    // The first entry stands for the names, which have no narrow figure width of their own. The
    // quoted amount is measured in the heavier font, the accepted one in the normal font, as the
    // cells draw them.
    regles.serres = {0, kEcart + date + 2, kEcart + gras.horizontalAdvance(formaterCentimes(99'999'999)) + 2,
                     kEcart + normal.horizontalAdvance(QStringLiteral("999 min")) + 2, kEcart + montant + 2,
                     kEcart + date + 2};
    installerLargeursColonnes(entete, regles);
}

bool TableListeDevis::texteCoupe(int rang, int colonne) const {
    const QModelIndex index = model()->index(rang, colonne);
    if (!index.isValid() || colonne == ModeleListeDevis::menu) return false;
    const QRect r = rectContenu(colonne, QRect(0, 0, columnWidth(colonne), kHauteurLigne));
    const QFontMetrics m(index.data(Qt::FontRole).value<QFont>());
    // Repeats the delegate's geometry for one cell. A text exactly as wide as its place is not
    // cut: a date column of 128 leaves 100, so 100 fits and 101 does not.
    return m.horizontalAdvance(index.data(Qt::DisplayRole).toString()) > r.width();
}

int TableListeDevis::largeurNomsPrevue() { return kLargeurs[ModeleListeDevis::patient]; }

void TableListeDevis::mousePressEvent(QMouseEvent* e) {
    tap_.appui(e);
    QTableView::mousePressEvent(e);
}

void TableListeDevis::mouseReleaseEvent(QMouseEvent* e) {
    // An invalid index means the release did not complete a tap, and no signal follows. The
    // signals wait until the base class has finished with the release, since a receiver may open a
    // menu or change the list.
    const QModelIndex index = tap_.relache(e);
    QTableView::mouseReleaseEvent(e);
    if (!index.isValid()) return;
    if (index.column() == ModeleListeDevis::menu) {
        const QRect r = rectContenu(ModeleListeDevis::menu, visualRect(index));
        // visualRect is in viewport coordinates, so the viewport, not the table with its header,
        // converts the slot's lower left corner to the screen.
        emit menuDemande(index.row(), viewport()->mapToGlobal(r.bottomLeft()));
    } else {
        emit ligneChoisie(index.row());
    }
}

void TableListeDevis::keyPressEvent(QKeyEvent* e) {
    // A negative row means the key is not a choice; it then goes to the base class, which handles
    // moving through the cells.
    if (const int rang = tap_.entree(e); rang >= 0) {
        emit ligneChoisie(rang);
        return;
    }
    QTableView::keyPressEvent(e);
}
