/*
 * Draws the cards, boxes and progress bar of the steering screen, and assembles its warning,
 * comment and analysis blocks from labels. Text that is painted by hand goes through one layout
 * function, which measures when it has no painter and draws when it has one, so the questions
 * about cut text and the painting work from the same line breaks. A card paints downwards, title
 * then value then help, and the help gets the lines that the first two leave. The progress bar
 * works out its label rectangles once per call, and its height, its exposed labels and its
 * painting share the same placement. The block builders return a widget owned by the parent they
 * are given.
 */
#include "vues/pilotage/pilotage_elements.h"

#include "services/format.h"
#include "vues/kit/cartes.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/lignes_texte.h"
#include "vues/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

// Inner margin of a card on its four sides: a card 180 wide leaves 180 - 2 * 12 = 156 for text.
// Measuring and painting both subtract it twice, so a different margin in one of them would break
// lines differently.
constexpr int kMargeCarte = 12;
// Four lines, not two: at the narrowest card width (a window of 1024) some languages need them for
// the longer titles; the help text below takes what room the title leaves.
constexpr int kLignesTitre = 4;
// At least five lines of help text, and as many more as the card's fixed height holds: the
// longer formulas of some languages need six or seven at the narrowest width.
constexpr int kLignesAideMin = 5;

QFont policeTitreCarte() { return styles::corpsPetit(); }
// The small headline of the card's value, smaller when the figure is too wide for the card.
QFont policeValeurCarte(const QString& valeur, qreal largeur) { return policeAjustee(police(22, 400), valeur, largeur, 12); }
// Like the two fonts above, it is asked for again wherever it is needed, so measuring and painting
// cannot drift apart.
QFont policeAideCarte() { return styles::etiquette(); }

// Lays `texte` out `largeur` wide on at most `lignesMax` lines, the last cut with an ellipsis when
// the text goes on; draws it from `haut` when `p` is given. Answers whether it was cut and the
// height taken.
struct Disposition {
    // True when the text did not fit in the allowed lines; the three "cut" questions of the card
    // return it as is.
    bool coupe = false;
    qreal hauteur = 0;
};
// With a null `p` this is a dry run that only measures. When drawing, the caller must already have
// set `police` on the painter: the argument serves for the line breaks and metrics, while drawText
// uses the painter's own font.
Disposition disposerTexte(QPainter* p, qreal gauche, qreal haut, qreal largeur, const QString& texte, const QFont& police,
                          int lignesMax) {
    const LignesTexte lignes = couperEnLignes(texte, police, largeur, lignesMax);
    const QFontMetricsF m(police);
    Disposition d{lignes.coupe, 0};
    for (const QString& ligne : lignes.lignes) {
        // drawText at a point expects the baseline, not the top, hence the ascent. With `haut` 12,
        // an ascent of 10 and a line spacing of 14, the first two baselines fall at 22 and 36.
        if (p) p->drawText(QPointF(gauche, haut + d.hauteur + m.ascent()), ligne);
        d.hauteur += m.lineSpacing();
    }
    return d;
}

// Scales each channel by 1 - part, so 0 keeps the colour and 1 gives black: a channel of 200 with
// part 0.35 becomes 130. The alpha of `c` is dropped and the result is opaque.
QColor versNoir(QColor c, double part) {
    return QColor::fromRgbF(float(c.redF() * (1 - part)), float(c.greenF() * (1 - part)), float(c.blueF() * (1 - part)));
}

// Without a parent there is no screen density to ask for, so the pixmap is made at twice the size.
// Rotations should be quarter turns: another angle enlarges the pixmap's bounding square beyond
// the fixed label size.
QLabel* icone(const QString& nom, int taille, const QColor& couleur, QWidget* parent, int rotation = 0) {
    auto* l = new QLabel(parent);
    QPixmap pixmap = pixmapIcone(nom, taille, couleur, parent ? parent->devicePixelRatioF() : 2.0);
    if (rotation != 0) pixmap = pixmap.transformed(QTransform().rotate(rotation), Qt::SmoothTransformation);
    l->setPixmap(pixmap);
    l->setFixedSize(taille, taille);
    return l;
}


