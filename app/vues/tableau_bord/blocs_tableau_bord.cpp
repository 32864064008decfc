/*
 * Builds the widgets a dashboard is composed of: titled cards, a row that spreads them over
 * several lines, a set of figures, and charts that give way to a message when there is nothing to
 * plot. Constructors lay the widgets out once, mostly with empty texts; definir then brings the
 * computed data and the translated labels. The chart blocks derive from a two-page stack and
 * choose the page before filling their charts. Measuring and painting of labels both go through
 * couperEnLignes, so that the heights given to layouts follow the same line breaks as the drawing.
 */
#include "vues/tableau_bord/blocs_tableau_bord.h"

#include "l10n/langue.h"
#include "vues/kit/cartes.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/graphiques.h"
#include "vues/kit/icones.h"
#include "vues/kit/lignes_texte.h"
#include "vues/kit/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Draws lines that are already broken, from the top of the zone or centred as a block. Three lines
// of 16 px centred in a zone 60 px high make 48 px and start 6 px down. A block taller than the
// zone overflows equally above and below.
void dessinerLignes(QPainter& p, const QRectF& zone, const LignesTexte& t, Qt::Alignment alignement) {
    const QFontMetricsF m(p.font());
    const double hauteur = t.lignes.size() * m.lineSpacing();
    double y = zone.top();
    if (alignement & Qt::AlignVCenter) y = zone.center().y() - hauteur / 2;
    for (const QString& l : t.lignes) {
        // The vertical flag of the caller has already set y; within its own strip a line is simply
        // centred.
        p.drawText(QRectF(zone.left(), y, zone.width(), m.lineSpacing()), int(alignement & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, l);
        y += m.lineSpacing();
    }
}

QLabel* petitTexte(const QString& texte, QWidget* parent, const QColor& couleur) {
    QLabel* l = etiquetteTexte(texte, parent);
    l->setFont(styles::corpsPetit());
    colorerTexte(l, couleur);
    return l;
}

QVBoxLayout* colonneNue(QWidget* w, int espacement = 0) {
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(espacement);
    return c;
}

// Scrolls the content vertically at the width of the area. With no horizontal bar, the content has
// to fit that width by itself, as ListeBarres does by shortening its bars.
QScrollArea* defilementVertical(QWidget* contenu, QWidget* parent) {
    auto* zone = new QScrollArea(parent);
    zone->setFrameShape(QFrame::NoFrame);
    zone->setWidgetResizable(true);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setStyleSheet(feuilleDefilementFin() + QStringLiteral(" QScrollArea { background: transparent; }"));
    zone->viewport()->setAutoFillBackground(false);
    zone->setWidget(contenu);
    // Has to follow setWidget, which turns background filling on for the widget it receives; done
    // earlier, the card's colour would be covered.
    contenu->setAutoFillBackground(false);
    return zone;
}

}  // namespace

// --- Texts cut to a number of lines --------------------------------------------------------------

