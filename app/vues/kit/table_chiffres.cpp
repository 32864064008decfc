/*
 * Shows lines of figures at a height that fits them all, with the first column staying put when
 * the rest scrolls sideways. One model feeds two views: the table itself and figee_, laid over its
 * left edge with only the first column visible. definir() or definirLignes() fills the model,
 * mesurerBesoins() works out how narrow each column may get, then ajuster() shares out the width
 * and sizes columns, lines and widget. Delegates and headers read colonnes_ through a pointer, so
 * they paint with the widths last worked out.
 */
#include "vues/kit/table_chiffres.h"

#include "services/format.h"
#include "vues/kit/accessible_liste.h"
#include "vues/kit/cartes.h"
#include "vues/kit/cellules.h"
#include "vues/kit/theme.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

namespace {

constexpr int kHauteurEntete = 44;

QRect dansSection(const ColonneTable& c, const QRect& section) {
    return QRect(section.left() + c.espaceAvant, section.top(), c.largeur, section.height());
}

// A cell's font: the line's (or the last column's), bold when marked. A figure too wide for its
// cell is drawn in a smaller size, whole; the first column's labels are cut instead.
QFont policeCellule(const StyleLigneTable& st, const CelluleTable& cel, int c, int nbColonnes, int largeur) {
    QFont f = (c + 1 == nbColonnes && st.policeDerniere) ? *st.policeDerniere : st.police;
    // Bold is set before the fit because bold text is usually wider: fitted first, a marked figure
    // could end up too wide.
    if (couleurDe(cel.marque)) f.setWeight(QFont::Bold);
    // The 12 is the highlight's padding in paint(), 6 on each side: a highlighted figure in an
    // 80-pixel cell is fitted to 68.
    if (c != 0) f = policeAjustee(f, cel.texte, largeur - (estSurligne(cel.marque) ? 12 : 0), 8);
    return f;
}

// Paints a cell from its whole line, since the style belongs to the line. colonnes_ is borrowed
// and must outlive the delegate.
class DelegueChiffres : public QStyledItemDelegate {
public:
    DelegueChiffres(const std::vector<ColonneTable>* colonnes, QObject* parent)
        : QStyledItemDelegate(parent), colonnes_(colonnes) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int c = index.column();
        if (c < 0 || c >= int(colonnes_->size())) return;
        // The pointer leads straight into the model's lines, so it is used within this call and
        // not kept: a reset would leave it dangling.
        const auto* ligne = static_cast<const LigneTable*>(index.data(ModeleTableChiffres::RoleLigne).value<void*>());
        if (!ligne || c >= int(ligne->cellules.size())) return;
        const ColonneTable& col = (*colonnes_)[std::size_t(c)];
        const StyleLigneTable& st = ligne->style;
        const CelluleTable& cel = ligne->cellules[std::size_t(c)];
        const SchemaCouleurs& s = schema();
        p->save();
        const QRect r = option.rect;
        if (st.fond) {
            // A section may leave a gap in the line's background. With coupureDebut 4 and
            // coupureLongueur 10 in a section 100 wide, pixels 0 to 3 and 14 to 99 are filled; a
            // negative coupureDebut means no gap.
            if (col.coupureDebut >= 0) {
                p->fillRect(QRect(r.left(), r.top(), col.coupureDebut, r.height()), *st.fond);
                const int reprise = col.coupureDebut + col.coupureLongueur;
                p->fillRect(QRect(r.left() + reprise, r.top(), r.width() - reprise, r.height()), *st.fond);
            } else {
                p->fillRect(r, *st.fond);
            }
        }
        if (st.filetAvant) p->fillRect(QRect(r.left(), r.top(), r.width(), 1), s.contourVariante);
        QColor couleur = st.couleurTexte.value_or(s.surSurface);
        if (const auto m = couleurDe(cel.marque)) couleur = *m;
        QRect zone = dansSection(col, r);
        const bool droite = c != 0;
        if (c == 0) zone.adjust(st.retraitLibelle, 0, 0, 0);
        const QFont f = policeCellule(st, cel, c, int(colonnes_->size()), zone.width());
        const QFontMetrics fm(f);
        const QString texte = fm.elidedText(cel.texte, Qt::ElideRight, zone.width());
        if (estSurligne(cel.marque)) {
            // Text 40 wide gets a highlight 52 wide, capped at the cell's width. It sits against
            // the side the text is aligned to, and zone then shrinks by 6 on each side so that the
            // text stays inside it.
            const int largeur = qMin(zone.width(), fm.horizontalAdvance(texte) + 12);
            QRect fond(0, 0, largeur, fm.height() + 6);
            fond.moveCenter(zone.center());
            if (droite) fond.moveRight(zone.right());
            else fond.moveLeft(zone.left());
            p->setRenderHint(QPainter::Antialiasing);
            QPainterPath chemin;
            chemin.addRoundedRect(QRectF(fond), 6, 6);
            p->fillPath(chemin, avecOpacite(couleur, 0.16));
            zone = fond.adjusted(6, 0, -6, 0);
        }
        p->setFont(f);
        p->setPen(couleur);
        p->drawText(zone, int((droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter), texte);
        p->restore();
    }