// A row: an icon, a gap and a wrapping text whose first line sits beside the icon.
QWidget* ligneIcone(QLabel* icone, int espace, QLabel* texte, QWidget* parent) {
    // The two labels may come with another parent, or none; the row adopts them, so deleting the
    // row frees them too.
    auto* w = new QWidget(parent);
    auto* rangee = new QHBoxLayout(w);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(espace);
    icone->setParent(w);
    texte->setParent(w);
    rangee->addWidget(icone, 0, Qt::AlignTop);
    // The stretch gives the text all the width the icon leaves, which is what makes it wrap at the
    // row's edge.
    rangee->addWidget(texte, 1);
    return w;
}

// Works on a copy, so the caller can go on using the upright font, as the analysis block does with
// `petit`.
QFont italique(QFont f) {
    f.setItalic(true);
    return f;
}

}  // namespace

// `parent` may be null: the label and the icon are then parentless only until ligneIcone adopts
// them, and the returned row belongs to the caller.
QWidget* avertissementPilotage(const QString& t, QWidget* parent) {
    const QColor orange = QColor::fromRgba(kOrangeHorizon);
    QLabel* libelle = etiquetteColoree(t, styles::corpsPetit(), orange, parent);
    libelle->setObjectName(QStringLiteral("texteHorizon"));
    QWidget* ligne = ligneIcone(icone(QStringLiteral("avertissement"), 18, orange, parent), 8, libelle, parent);
    ligne->setObjectName(QStringLiteral("avertissementHorizon"));
    return ligne;
}

// --- Box ---------------------------------------------------------------------------------------

BoitePilotage::BoitePilotage(QColor fond, QColor bord, qreal rayon, QWidget* parent)
    : QWidget(parent), fond_(fond), bord_(bord), rayon_(rayon) {}

void BoitePilotage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(bord_, 1));
    p.setBrush(fond_);
    // A pen 1 wide straddles its path. Inset by half a pixel, the border of a box 100 wide runs
    // from 0.5 to 99.5 and covers 0 to 100, so it is neither blurred over two pixels nor clipped
    // at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayon_, rayon_);
}

// --- Card --------------------------------------------------------------------------------------

CarteIndicateur::CarteIndicateur(const CartePilotage& carte, int largeur, QWidget* parent) : QWidget(parent), carte_(carte) {
    setObjectName(carte.nom);
    setFixedSize(largeur, kHauteur);
    // The tooltip is built from the whole help text, which the painted card may have to cut.
    setToolTip(infobulleTexteBrut(carte.aide));
    // The title serves as the name. The help follows the value on a new line, and without help the
    // value stands alone, with no trailing line break.
    nommerChiffre(this, carte.titre, carte.aide.isEmpty() ? carte.valeur : carte.valeur + u'\n' + carte.aide);
}

// Only the width follows the window; the height stays at kHauteur, on which lignesAide counts. Cut
// text is not stored, so it is worked out afresh at the new width.
void CarteIndicateur::definirLargeur(int largeur) {
    if (width() != largeur) setFixedWidth(largeur);
}

// The card's own colour is never painted: it only chooses between two fixed tints. Blue is ignored
// and a tie goes to green, so red 100 and green 100 give the green tint.
std::optional<QColor> CarteIndicateur::teinte() const {
    if (!carte_.couleur) return std::nullopt;
    const QColor c = QColor::fromRgba(*carte_.couleur);
    return QColor::fromRgba(c.green() >= c.red() ? kTeinteVerte : kTeinteBleuGris);
}

// A tinted card writes its value in a darkened form of the tint, to stand out from the pale fill.
// Comparing with kTeinteVerte is enough because teinte() returns one of two constants. A channel
// of 200 becomes 130 on the green side (35 % darker) and 90 on the blue-grey side (55 %).
QColor CarteIndicateur::couleurValeur() const {
    const auto t = teinte();
    if (!t) return schema().surSurface;
    return versNoir(*t, t->rgba() == kTeinteVerte ? 0.35 : 0.55);
}