TexteCoupe::TexteCoupe(int lignesMax, QWidget* parent) : QLabel(parent), lignesMax_(lignesMax) {
    setTextFormat(Qt::PlainText);
    // It breaks its lines itself; a wrapping label is what it is to whoever measures it.
    setWordWrap(lignesMax > 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

bool TexteCoupe::estCoupe() const { return coupeA(contentsRect().width()); }
// Takes the width as a parameter so that RangeeCartes can try a width the label does not have yet.
bool TexteCoupe::coupeA(int largeur) const { return couperEnLignes(text(), font(), largeur, lignesMax_).coupe; }

int TexteCoupe::heightForWidth(int largeur) const {
    // An empty text still counts for one line, so the label keeps its height before its text
    // arrives.
    const int n = std::max<int>(1, int(couperEnLignes(text(), font(), largeur, lignesMax_).lignes.size()));
    return int(std::ceil(n * QFontMetricsF(font()).lineSpacing()));
}

QSize TexteCoupe::sizeHint() const {
    // The width of the whole text on one line; the extra pixel keeps rounding from causing a cut.
    const int l = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    return {l, heightForWidth(l)};
}

// A minimum width of 0 lets the layout narrow the label below its text, which is then wrapped or
// cut. The height is the one needed at the present width, taken as at least 1.
QSize TexteCoupe::minimumSizeHint() const { return {0, heightForWidth(std::max(1, width()))}; }

void TexteCoupe::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // Broken again at each paint, at the real contents width, so a resize needs no stored lines to
    // be refreshed.
    dessinerLignes(p, contentsRect(), couperEnLignes(text(), font(), contentsRect().width(), lignesMax_), alignment());
}

// --- Card and empty chart ------------------------------------------------------------------------

CarteGraphique::CarteGraphique(int hauteur, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("carteGraphique"));
    const SchemaCouleurs& s = schema();
    // The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the border around the labels inside as well.
    setStyleSheet(QStringLiteral("QFrame#carteGraphique { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(css(s.conteneurSurfaceBas), css(s.contourVariante)));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(10);
    titre_ = new TexteCoupe(2, this);
    titre_->setObjectName(QStringLiteral("titreCarte"));
    titre_->setFont(styles::titreMoyen());
    titre_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A fixed height, whether the title takes one line or two, so that the charts of neighbouring
    // cards start level.
    titre_->setFixedHeight(46);
    colonne->addWidget(titre_);
    zone_ = new QWidget(this);
    zone_->setObjectName(QStringLiteral("zoneCarte"));
    zone_->setFixedHeight(hauteur);
    colonneNue(zone_);
    colonne->addWidget(zone_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CarteGraphique::definirTitre(const QString& titre) {
    titre_->setText(titre);
    setProperty(kProprieteTitreAccessible, titre);
}

// The content joins the layout of the fixed-height zone; a second call would stack another widget
// below the first, not replace it.
void CarteGraphique::definirContenu(QWidget* contenu) { zone_->layout()->addWidget(contenu); }

// Page 0 is the content, page 1 the message. An empty widget holds page 0 until definirContenu, so
// the two numbers are valid from the start, and the message shows until montrerVide(false).
BlocAvecVide::BlocAvecVide(QWidget* parent) : QStackedWidget(parent) {
    vide_ = etiquetteTexte(QString(), this);
    vide_->setObjectName(QStringLiteral("graphVide"));
    vide_->setFont(styles::corpsPetit());
    vide_->setAlignment(Qt::AlignCenter);
    addWidget(new QWidget(this));
    addWidget(vide_);
    setCurrentIndex(1);
}

void BlocAvecVide::definirContenu(QWidget* contenu) {
    QWidget* ancien = widget(0);
    // The new page goes in before the old one leaves: the message moves from 1 to 2, then back to
    // 1, the index montrerVide relies on. removeWidget does not destroy the page, hence the
    // delete.
    insertWidget(0, contenu);
    removeWidget(ancien);
    delete ancien;
}

void BlocAvecVide::montrerVide(bool vide) {
    // Read again at each call, so the message takes the active language whenever the data is set
    // again.
    vide_->setText(catalogueActif().catalogue().graphVide());
    setCurrentIndex(vide ? 1 : 0);
}

// --- Row of chart cards --------------------------------------------------------------------------

RangeeCartes::RangeeCartes(int espace) : espace_(espace) { setContentsMargins(0, 0, 0, 0); }

// The layout owns its items, and QLayout does not free those a subclass stores. The card widgets
// belong to their parent and are not deleted here.
RangeeCartes::~RangeeCartes() {
    while (QLayoutItem* i = takeAt(0)) delete i;
}

void RangeeCartes::ajouter(CarteGraphique* carte) {
    // addWidget ends in addItem, which appends to elements_, so a card has the same index in both
    // lists. Cards have to come in through this method for that to hold.
    cartes_ << carte;
    addWidget(carte);
}

void RangeeCartes::addItem(QLayoutItem* item) { elements_ << item; }

QLayoutItem* RangeeCartes::takeAt(int index) {
    if (index < 0 || index >= elements_.size()) return nullptr;
    // Taken out of both lists, so that parLigne does not go on measuring the title of a card that
    // has left.
    if (index < cartes_.size()) cartes_.removeAt(index);
    return elements_.takeAt(index);
}

// Finds the largest number of cards per line at which no title is cut, trying all of them on one
// line first. For 3 cards in 1000 px with gaps of 12, a card gets (1000 - 24) / 3 = 325 px, and
// its title 293 once the margins of 16 are off. One long title therefore narrows the choice for
// the whole row. With one card per line there is nothing left to try, and a title may be cut.
int RangeeCartes::parLigne(int largeur) const {
    for (int n = int(elements_.size()); n > 1; --n) {
        const int l = (largeur - (n - 1) * espace_) / n;
        bool entiers = true;
        for (CarteGraphique* c : cartes_) {
            const QMargins m = c->layout() ? c->layout()->contentsMargins() : QMargins();
            if (c->titre()->coupeA(l - m.left() - m.right())) entiers = false;
        }
        if (entiers) return n;
    }
    return 1;
}

// Walks the lines of cards and returns their total height; the cards move just when appliquer is
// set, so measuring and placing cannot disagree. Five cards at two per line give lines of 2, 2 and
// 1, the last card keeping the width of one column.
int RangeeCartes::disposer(const QRect& rect, bool appliquer) const {
    // With no line to end, the final subtraction would give a height of minus one gap.
    if (elements_.isEmpty()) return 0;
    const int n = parLigne(rect.width());
    const int largeur = (rect.width() - (n - 1) * espace_) / n;
    int y = rect.y();
    for (int debut = 0; debut < elements_.size(); debut += n) {
        int haut = 0;
        for (int i = debut; i < debut + n && i < elements_.size(); ++i) {
            QLayoutItem* e = elements_[i];
            const int h = e->hasHeightForWidth() ? e->heightForWidth(largeur) : e->sizeHint().height();
            if (appliquer) e->setGeometry(QRect(rect.x() + (i - debut) * (largeur + espace_), y, largeur, h));
            // The tallest card sets where the next line starts; shorter ones keep their own height
            // and stay at the top.
            haut = qMax(haut, h);
        }
        y += haut + espace_;
    }
    // Removes the gap added after the last line: two lines of 300 px with a gap of 12 give 612.
    return y - espace_ - rect.y();
}

QSize RangeeCartes::sizeHint() const {
    int largeur = 0;
    for (QLayoutItem* e : elements_) largeur += e->sizeHint().width();
    // The preferred width puts all the cards side by side; the height is then the one for that
    // width.
    largeur += qMax(0, int(elements_.size()) - 1) * espace_;
    return {largeur, heightForWidth(largeur)};
}

QSize RangeeCartes::minimumSize() const {
    int largeur = 0;
    for (QLayoutItem* e : elements_) largeur = qMax(largeur, e->minimumSize().width());
    // As wide as the most demanding card, since the row can fall back to one per line. No minimum
    // height is given, because it depends on the width.
    return {largeur, 0};
}

void RangeeCartes::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    disposer(rect, true);
}

// --- Lists of bars -------------------------------------------------------------------------------

ListeBarres::ListeBarres(int largeurLibelle, int lignesLibelle, int largeurValeur, int ecart, QWidget* parent)
    : QWidget(parent), largeurLibelle_(largeurLibelle), lignesLibelle_(lignesLibelle), largeurValeur_(largeurValeur),
      ecart_(ecart) {
    setObjectName(QStringLiteral("listeBarres"));
    setFont(styles::corpsPetit());
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth, where the wrapped labels are counted.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void ListeBarres::definir(std::vector<LigneGraphBarre> lignes) {
    // The same lines again cost neither a measure nor a repaint.
    if (lignes == lignes_) return;
    lignes_ = std::move(lignes);
    // Dropped before updateGeometry, since the layout will ask for sizes that have to come from
    // the new lines.
    mesures_.reset();
    updateGeometry();
    update();
}

// The lines' heights and the figures' column, measured once per set of lines and font: every
// bar's place, each paint and each layout pass ask for them.
const ListeBarres::Mesures& ListeBarres::mesures() const {
    if (mesures_) return *mesures_;
    Mesures x;
    const QFontMetricsF m(font());
    double large = 0;
    for (const LigneGraphBarre& l : lignes_) {
        const int n = std::max<int>(1, int(couperEnLignes(l.libelle, font(), largeurLibelle_, lignesLibelle_).lignes.size()));
        // A line is at least 20 px high, which leaves room around the 14 px bar. At 15 px per text
        // line, a label on one line gives 20 and one on three lines gives 45.
        x.hauteurs.push_back(std::max(20, int(std::ceil(n * m.lineSpacing()))));
        large = std::max(large, m.horizontalAdvance(l.valeur));
    }
    // The column starts from the width given at construction and grows with the widest figure, so
    // all the bars share one right-hand limit. The extra pixel absorbs rounding.
    x.largeurValeurs = std::max(largeurValeur_, int(std::ceil(large)) + 1);
    mesures_ = std::move(x);
    return *mesures_;
}

void ListeBarres::changeEvent(QEvent* e) {
    // Both the line breaks and the widths of the figures depend on the font.
    if (e->type() == QEvent::FontChange) mesures_.reset();
    QWidget::changeEvent(e);
}

// The width is ignored: labels wrap in a column of fixed width, so widening the widget lengthens
// the bars without changing any height.
std::vector<int> ListeBarres::hauteurs(int) const { return mesures().hauteurs; }

int ListeBarres::heightForWidth(int largeur) const {
    int total = 0;
    for (int h : hauteurs(largeur)) total += h;
    // Gaps lie between the lines, not after the last: three lines of 20 px with a gap of 6 make
    // 72. An empty list gives 0.
    return total + std::max(0, int(lignes_.size()) - 1) * ecart_;
}

int ListeBarres::largeurValeurs() const { return mesures().largeurValeurs; }

// The 100 px are for the bars; less the two margins of 8, a bar whose part is 1 gets 84.
QSize ListeBarres::sizeHint() const { return {largeurLibelle_ + largeurValeurs() + 100, heightForWidth(width())}; }

// Places the bar of line i, which has to exist. The 16 px are a margin of 8 on either side. In a
// widget 400 px wide, with a label column of 180 and figures of 28, the space is 176: a part of
// 0.5 gives a bar 88 px wide starting at x = 188, and 3 px down in a line of 20.
QRectF ListeBarres::rectBarre(int i) const {
    const std::vector<int> h = hauteurs(width());
    double y = 0;
    for (int k = 0; k < i; ++k) y += h[std::size_t(k)] + ecart_;
    // Held at 0 when the columns alone fill the widget, so a narrow one loses its bars rather than
    // having them drawn backwards.
    const double espace = std::max(0, width() - largeurLibelle_ - largeurValeurs() - 16);
    const double largeur = espace * lignes_[std::size_t(i)].part;
    return {double(largeurLibelle_ + 8), y + (h[std::size_t(i)] - 14) / 2.0, largeur, largeur > 0 ? 14.0 : 0.0};
}

// Describes the texts as they are painted: where each stands, the band it has to stay in, its
// size, and whether it was cut. It repeats the geometry of paintEvent instead of sharing it, so a
// change to one has to be made in the other.
std::vector<LibelleGraphique> ListeBarres::libelles() const {
    std::vector<LibelleGraphique> r;
    const QFontMetricsF m(font());
    const std::vector<int> h = hauteurs(width());
    const int largeurValeur = largeurValeurs();
    const int taille = font().pixelSize();
    double y = 0;
    for (std::size_t i = 0; i < lignes_.size(); ++i) {
        const LigneGraphBarre& l = lignes_[i];
        const double hl = h[i];
        const QRectF bandeLibelle(0, y, largeurLibelle_, hl);
        const LignesTexte t = couperEnLignes(l.libelle, font(), largeurLibelle_, lignesLibelle_);
        // The same centring as dessinerLignes with AlignVCenter.
        double yl = y + hl / 2 - t.lignes.size() * m.lineSpacing() / 2;
        for (std::size_t k = 0; k < t.lignes.size(); ++k) {
            // When the label was cut, the flag goes to its last line alone; the lines before it
            // are complete.
            r.push_back({t.lignes[k], QRectF(0, yl, m.horizontalAdvance(t.lignes[k]), m.lineSpacing()), bandeLibelle, taille,
                         t.coupe && k + 1 == t.lignes.size()});
            yl += m.lineSpacing();
        }
        const QRectF bandeValeur(width() - largeurValeur, y, largeurValeur, hl);
        const QString valeur = m.elidedText(l.valeur, Qt::ElideRight, largeurValeur);
        const double lv = m.horizontalAdvance(valeur);
        // The figure is right-aligned in its band. A difference from the original text means it
        // was elided.
        r.push_back({valeur, QRectF(bandeValeur.right() - lv, y + (hl - m.height()) / 2, lv, m.height()), bandeValeur, taille,
                     valeur != l.valeur});
        y += hl + ecart_;
    }
    return r;
}

void ListeBarres::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const std::vector<int> h = hauteurs(width());
    const int largeurValeur = largeurValeurs();
    double y = 0;
    const QColor texte = schema().surSurface;
    for (int i = 0; i < int(lignes_.size()); ++i) {
        const LigneGraphBarre& l = lignes_[std::size_t(i)];
        const double hl = h[std::size_t(i)];
        p.setPen(texte);
        dessinerLignes(p, QRectF(0, y, largeurLibelle_, hl), couperEnLignes(l.libelle, font(), largeurLibelle_, lignesLibelle_),
                       Qt::AlignLeft | Qt::AlignVCenter);
        const QRectF barre = rectBarre(i);
        // A part of 0 leaves no mark at all, not even a sliver of rounded corners.
        if (barre.width() > 0) {
            QPainterPath chemin;
            chemin.addRoundedRect(barre, 3, 3);
            p.fillPath(chemin, l.couleur);
        }
        const QRectF valeur(width() - largeurValeur, y, largeurValeur, hl);
        p.setPen(texte);
        p.drawText(valeur, Qt::AlignRight | Qt::AlignVCenter, QFontMetricsF(font()).elidedText(l.valeur, Qt::ElideRight, largeurValeur));
        y += hl + ecart_;
    }
}

// --- Indicator cards -----------------------------------------------------------------------------

CartesIndicateurs::CartesIndicateurs(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cartesIndicateurs"));
    auto* flux = new DispositionFlux(this, 12, 12);
    flux->setContentsMargins(0, 0, 0, 0);
    const SchemaCouleurs& s = schema();
    // The six cards exist from the start and are kept; definir changes their texts, so new data
    // causes no rebuilding.
    for (int i = 0; i < 6; ++i) {
        auto* carte = new QFrame(this);
        carte->setObjectName(QStringLiteral("carteIndicateur"));
        carte->setStyleSheet(QStringLiteral("QFrame#carteIndicateur { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                 .arg(css(s.conteneurSurfaceBas), css(s.contourVariante)));
        carte->setFixedWidth(180);
        auto* colonne = new QVBoxLayout(carte);
        colonne->setContentsMargins(16, 16, 16, 16);
        colonne->setSpacing(8);
        // Two lines for every label, so that the cards of a line stand equally high.
        auto* libelle = new TexteCoupe(2, carte);
        libelle->setFont(styles::corpsPetit());
        libelle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        colorerTexte(libelle, s.surSurfaceVariante);
        libelle->setFixedHeight(int(std::ceil(2 * QFontMetricsF(libelle->font()).lineSpacing())));
        // A total of nine digits does not fit the card at full size: it is drawn smaller, whole.
        auto* valeur = new ValeurAjustee(police(24), carte);
        colonne->addWidget(libelle);
        colonne->addWidget(valeur);
        colonne->addStretch(1);
        libelles_.push_back(libelle);
        valeurs_.push_back(valeur);
        flux->addWidget(carte);
    }
}

void CartesIndicateurs::definir(const std::vector<Indicateur>& indicateurs) {
    // Filled by position, as far as the shorter of the two lists goes: a seventh indicator is not
    // shown, and a card without an indicator keeps its current text.
    for (std::size_t i = 0; i < indicateurs.size() && i < libelles_.size(); ++i) {
        libelles_[i]->setText(indicateurs[i].libelle);
        valeurs_[i]->definirTexte(indicateurs[i].valeur);
        // The parent of the label is the card, so the label and its figure are attached to the
        // card as a whole.
        nommerChiffre(libelles_[i]->parentWidget(), indicateurs[i].libelle, indicateurs[i].valeur);
    }
}

// --- Amounts by month ----------------------------------------------------------------------------

BlocParMois::BlocParMois(QWidget* parent) : BlocAvecVide(parent) {
    auto* contenu = new QWidget(this);
    auto* colonne = colonneNue(contenu);
    auto* ligne = new QHBoxLayout;
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(0);
    // The scale is a chart of its own, outside the scrolling area, so it stays in view while the
    // months move beside it.
    axe_ = new GraphiqueBarres(contenu);
    axe_->setObjectName(QStringLiteral("axeMois"));
    axe_->setProperty(kProprieteAxeSeul, true);
    // The scale offers nothing to operate, so the Tab key passes over it.
    axe_->setFocusPolicy(Qt::NoFocus);
    axe_->setFixedWidth(48);
    ligne->addWidget(axe_, 0, Qt::AlignTop);
    defilement_ = new DefilementHorizontal(contenu);
    barres_ = new GraphiqueBarres;
    barres_->setObjectName(QStringLiteral("barresMois"));
    defilement_->definirGraphique(barres_, kLargeurMoisMin);
    ligne->addWidget(defilement_, 1);
    colonne->addLayout(ligne, 1);
    // The axis keeps the bars' height, so that its scale lines up with theirs above the scroll bar.
    connect(defilement_, &DefilementHorizontal::ajuste, axe_, [this](int hauteur) { axe_->setFixedHeight(hauteur); });
    legende_ = new Legende(contenu);
    legende_->setContentsMargins(0, 8, 0, 0);
    colonne->addWidget(legende_);
    definirContenu(contenu);
}

void BlocParMois::definir(const DonneesParMois& d, const AppLocalizations& l) {
    montrerVide(d.vide);
    // The charts keep their former data, hidden behind the message, until months arrive again.
    if (d.vide) return;
    OptionsBarres axe;
    // Both charts receive the same axis; with different ones, the figures on the left would not
    // match the bars.
    axe.axe = d.axe;
    axe.bandes.gauche = 44;
    axe.bandes.bas = 22;
    axe.bandes.libelleGauche = [pas = d.axe.pas](double v) { return libelleCompact(v); };
    axe_->definir(axe, {});
    // Nine-digit months widen the band: the axis takes the room its labels need.
    axe_->setFixedWidth(std::max(48, axe_->largeurGauche() + 4));
    OptionsBarres barres;
    barres.axe = d.axe;
    barres.bandes.bas = 22;
    // The chart asks by position, and a position outside the months gets an empty label. The names
    // are copied into the function, which outlives d.
    barres.bandes.libelleBas = [mois = d.mois](int x) { return x >= 0 && x < int(mois.size()) ? mois[std::size_t(x)] : QString(); };
    barres_->definir(barres, d.groupes);
    defilement_->definirLargeur(d.largeur);
    // These colours are written here and not read from d.groupes, so a change of bar colours has
    // to be repeated in this legend.
    legende_->definir({{QColor::fromRgba(0xFF1E88E5), l.legPropose()}, {QColor::fromRgba(0xFF43A047), l.legAccepte()}});
}

// --- Rings ---------------------------------------------------------------------------------------

BlocAnneau::BlocAnneau(QWidget* parent) : BlocAvecVide(parent) {
    auto* contenu = new QWidget(this);
    auto* colonne = colonneNue(contenu);
    anneau_ = new GraphiqueAnneau(contenu);
    colonne->addWidget(anneau_, 1);
    legende_ = new Legende(contenu);
    legende_->setContentsMargins(0, 8, 0, 0);
    colonne->addWidget(legende_);
    definirContenu(contenu);
}

void BlocAnneau::definir(std::vector<SectionAnneau> sections, const std::vector<EntreeLegende>& legende) {
    // Tested before the move below, after which the vector's content can no longer be relied on.
    montrerVide(sections.empty());
    // Also done when there is no section, so the hidden ring does not keep old data.
    anneau_->definir(std::move(sections));
    legende_->definir(legende);
}

// --- Acts ----------------------------------------------------------------------------------------

BlocActes::BlocActes(QWidget* parent) : BlocAvecVide(parent) {
    // A long act label wraps rather than lose its end; five-digit counts widen their column.
    liste_ = new ListeBarres(180, 3, 28, 6);
    liste_->setObjectName(QStringLiteral("listeActes"));
    // The card's height is fixed while the number of acts varies, so the list scrolls inside it.
    definirContenu(defilementVertical(liste_, this));
}

void BlocActes::definir(std::vector<LigneGraphBarre> lignes) {
    montrerVide(lignes.empty());
    liste_->definir(std::move(lignes));
}

// --- Synthesis -----------------------------------------------------------------------------------

LigneAvertissement::LigneAvertissement(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ligneAvertissement"));
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 4, 0, 0);
    ligne->setSpacing(6);
    const QColor orange = QColor::fromRgba(kCouleurAvertissement);
    auto* icone = new QLabel(this);
    // Drawn at the screen's pixel ratio, so the icon stays sharp on dense displays while taking 15
    // px in the layout.
    icone->setPixmap(pixmapIcone(QStringLiteral("avertissement"), 15, orange, devicePixelRatioF()));
    icone->setFixedSize(15, 15);
    // Held at the top, beside the first line, when the warning wraps.
    ligne->addWidget(icone, 0, Qt::AlignTop);
    texte_ = petitTexte(QString(), this, orange);
    texte_->setWordWrap(true);
    ligne->addWidget(texte_, 1, Qt::AlignTop);
}

void LigneAvertissement::definirTexte(const QString& texte) { texte_->setText(texte); }

BlocSynthese::BlocSynthese(QWidget* parent) : BlocAvecVide(parent) {
    auto* contenu = new QWidget(this);
    auto* colonne = colonneNue(contenu);
    graphique_ = new GraphiqueLignes(contenu);
    graphique_->setObjectName(QStringLiteral("graphiqueSynthese"));
    // The chart alone stretches: when a warning appears below, its height is taken from the chart.
    colonne->addWidget(graphique_, 1);
    legende_ = new Legende(contenu);
    legende_->setContentsMargins(0, 8, 0, 0);
    colonne->addWidget(legende_);
    note_ = petitTexte(QString(), contenu, schema().contour);
    note_->setObjectName(QStringLiteral("noteSynthese"));
    note_->setContentsMargins(0, 4, 0, 0);
    colonne->addWidget(note_);
    rentaMasquee_ = new LigneAvertissement(contenu);
    rentaMasquee_->setObjectName(QStringLiteral("avertissementRenta"));
    colonne->addWidget(rentaMasquee_);
    anneesIgnorees_ = new LigneAvertissement(contenu);
    anneesIgnorees_->setObjectName(QStringLiteral("avertissementAnnees"));
    colonne->addWidget(anneesIgnorees_);
    definirContenu(contenu);
}

void BlocSynthese::definir(DonneesSynthese d, const AppLocalizations& l) {
    // Kept in the widget because the tooltip function reads it long after this call has returned.
    donnees_ = std::move(d);
    montrerVide(donnees_.vide);
    // Also protects suite.front() further down: data not marked as empty has to hold at least one
    // year.
    if (donnees_.vide) return;
    OptionsLignes o;
    o.axe = donnees_.axe;
    o.nbX = int(donnees_.suite.size());
    o.reference = 100;
    o.couleurReference = avecOpacite(schema().contour, 0.5);
    o.bandes.gauche = 30;
    o.bandes.bas = 22;
    o.bandes.libelleGauche = [](double v) { return QString::number(qint64(std::llround(v))); };
    // Positions on the axis are indexes into the series of years: with 2022, 2023 and 2024, x = 1
    // is labelled 2023. The function owns a copy of the series.
    o.bandes.libelleBas = [annees = donnees_.suite](int x) {
        return x >= 0 && x < int(annees.size()) ? QString::number(annees[std::size_t(x)].annee) : QString();
    };
    // Refers to donnees_ through this, not to a copy, so the tooltip matches the latest data set.
    o.infobulle = [this](const std::vector<PointTouche>& t) { return infobulleSynthese(donnees_, t); };
    graphique_->definir(std::move(o), donnees_.series);
    legende_->definir(legendeSynthese(donnees_.rentaMasquee, l));
    note_->setText(l.graphSyntheseNote(QString::number(donnees_.suite.front().annee)));
    rentaMasquee_->setVisible(donnees_.rentaMasquee);
    rentaMasquee_->definirTexte(l.graphSyntheseRentaMasquee());
    anneesIgnorees_->setVisible(donnees_.anneesIgnorees > 0);
    anneesIgnorees_->definirTexte(l.graphSyntheseAnneesIgnorees(donnees_.anneesIgnorees));
}

// --- Patient sources -----------------------------------------------------------------------------

ContenuProvenance::ContenuProvenance(QWidget* parent) : BlocAvecVide(parent) {
    setObjectName(QStringLiteral("contenuProvenance"));
    auto* contenu = new QWidget(this);
    auto* colonne = colonneNue(contenu);
    auto* moities = new QHBoxLayout;
    moities->setContentsMargins(0, 0, 0, 0);
    moities->setSpacing(12);
    // Builds one half: a centred heading above a body that takes the remaining height. The heading
    // is returned through the reference into its member. Both halves have the same stretch factor,
    // so they share the width.
    auto moitie = [&](QLabel*& titre, QWidget* corps) {
        auto* m = new QWidget(contenu);
        auto* c = colonneNue(m, 10);
        titre = etiquetteTexte(QString(), m);
        titre->setFont(police(14, 600));
        titre->setAlignment(Qt::AlignCenter);
        titre->setWordWrap(true);
        colorerTexte(titre, schema().primaire);
        c->addWidget(titre);
        // The bodies are created without a parent; this gives them an owner.
        corps->setParent(m);
        c->addWidget(corps, 1);
        moities->addWidget(m, 1);
    };
    anneau_ = new GraphiqueAnneau;
    anneau_->setObjectName(QStringLiteral("anneauProvenance"));
    moitie(titreGauche_, anneau_);
    // A second stack inside the first: the amounts can show their own message while the ring
    // beside them still has sections.
    blocBarres_ = new BlocAvecVide;
    barres_ = new ListeBarres(120, 3, 90, 8);
    barres_->setObjectName(QStringLiteral("barresProvenance"));
    blocBarres_->definirContenu(defilementVertical(barres_, blocBarres_));
    moitie(titreDroite_, blocBarres_);
    colonne->addLayout(moities, 1);
    legende_ = new Legende(contenu);
    legende_->setContentsMargins(0, 8, 0, 0);
    colonne->addWidget(legende_);
    note_ = petitTexte(QString(), contenu, schema().contour);
    note_->setObjectName(QStringLiteral("noteProvenance"));
    note_->setContentsMargins(0, 4, 0, 0);
    colonne->addWidget(note_);
    definirContenu(contenu);
}

void ContenuProvenance::definir(const DonneesProvenance& d, const AppLocalizations& l) {
    montrerVide(d.vide);
    // Set before the return for empty data, so the headings and the note are already in the right
    // language when the content comes back.
    titreGauche_->setText(l.provenanceLegendeNb());
    titreDroite_->setText(l.provenanceLegendeCa());
    note_->setText(l.provenanceStatTous());
    if (d.vide) return;
    anneau_->definir(d.sections);
    blocBarres_->montrerVide(d.barresVides);
    barres_->definir(d.barres);
    legende_->definir(d.legende);
}