    // resizeRowsToContents() in ajuster() takes the line heights from here: the style's own,
    // without measuring the text, or 32 when there is no line.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const auto* ligne = static_cast<const LigneTable*>(index.data(ModeleTableChiffres::RoleLigne).value<void*>());
        const int c = index.column();
        return {c < int(colonnes_->size()) ? (*colonnes_)[std::size_t(c)].section() : 0, ligne ? ligne->style.hauteur : 32};
    }

    bool helpEvent(QHelpEvent* e, QAbstractItemView* vue, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        const QString bulle = index.data(Qt::ToolTipRole).toString();
        if (bulle.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        QToolTip::showText(e->globalPos(), infobulleTexteBrut(bulle), vue->viewport(), option.rect);
        return true;
    }

private:
    const std::vector<ColonneTable>* colonnes_;
};

int largeurTitre(const QString& titre) { return largeurEnteteCellule(titre); }

// Flat header: each title in its cell, on the cell's bottom edge, a rule below.
class EnteteChiffres : public QHeaderView {
public:
    EnteteChiffres(const std::vector<ColonneTable>* colonnes, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), colonnes_(colonnes) {
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedHeight(kHauteurEntete);
        setHighlightSections(false);
        setSectionsClickable(false);
    }

protected:
    void paintSection(QPainter* p, const QRect& r, int section) const override {
        if (section < 0 || section >= int(colonnes_->size())) return;
        const SchemaCouleurs& s = schema();
        p->save();
        p->fillRect(r, palette().color(QPalette::Window));
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), s.contourVariante);
        const QRect zone = dansSection((*colonnes_)[std::size_t(section)], r.adjusted(0, 2, 0, -6));
        const QFont f = police(12, 700);
        const QFontMetrics fm(f);
        const bool droite = model()->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
        const QStringList lignes = model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString().split(u'\n');
        p->setFont(f);
        p->setPen(s.surSurface);
        // Titles hang from the bottom edge, so the start is counted upwards. In a header 44 high
        // the zone ends at 37: with a line spacing of 15, one line starts at 23 and two start at
        // 8.
        int y = zone.bottom() + 1 - int(qMin<qsizetype>(2, lignes.size())) * fm.lineSpacing();
        for (qsizetype i = 0; i < qMin<qsizetype>(2, lignes.size()); ++i) {
            // Two lines at most: the second takes all that is left, so a title split into A, B and
            // C is drawn as A over "B C".
            const QString ligne = i == 1 && lignes.size() > 2 ? QStringList(lignes.mid(1)).join(u' ') : lignes.at(i);
            p->drawText(QRect(zone.left(), y, zone.width(), fm.lineSpacing()),
                        int((droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                        fm.elidedText(ligne, Qt::ElideRight, zone.width()));
            y += fm.lineSpacing();
        }
        p->restore();
    }

private:
    const std::vector<ColonneTable>* colonnes_;
};

void preparerVue(QTableView* vue, const std::vector<ColonneTable>* colonnes) {
    vue->setHorizontalHeader(new EnteteChiffres(colonnes, vue));
    vue->setItemDelegate(new DelegueChiffres(colonnes, vue));
    vue->verticalHeader()->hide();
    // A line's height is its style's alone: ajuster() sets the heights whenever the lines or
    // their styles change. Fitted to their contents, every changed cell would measure every line.
    vue->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vue->setShowGrid(false);
    vue->setFrameShape(QFrame::NoFrame);
    vue->setSelectionMode(QAbstractItemView::NoSelection);
    vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vue->setFocusPolicy(Qt::NoFocus);
    vue->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    vue->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Opaque backgrounds keep the columns scrolled under figee_ from showing through it.
    vue->setAutoFillBackground(true);
    vue->viewport()->setAutoFillBackground(true);
    QPalette pal = vue->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    vue->setPalette(pal);
    // On the scroll bar alone: the rest of the table draws itself.
    vue->horizontalScrollBar()->setStyleSheet(feuilleDefilementFin());
}

}  // namespace