// A dry run with the width, font and line limit that paintEvent uses; change one and the other
// must follow.
bool CarteIndicateur::titreCoupe() const {
    return disposerTexte(nullptr, 0, 0, width() - 2 * kMargeCarte, carte_.titre, policeTitreCarte(), kLignesTitre).coupe;
}
// The font is first fitted to the width by policeValeurCarte, so true means that even the fitted
// font could not hold the value on one line.
bool CarteIndicateur::valeurCoupee() const {
    const qreal largeur = width() - 2 * kMargeCarte;
    return disposerTexte(nullptr, 0, 0, largeur, carte_.valeur, policeValeurCarte(carte_.valeur, largeur), 1).coupe;
}
// Repeats the vertical steps of paintEvent without drawing: margin, title, 6, value, 6. With a
// title 30 high and a value 28 high the help starts at 82, which leaves 210 - 12 - 82 = 116; at 15
// a line that makes 7 lines.
int CarteIndicateur::lignesAide() const {
    const qreal largeur = width() - 2 * kMargeCarte;
    const qreal haut = kMargeCarte + disposerTexte(nullptr, 0, 0, largeur, carte_.titre, policeTitreCarte(), kLignesTitre).hauteur + 6 +
                       disposerTexte(nullptr, 0, 0, largeur, carte_.valeur, police(22, 400), 1).hauteur + 6;
    const qreal place = kHauteur - kMargeCarte - haut;
    // The conversion to int drops the partial line, which would run into the bottom margin. A long
    // title can bring the quotient under kLignesAideMin, and the minimum then wins.
    return std::max(kLignesAideMin, int(place / QFontMetricsF(policeAideCarte()).lineSpacing()));
}

// The line limit depends on the title's height, so a title that wraps once more can cut a help
// text that fitted before.
bool CarteIndicateur::aideCoupee() const {
    return disposerTexte(nullptr, 0, 0, width() - 2 * kMargeCarte, carte_.aide, policeAideCarte(), lignesAide()).coupe;
}

void CarteIndicateur::paintEvent(QPaintEvent*) {
    const SchemaCouleurs& s = schema();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The tint is laid on translucent, so the surface behind shows through. Green gets a denser
    // fill than blue-grey, 0.5 against 0.3, with the same border opacity.
    if (const auto t = teinte()) {
        const bool vert = t->rgba() == kTeinteVerte;
        p.setPen(QPen(avecOpacite(*t, 0.3), 1));
        p.setBrush(avecOpacite(*t, vert ? 0.5 : 0.3));
    } else {
        p.setPen(QPen(s.contourVariante, 1));
        p.setBrush(s.conteneurSurfaceBas);
    }
    p.drawRoundedRect(cadre, 12, 12);

    const qreal largeur = width() - 2 * kMargeCarte;
    // `y` is the top of the next text. Its steps must stay those of lignesAide, or the help would
    // get a number of lines that does not match the room left.
    qreal y = kMargeCarte;
    p.setPen(s.surSurface);
    // The font goes on the painter before the call because disposerTexte measures with its
    // argument but draws with the painter's font.
    p.setFont(policeTitreCarte());
    y += disposerTexte(&p, kMargeCarte, y, largeur, carte_.titre, policeTitreCarte(), kLignesTitre).hauteur + 6;
    p.setPen(couleurValeur());
    // A smaller figure sits on the baseline of the full size, so the help text starts at the same height.
    const QFont valeur = policeValeurCarte(carte_.valeur, largeur);
    const QFontMetricsF pleine(police(22, 400));
    p.setFont(valeur);
    // disposerTexte adds the fitted font's ascent back, so the baseline ends at y plus the full
    // ascent. With ascents of 20 and 13 the top is moved down by 7 and the baseline stays at y +
    // 20.
    disposerTexte(&p, kMargeCarte, y + pleine.ascent() - QFontMetricsF(valeur).ascent(), largeur, carte_.valeur, valeur, 1);
    // An empty value takes no line, only the gap, so the help moves up under the title.
    y += (carte_.valeur.isEmpty() ? 0 : pleine.lineSpacing()) + 6;
    p.setPen(s.contour);
    p.setFont(policeAideCarte());
    disposerTexte(&p, kMargeCarte, y, largeur, carte_.aide, policeAideCarte(), lignesAide());
}

// --- Progress bar ------------------------------------------------------------------------------

namespace {
// These heights are shared by heightForWidth, hautBarre and libelles. The layout reserves the
// right room only as long as they all count with the same ones.
constexpr int kLigneMontants = 14;
constexpr int kEspaceBarre = 4;
constexpr int kHauteurBarre = 18;
// The same bold font measures the amounts in positions() and draws them; measuring in the regular
// weight would underestimate their width.
QFont policeMontantsBarre() {
    QFont f = styles::etiquette();
    f.setWeight(QFont::Bold);
    return f;
}
// Uses the integer metrics because heightForWidth must return whole pixels.
int hauteurLigneBas() { return QFontMetrics(styles::etiquette()).height(); }
// Top of the bar: 14 + 4 = 18 with the amounts on one line, 28 + 4 = 32 when they are stacked.
qreal hautBarre(const PositionsEtiquettes& p) { return (p.empilees ? 2 : 1) * kLigneMontants + kEspaceBarre; }
}  // namespace