void ModeleTableChiffres::definir(std::vector<EnteteTable> entetes, std::vector<LigneTable> lignes) {
    beginResetModel();
    entetes_ = std::move(entetes);
    lignes_ = std::move(lignes);
    endResetModel();
}

namespace {

// A field added to StyleLigneTable must be compared here too: definirLignes() would otherwise keep
// the old line when only that field changes.
bool memeStyle(const StyleLigneTable& a, const StyleLigneTable& b) {
    return a.police == b.police && a.couleurTexte == b.couleurTexte && a.fond == b.fond && a.retraitLibelle == b.retraitLibelle &&
           a.filetAvant == b.filetAvant && a.hauteur == b.hauteur && a.policeDerniere == b.policeDerniere;
}

bool memesCellules(const LigneTable& a, const LigneTable& b) {
    return std::equal(a.cellules.begin(), a.cellules.end(), b.cellules.begin(), b.cellules.end(),
                      [](const CelluleTable& x, const CelluleTable& y) {
                          return x.marque == y.marque && x.texte == y.texte && x.infobulle == y.infobulle;
                      });
}

}  // namespace

bool ModeleTableChiffres::definirLignes(std::vector<LigneTable> lignes) {
    if (lignes_.empty() || lignes.size() != lignes_.size()) {
        beginResetModel();
        lignes_ = std::move(lignes);
        endResetModel();
        return true;
    }
    bool styleChange = false;
    std::optional<int> debut;  // of the run of changed lines being gathered
    // One turn past the last line: there change stays false, which closes a run that reaches the
    // end.
    for (int r = 0; r <= int(lignes.size()); ++r) {
        bool change = false;
        if (r < int(lignes.size())) {
            LigneTable& neuve = lignes[std::size_t(r)];
            LigneTable& ancienne = lignes_[std::size_t(r)];
            const bool style = !memeStyle(neuve.style, ancienne.style);
            styleChange = styleChange || style;
            change = style || !memesCellules(neuve, ancienne);
            if (change) ancienne = std::move(neuve);
        }
        if (change && !debut) debut = r;
        if (!change && debut) {
            emit dataChanged(index(*debut, 0), index(r - 1, columnCount() - 1));
            debut.reset();
        }
    }
    return styleChange;
}

int ModeleTableChiffres::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lignes_.size()); }
int ModeleTableChiffres::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(entetes_.size()); }

QVariant ModeleTableChiffres::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(lignes_.size())) return {};
    const LigneTable& l = lignes_[std::size_t(index.row())];
    // Answered before the column check, so a column for which the line has no cell still gets its
    // height in sizeHint(). The const is dropped only to fit a void* in the QVariant; the delegate
    // takes it back as const.
    if (role == RoleLigne) return QVariant::fromValue(const_cast<void*>(static_cast<const void*>(&l)));
    if (index.column() >= int(l.cellules.size())) return {};
    const CelluleTable& c = l.cellules[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole: return c.texte;
    case Qt::ToolTipRole: return c.infobulle.isEmpty() ? QVariant() : QVariant(c.infobulle);
    case RoleMarque: return int(c.marque);
    case Qt::ForegroundRole: {
        if (const auto couleur = couleurDe(c.marque)) return *couleur;
        return {};
    }
    default: return {};
    }
}

QVariant ModeleTableChiffres::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(entetes_.size())) return {};
    const EnteteTable& e = entetes_[std::size_t(section)];
    switch (role) {
    case Qt::DisplayRole: return enteteColonne(e.titre);
    case Qt::AccessibleTextRole: return e.titre.trimmed().isEmpty() && section == 0 ? nomLignes_ : e.titre.simplified();
    case Qt::TextAlignmentRole: return int((e.droite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom);
    case Qt::SizeHintRole: return QSize(largeurTitre(e.titre), kHauteurEntete);
    case Qt::ToolTipRole: {
        if (e.titre.trimmed().isEmpty()) return {};
        return e.aide ? e.titre + QStringLiteral("\n\n") + *e.aide : e.titre;
    }
    default: return {};
    }
}

// Members initialise in their declaration order, so naturelles_ must be declared before colonnes_:
// it copies the parameter that colonnes_ then empties. naturelles_ keeps the full widths,
// colonnes_ the widths in use.
TableChiffres::TableChiffres(std::vector<ColonneTable> colonnes, QWidget* parent)
    : QTableView(parent), naturelles_(colonnes), colonnes_(std::move(colonnes)) {
    // Headers for a screen reader from the model's names of the columns (a blank title is named):
    // before anything the views do makes Qt give them its own interface.
    exposerLignesAffichees(this);
    modele_ = new ModeleTableChiffres(this);
    preparerVue(this, &colonnes_);
    setModel(modele_);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    figee_ = new QTableView(this);
    figee_->setObjectName(QStringLiteral("colonneFigee"));
    exposerLignesAffichees(figee_);
    preparerVue(figee_, &colonnes_);
    figee_->setModel(modele_);
    figee_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    figee_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Connected after both setModel() calls: slots run in connection order, so the views have
    // taken in the reset before ajuster() sizes them.
    connect(modele_, &QAbstractItemModel::modelReset, this, [this] { ajuster(); });
    ajuster();
}

void TableChiffres::definirFond(const QColor& couleur) {
    for (QTableView* vue : {static_cast<QTableView*>(this), figee_}) {
        QPalette pal = vue->palette();
        pal.setColor(QPalette::Base, couleur);
        pal.setColor(QPalette::Window, couleur);
        vue->setPalette(pal);
        vue->horizontalHeader()->setPalette(pal);
    }
}

// Titles can only widen naturelles_: a 60-pixel column whose title needs 75 becomes 75 and stays
// so under a later, shorter title. The widening comes before the model's reset, which already lays
// the table out.
void TableChiffres::definir(std::vector<EnteteTable> entetes, std::vector<LigneTable> lignes) {
    // A column is at least as wide as its title in the active language.
    for (std::size_t c = 0; c < entetes.size() && c < naturelles_.size(); ++c)
        naturelles_[c].largeur = qMax(naturelles_[c].largeur, largeurTitre(entetes[c].titre));
    modele_->definir(std::move(entetes), std::move(lignes));
    // The reset above laid the columns out on the needs of the old lines; they are measured anew,
    // then ajuster() runs again with them.
    mesurerBesoins();
    ajuster();
}

void TableChiffres::definirLignes(std::vector<LigneTable> lignes) {
    const bool memeNombre = !modele_->lignes().empty() && modele_->lignes().size() == lignes.size();
    const bool styleChange = modele_->definirLignes(std::move(lignes));
    const std::vector<int> besoins = besoins_, besoinsReduits = besoinsReduits_;
    mesurerBesoins();
    // A reset laid the table out before the new needs were measured; the same lines' looks and
    // needs keep the layout in place.
    if (!memeNombre || styleChange || besoins != besoins_ || besoinsReduits != besoinsReduits_) ajuster();
}

// What each column needs to show its title and every text whole at the line's size, and at one
// pixel less (a figure may be drawn a size smaller, never below the smallest type).
//
// A delivery changes a few cells: the widths of the texts are kept from one to the next, per font,
// so that only new texts are measured (measuring every cell twice took most of a rebuild).
void TableChiffres::mesurerBesoins() {
    besoins_.assign(naturelles_.size(), 0);
    besoinsReduits_.assign(naturelles_.size(), 0);
    const auto& entetes = modele_->entetes();
    for (std::size_t c = 0; c < naturelles_.size(); ++c)
        if (c < entetes.size()) besoins_[c] = besoinsReduits_[c] = largeurTitre(entetes[c].titre);
    // The four faces of a line's font (regular or bold, at its size or a size less), made once for
    // a run of lines in the same font.
    struct Faces {
        QFont base;
        LargeursTextes::Police* polices[2][2] = {};  // [bold][smaller]
    };
    // Two slots because the last column may have its own font: with one, such a line would switch
    // fonts at its last cell and the faces would be looked up again on every line.
    Faces faces[2];  // the line's font, the last column's
    auto face = [this](Faces& f, const QFont& police, bool gras, bool reduite) {
        if (!(f.base == police)) f = Faces{police};
        LargeursTextes::Police*& p = f.polices[gras][reduite];
        if (!p) {
            QFont x = police;
            if (gras) x.setWeight(QFont::Bold);
            if (reduite && x.pixelSize() > kTaillePoliceMin) x.setPixelSize(x.pixelSize() - 1);
            p = &largeursTextes_.police(x);
        }
        return p;
    };
    for (const LigneTable& l : modele_->lignes())
        for (std::size_t c = 0; c < l.cellules.size() && c < naturelles_.size(); ++c) {
            const CelluleTable& cel = l.cellules[c];
            if (cel.texte.isEmpty()) continue;
            const bool derniere = c + 1 == naturelles_.size() && l.style.policeDerniere;
            Faces& f = faces[derniere ? 1 : 0];
            const QFont& police = derniere ? *l.style.policeDerniere : l.style.police;
            const bool gras = couleurDe(cel.marque).has_value();
            // One spare pixel, the highlight's padding and, in the first column, the indent. A
            // highlighted figure 40 wide needs 53; a plain label 90 wide with an indent of 16
            // needs 107.
            const int marges = 1 + (estSurligne(cel.marque) ? 12 : 0) + (c == 0 ? l.style.retraitLibelle : 0);
            const int largeur = face(f, police, gras, false)->largeur(cel.texte);
            besoins_[c] = qMax(besoins_[c], largeur + marges);
            // The labels of the first column are never drawn smaller.
            const int reduite = c != 0 ? face(f, police, gras, true)->largeur(cel.texte) : largeur;
            besoinsReduits_[c] = qMax(besoinsReduits_[c], reduite + marges);
        }
}