BarreProgressionPilotage::BarreProgressionPilotage(const BarrePilotage& barre, QWidget* parent)
    : QWidget(parent), barre_(barre) {
    setObjectName(QStringLiteral("barreProgression"));
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed for a given width but changes with it, since stacked amounts need a
    // second line.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// Measures both amounts and lets positionsEtiquettes place them. The height, the labels and the
// painting all ask here, so at one width they agree on whether the amounts are stacked.
PositionsEtiquettes BarreProgressionPilotage::positions(qreal largeur) const {
    const QFontMetricsF m(policeMontantsBarre());
    return positionsEtiquettes(largeur, barre_, m.horizontalAdvance(formaterCentimesEntier(barre_.realise)),
                               m.horizontalAdvance(formaterCentimesEntier(barre_.estime)));
}

// Adds up from top to bottom: amounts, gap, bar, gap, bottom line. With a bottom line of 13 that
// is 14 + 4 + 18 + 4 + 13 = 53, or 67 when stacked.
int BarreProgressionPilotage::heightForWidth(int largeur) const {
    const int montants = positions(largeur).empilees ? 2 * kLigneMontants : kLigneMontants;
    return montants + kEspaceBarre + kHauteurBarre + kEspaceBarre + hauteurLigneBas();
}

QSize BarreProgressionPilotage::sizeHint() const { return {400, heightForWidth(width() > 0 ? width() : 400)}; }
// The minimum height is the preferred one, so a layout short of room does not squeeze the bar.
QSize BarreProgressionPilotage::minimumSizeHint() const { return {100, sizeHint().height()}; }

// The order is a contract with paintEvent: entries 0 and 1 are drawn in the amounts' font, those
// from 2 on in the small one. The rectangles are measured, not estimated, and `cadre` is the whole
// widget.
std::vector<LibelleGraphique> BarreProgressionPilotage::libelles() const {
    const qreal w = width();
    const QString realise = formaterCentimesEntier(barre_.realise);
    const QString estime = formaterCentimesEntier(barre_.estime);
    const PositionsEtiquettes pos = positions(w);
    const QFont f = policeMontantsBarre();
    const QFontMetricsF m(f);
    const QRectF cadre(rect());
    std::vector<LibelleGraphique> l;
    // Centres the text in its 14-pixel line: a text 12 high starts at 1.
    const qreal y = (kLigneMontants - m.height()) / 2;
    l.push_back({realise, QRectF(pos.premiere, y, m.horizontalAdvance(realise), m.height()), cadre, f.pixelSize()});
    // When stacked, the second amount goes down by one full line; otherwise both share the same
    // top.
    l.push_back({estime, QRectF(pos.seconde, y + (pos.empilees ? kLigneMontants : 0), m.horizontalAdvance(estime), m.height()),
                 cadre, f.pixelSize()});
    const QFont fb = styles::etiquette();
    const QFontMetricsF mb(fb);
    // Top of the line under the bar: 18 + 18 + 4 = 40 with one line of amounts, 54 with two.
    const qreal bas = hautBarre(pos) + kHauteurBarre + kEspaceBarre;
    const qreal yb = bas + (hauteurLigneBas() - mb.height()) / 2;
    const QString zero = formaterCentimesEntier(0);
    const QString objectif = formaterCentimesEntier(barre_.objectif);
    l.push_back({zero, QRectF(0, yb, mb.horizontalAdvance(zero), mb.height()), cadre, fb.pixelSize()});
    // Right-aligned by hand: in a width of 400, an objective 50 wide starts at 350.
    l.push_back({objectif, QRectF(w - mb.horizontalAdvance(objectif), yb, mb.horizontalAdvance(objectif), mb.height()), cadre,
                 fb.pixelSize()});
    return l;
}

void BarreProgressionPilotage::paintEvent(QPaintEvent*) {
    const SchemaCouleurs& s = schema();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();

    const std::vector<LibelleGraphique> textes = libelles();
    p.setFont(policeMontantsBarre());
    p.setPen(s.primaire);
    // The rectangles fit the measured text exactly, so without TextDontClip a rounding difference
    // could shave the last glyph.
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
    for (std::size_t i = 0; i < 2; ++i) p.drawText(textes[i].rect, flags, textes[i].texte);

    const auto [v, e] = fractionsBarre(barre_);
    // Half-pixel inset for the 1-wide outline, as for the cards: a widget 400 wide gets a bar from
    // 0.5 to 399.5.
    const QRectF barre(0.5, hautBarre(positions(w)) + 0.5, w - 1, kHauteurBarre - 1);
    QPainterPath forme;
    forme.addRoundedRect(barre, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(s.conteneurSurfacePlusHaut);
    p.drawPath(forme);
    p.save();
    // The layers are plain rectangles; the clip gives them the bar's rounded ends.
    p.setClipPath(forme);
    // The estimated layer goes first and the achieved one over it. Both start at the left edge, so
    // the light colour shows only where the estimate goes further: with e at 0.8 and v at 0.5,
    // between half and four fifths.
    p.fillRect(QRectF(barre.left(), barre.top(), barre.width() * e, barre.height()), avecOpacite(s.primaire, 0.35));
    p.fillRect(QRectF(barre.left(), barre.top(), barre.width() * v, barre.height()), s.primaire);
    // The clip must go before the outline is drawn, or it would cut off the outer half of the
    // line.
    p.restore();
    p.setPen(QPen(avecOpacite(s.contour, 0.6), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(forme);

    p.setFont(styles::etiquette());
    p.setPen(s.surSurface);
    for (std::size_t i = 2; i < textes.size(); ++i) p.drawText(textes[i].rect, flags, textes[i].texte);
}

// --- Comment -----------------------------------------------------------------------------------

QWidget* commentairePilotage(const QString& t, QWidget* parent) {
    auto* boite = new BoitePilotage(QColor::fromRgba(0xFFFFF8E1), QColor::fromRgba(0xFFFFE082), 18, parent);
    boite->setObjectName(QStringLiteral("commentaire"));
    auto* rangee = new QHBoxLayout(boite);
    rangee->setContentsMargins(14, 12, 14, 12);
    rangee->setSpacing(8);
    rangee->addWidget(icone(QStringLiteral("etincelles"), 18, QColor::fromRgba(0xFFFFA000), boite), 0, Qt::AlignTop);
    // Line height 1.3: the sentence is the catalogue's, escaped, in a paragraph of that height.
    auto* phrase = new QLabel(boite);
    phrase->setObjectName(QStringLiteral("texteCommentaire"));
    phrase->setTextFormat(Qt::RichText);
    // pre-wrap: the HTML reader would make the amounts' narrow no-break spaces ordinary ones.
    phrase->setText(QStringLiteral("<div style=\"line-height:130%; white-space:pre-wrap\">") + t.toHtmlEscaped() +
                    QStringLiteral("</div>"));
    // The label's text holds markup, so the plain sentence is given as the name to read out.
    phrase->setAccessibleName(t);
    phrase->setWordWrap(true);
    phrase->setFont(italique(styles::corps()));
    phrase->setTextInteractionFlags(Qt::NoTextInteraction);
    colorerTexte(phrase, schema().surSurface);
    rangee->addWidget(phrase, 1);
    return boite;
}

// --- Objective analysis ------------------------------------------------------------------------

QWidget* blocAnalyseObjectif(const AnalyseObjectif& analyse, QWidget* parent) {
    const SchemaCouleurs& s = schema();
    // Without a verdict the lines are not looked at: the block is a neutral box with a single
    // message.
    if (!analyse.verdict) {
        auto* boite = new BoitePilotage(s.conteneurSurfacePlusHaut, s.contourVariante, 12, parent);
        boite->setObjectName(QStringLiteral("analyseSansDonnees"));
        auto* rangee = new QVBoxLayout(boite);
        rangee->setContentsMargins(14, 14, 14, 14);
        QLabel* t = etiquetteColoree(AppLocalizations::actif().objAnalyseSansDonnees(), styles::corpsPetit(), s.surSurfaceVariante, boite);
        t->setObjectName(QStringLiteral("texteAnalyse"));
        rangee->addWidget(ligneIcone(icone(QStringLiteral("info"), 18, s.surSurfaceVariante, boite), 8, t, boite));
        return boite;
    }

    const QColor vert = QColor::fromRgba(kVertAnalyse);
    auto* boite = new BoitePilotage(avecOpacite(QColor::fromRgba(kTeinteVerte), 0.08), avecOpacite(vert, 0.25), 12, parent);
    boite->setObjectName(QStringLiteral("analyseObjectif"));
    auto* colonne = new QVBoxLayout(boite);
    colonne->setContentsMargins(14, 14, 14, 14);
    // No automatic spacing: the gap above a line depends on its kind and is added line by line
    // below.
    colonne->setSpacing(0);

    using Genre = LigneAnalyse::Genre;
    const QFont petit = styles::corpsPetit();
    QFont petitGras = petit;
    petitGras.setWeight(QFont::DemiBold);
    QFont verdict = styles::corps();
    verdict.setWeight(QFont::DemiBold);
    // Kind of the line placed before, empty until the first one is in; the gaps depend on it.
    std::optional<Genre> precedent;
    for (const LigneAnalyse& ligne : analyse.lignes) {
        int avant = 0;
        QWidget* w = nullptr;
        QLabel* t = nullptr;
        // Each case sets the text label `t` and the widget `w` to place. They are the same object
        // for a bare text, and `w` wraps `t` when there is an icon or an indent. Both start null
        // and are used after the switch, so a new kind must set them.
        switch (ligne.genre) {
        case Genre::alerte:
            t = etiquetteColoree(ligne.phrase.texte, petit, QColor::fromRgba(kAmbreAlerteTexte), boite);
            w = ligneIcone(icone(QStringLiteral("avertissement"), 18, QColor::fromRgba(kAmbreAlerteIcone), boite), 8, t, boite);
            break;
        case Genre::verdict:
            // The verdict stands clear of an alert above it. An empty `precedent` compares
            // unequal, so a verdict that comes first gets 0.
            avant = precedent == Genre::alerte ? 10 : 0;
            t = etiquetteColoree(ligne.phrase.texte, verdict, s.surSurface, boite);
            w = ligneIcone(icone(QStringLiteral("drapeau"), 18, vert, boite), 8, t, boite);
            break;
        case Genre::suggestion:
            avant = 8;
            w = t = etiquetteColoree(ligne.phrase.texte, italique(petit), s.surSurfaceVariante, boite);
            break;
        case Genre::projection:
        case Genre::comparaison:
            avant = 10;
            w = t = etiquetteColoree(ligne.phrase.texte, petit, s.surSurface, boite);
            break;
        case Genre::noteAnneeEnCours:
            avant = 4;
            w = t = etiquetteColoree(ligne.phrase.texte, italique(petit), s.surSurfaceVariante, boite);
            break;
        case Genre::introDiagnostic:
        case Genre::introLeviers:
        case Genre::titreLeviers:
            avant = 10;
            w = t = etiquetteColoree(ligne.phrase.texte, petitGras, s.surSurface, boite);
            break;
        case Genre::pointDepart:
            avant = 4;
            w = t = etiquetteColoree(ligne.phrase.texte, petit, s.surSurface, boite);
            break;
        case Genre::diagnostic:
        case Genre::puce:
            avant = 4;
            t = etiquetteColoree(ligne.phrase.texte, petit, s.surSurface, boite);
            // The arrow is turned a quarter clockwise to serve as a bullet.
            w = ligneIcone(icone(QStringLiteral("fleche_haut"), 15, vert, boite, 90), 6, t, boite);
            break;
        case Genre::note: {
            avant = 4;
            t = etiquetteColoree(ligne.phrase.texte, italique(petit), s.contour, boite);
            auto* retrait = new QWidget(boite);
            auto* r = new QHBoxLayout(retrait);
            // 21 is the bullet's icon of 15 plus its gap of 6, so a note lines up with the text of
            // the bullets. Change one and the other must follow.
            r->setContentsMargins(21, 0, 0, 0);
            t->setParent(retrait);
            r->addWidget(t);
            w = retrait;
            break;
        }
        case Genre::total:
            avant = 6;
            w = t = etiquetteColoree(ligne.phrase.texte, petitGras, s.surSurface, boite);
            break;
        }
        t->setObjectName(QStringLiteral("texteAnalyse"));
        // The first line sits against the box's own margin, whatever gap its kind asks for: a
        // projection in first place gets 0 instead of 10.
        if (!precedent) avant = 0;
        if (avant > 0) colonne->addSpacing(avant);
        colonne->addWidget(w);
        precedent = ligne.genre;
    }
    return boite;
}