// A new font gets its entry on first use. Each entry sits behind a unique_ptr, so the pointers
// that mesurerBesoins() holds stay good when polices_ grows.
LargeursTextes::Police& LargeursTextes::police(const QFont& f) {
    for (const auto& p : polices_)
        if (p->police == f) return *p;
    polices_.push_back(std::make_unique<Police>(f));
    return *polices_.back();
}

int LargeursTextes::Police::largeur(const QString& texte) {
    // A known text returns before the limit is checked, so the cache is emptied only to admit a
    // new one; the texts lost are simply measured again.
    if (const auto it = largeurs.constFind(texte); it != largeurs.constEnd()) return *it;
    // Texts that no line shows any more are let go now and then.
    if (largeurs.size() >= kTextesMax) largeurs.clear();
    const int l = mesure.horizontalAdvance(texte);
    largeurs.insert(texte, l);
    return l;
}

int TableChiffres::largeurContenu() const {
    int l = 0;
    for (const ColonneTable& c : naturelles_) l += c.section();
    return l;
}

int TableChiffres::largeurColonnes() const {
    int l = 0;
    for (const ColonneTable& c : colonnes_) l += c.section();
    return l;
}

// Narrower than its columns, the table takes the room it lacks from the columns wider than what
// they show, each in proportion to its spare room; then, still short, from the figures drawn a size
// smaller; only when that is not enough does it scroll.
void TableChiffres::repartir() {
    colonnes_ = naturelles_;
    // Until the needs are measured the sizes differ and the full widths stand. Restarting from
    // those widths on each pass gives a table made wider what it gave up when narrow.
    if (width() <= 0 || besoins_.size() != colonnes_.size()) return;
    // Takes manque pixels from the columns without going below planchers. Widths 100, 80 and 60
    // with floors 70, 70 and 60 have 30, 10 and 0 to spare; short of 20, they give 15, 5 and 0.
    auto retirer = [this](int manque, const std::vector<int>& planchers) {
        std::vector<int> marges(colonnes_.size());
        int total = 0;
        for (std::size_t c = 0; c < colonnes_.size(); ++c) {
            marges[c] = qMax(0, colonnes_[c].largeur - planchers[c]);
            total += marges[c];
        }
        // A total of zero would be a divisor below. With nothing missing the call does nothing, as
        // the second one does when the first sufficed.
        if (total <= 0 || manque <= 0) return;
        const int pris = qMin(manque, total);
        int reste = pris;
        for (std::size_t c = 0; c < colonnes_.size(); ++c) {
            // The division rounds down: three columns with 5 to spare each, short of 10, give 3
            // apiece and leave 1 for the next loop. qint64 keeps the product from overflowing.
            const int retire = qMin(qMin(int(qint64(pris) * marges[c] / total), reste), marges[c]);
            colonnes_[c].largeur -= retire;
            reste -= retire;
        }
        // Rounding leaves a few pixels: from whichever columns still have room.
        for (std::size_t c = 0; c < colonnes_.size() && reste > 0; ++c) {
            const int retire = qMin(reste, qMax(0, colonnes_[c].largeur - planchers[c]));
            colonnes_[c].largeur -= retire;
            reste -= retire;
        }
    };
    retirer(largeurColonnes() - width(), besoins_);
    retirer(largeurColonnes() - width(), besoinsReduits_);
}

QRect TableChiffres::rectCellule(int ligne, int colonne) const {
    const QRect section = visualRect(modele_->index(ligne, colonne));
    return dansSection(colonnes_[std::size_t(colonne)], section);
}

// Chooses the font as paint() does, then tests whether the figure still overflows: highlighted in
// a 60-pixel column, it is cut beyond 48. Column 0 and places without a cell answer false.
bool TableChiffres::chiffreCoupe(int ligne, int colonne) const {
    if (colonne <= 0 || colonne >= int(colonnes_.size()) || ligne < 0 || ligne >= int(modele_->lignes().size())) return false;
    const LigneTable& l = modele_->lignes()[std::size_t(ligne)];
    if (colonne >= int(l.cellules.size())) return false;
    const CelluleTable& cel = l.cellules[std::size_t(colonne)];
    const int largeur = colonnes_[std::size_t(colonne)].largeur;
    const QFont f = policeCellule(l.style, cel, colonne, int(colonnes_.size()), largeur);
    return QFontMetrics(f).horizontalAdvance(cel.texte) > largeur - (estSurligne(cel.marque) ? 12 : 0);
}

int TableChiffres::taillePoliceCellule(int ligne, int colonne) const {
    if (colonne < 0 || colonne >= int(colonnes_.size()) || ligne < 0 || ligne >= int(modele_->lignes().size())) return 0;
    const LigneTable& l = modele_->lignes()[std::size_t(ligne)];
    if (colonne >= int(l.cellules.size()) || l.cellules[std::size_t(colonne)].texte.isEmpty()) return 0;
    return policeCellule(l.style, l.cellules[std::size_t(colonne)], colonne, int(colonnes_.size()), colonnes_[std::size_t(colonne)].largeur)
        .pixelSize();
}

QSize TableChiffres::sizeHint() const { return {largeurContenu(), height()}; }
QSize TableChiffres::minimumSizeHint() const {
    // Room for the first column and 120 pixels in which the others scroll, or the whole table if
    // smaller: with a first section of 150, contents of 600 give 270 and contents of 200 give 200.
    return {qMin(largeurContenu(), colonnes_.empty() ? 0 : colonnes_.front().section() + 120), height()};
}

// Widths come first, as the height depends on whether the columns still overflow. Fixing the
// height can bring a resizeEvent() and this method again; at an unchanged width it finds the same
// height, and the exchange stops.
void TableChiffres::ajuster() {
    if (!figee_) return;
    repartir();
    for (int c = 0; c < int(colonnes_.size()); ++c) {
        horizontalHeader()->resizeSection(c, colonnes_[std::size_t(c)].section());
        figee_->horizontalHeader()->resizeSection(c, colonnes_[std::size_t(c)].section());
        // Hidden again on every pass: at construction the model has no column yet, and hiding one
        // that does not exist has no effect.
        figee_->setColumnHidden(c, c != 0);
    }
    resizeRowsToContents();
    figee_->resizeRowsToContents();
    int hauteur = horizontalHeader()->height();
    for (int r = 0; r < modele_->rowCount(); ++r) hauteur += rowHeight(r);
    const bool defile = width() > 0 && width() < largeurColonnes();
    // The bar gets its own room below the last line. A header of 44, three lines of 32 and a bar
    // of 10 make 150; figee_ stops at 140 and leaves the bar uncovered.
    const int barre = defile ? horizontalScrollBar()->sizeHint().height() : 0;
    setFixedHeight(hauteur + barre);
    const int premiere = colonnes_.empty() ? 0 : colonnes_.front().section();
    figee_->setGeometry(0, 0, premiere, hauteur);
    figee_->setVisible(defile);
    updateGeometry();
}

void TableChiffres::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    ajuster();
}

// The table never scrolls vertically: the wheel goes on to the page around it.
void TableChiffres::wheelEvent(QWheelEvent* e) {
    // Only a mostly sideways turn stays here; a tie goes to the page.
    if (qAbs(e->angleDelta().x()) > qAbs(e->angleDelta().y())) QTableView::wheelEvent(e);
    else e->ignore();
}
