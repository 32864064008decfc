/*
 * Builds the program's colours from one seed and installs them with the style and default font.
 * The seed is reduced to a hue and a chroma; ton() turns these and a lightness into each role of
 * the scheme, which schema() computes once and the palette, style sheets and focus rings then
 * share. appliquerTheme also installs an application-wide event filter, which dresses scroll bars
 * and menus as they are polished and copies plain tooltips into accessible descriptions. That
 * filter relies on exact text: it recognises its own style sheets by comparing them, and plain
 * tooltips by the markers infobulleTexteBrut puts around them.
 */
#include "vues/kit/theme.h"

#include "vues/kit/accessible_dialogue.h"
#include "vues/kit/style_typographie.h"

#include <QEvent>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QGraphicsView>
#include <QScrollArea>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// sRGB <-> CIE L*a*b* (D65), enough to build tonal palettes: a tone is the lightness L* and a
// palette keeps one hue while the chroma is reduced until the colour fits in sRGB.
constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;

double versLineaire(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The inverse of versLineaire. Values at or below the threshold, negative ones included, take the
// straight branch, so the power never sees a negative number.
double versGamma(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }
// A cube root, replaced near zero by a straight line that meets it at the threshold. f(0) is
// 16/116, so black comes out at exactly L* = 116 * 16/116 - 16 = 0.
double f(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
// Undoes f. The cube is what gets compared, so both directions switch branches at the same point.
double fInverse(double t) {
    const double t3 = t * t * t;
    return t3 > 216.0 / 24389.0 ? t3 : (116.0 * t - 16.0) / (24389.0 / 27.0);
}

// Lightness runs from 0 (black) to 100 (white); chroma is the distance from grey, 0 for a grey.
struct Lch {
    double l, c, h;  // h in degrees
};

// Goes from sRGB to linear light, to XYZ, to L*a*b*, then to polar form; alpha is ignored. For a
// grey, a and b are close to zero, so its hue is only rounding noise.
Lch versLch(QColor couleur) {
    const double r = versLineaire(couleur.redF()), g = versLineaire(couleur.greenF()), b = versLineaire(couleur.blueF());
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = f(x / kXn), fy = f(y / kYn), fz = f(z / kZn);
    const double l = 116.0 * fy - 16.0, a = 500.0 * (fx - fy), bb = 200.0 * (fy - fz);
    double h = qRadiansToDegrees(std::atan2(bb, a));
    // atan2 answers between -180 and 180 degrees: -30 becomes 330.
    if (h < 0) h += 360.0;
    return {l, std::hypot(a, bb), h};
}

// Linear sRGB of a colour, possibly outside [0, 1].
std::array<double, 3> lineaireDepuisLch(double l, double c, double h) {
    // Retraces versLch backwards. With c = 0, fx, fy and fz are equal and the result is a grey of
    // lightness l.
    const double a = c * std::cos(qDegreesToRadians(h)), b = c * std::sin(qDegreesToRadians(h));
    const double fy = (l + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
    const double x = kXn * fInverse(fx), y = kYn * fInverse(fy), z = kZn * fInverse(fz);
    return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z, -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

// The tolerance accepts tiny rounding errors at the edges of the range; ton() clamps what they
// leave.
bool dansGamut(const std::array<double, 3>& rgb) {
    return std::all_of(rgb.begin(), rgb.end(), [](double v) { return v >= -1e-9 && v <= 1.0 + 1e-9; });
}

// The colour of tone `ton` in the palette (hue, chroma): the chroma is lowered as far as needed
// for the colour to exist in sRGB.
QColor ton(double teinte, double chroma, double tonL) {
    // Bisection on the chroma: bas is the largest value found to fit (0 at the start), haut one
    // that does not. Thirty halvings reduce a span of 48 to less than a millionth, far below what
    // a colour channel can show.
    double bas = 0.0, haut = chroma;
    if (!dansGamut(lineaireDepuisLch(tonL, haut, teinte))) {
        for (int i = 0; i < 30; ++i) {
            const double milieu = (bas + haut) / 2.0;
            if (dansGamut(lineaireDepuisLch(tonL, milieu, teinte))) bas = milieu;
            else haut = milieu;
        }
        // Takes the side that fits, since haut itself is still just outside. If no chroma tried
        // fits, this is 0 and the tone comes out grey.
        haut = bas;
    }
    const auto rgb = lineaireDepuisLch(tonL, haut, teinte);
    // The inner clamp removes what the gamut tolerance let through; the outer one catches rounding
    // in the gamma curve before the value reaches QColor.
    auto canal = [](double v) { return std::clamp(versGamma(std::clamp(v, 0.0, 1.0)), 0.0, 1.0); };
    return QColor::fromRgbF(float(canal(rgb[0])), float(canal(rgb[1])), float(canal(rgb[2])));
}

}  // namespace

// Only the seed's hue and chroma are used; its lightness plays no part, because each role has its
// own tone. Text roles sit far from their ground in tone (100 on 40, 10 on 90), which is what
// keeps them readable, so change such tones in pairs.
SchemaCouleurs schemaDepuisGraine(QColor graine) {
    const Lch g = versLch(graine);
    const double hue = g.h;
    // A dull seed still gives a colourful primary: a chroma of 20 is raised to 48, while 60 stays
    // 60. ton() may lower it again for tones that cannot hold it.
    auto primaire = [&](double t) { return ton(hue, std::max(48.0, g.c), t); };
    auto secondaire = [&](double t) { return ton(hue, 16.0, t); };
    // The hue wraps round the circle: 330 + 60 gives 30.
    auto tertiaire = [&](double t) { return ton(std::fmod(hue + 60.0, 360.0), 24.0, t); };
    auto neutre = [&](double t) { return ton(hue, 4.0, t); };
    auto neutreVariante = [&](double t) { return ton(hue, 8.0, t); };
    // Fixed hue and chroma: errors look the same whatever the seed.
    auto erreur = [&](double t) { return ton(25.0, 84.0, t); };

    SchemaCouleurs s;
    s.primaire = primaire(40);
    s.surPrimaire = primaire(100);
    s.conteneurPrimaire = primaire(90);
    s.surConteneurPrimaire = primaire(10);
    s.secondaire = secondaire(40);
    s.surSecondaire = secondaire(100);
    s.conteneurSecondaire = secondaire(90);
    s.surConteneurSecondaire = secondaire(10);
    s.tertiaire = tertiaire(40);
    s.conteneurTertiaire = tertiaire(90);
    s.erreur = erreur(40);
    s.surErreur = erreur(100);
    s.conteneurErreur = erreur(90);
    s.surface = neutre(98);
    s.surSurface = neutre(10);
    s.surSurfaceVariante = neutreVariante(30);
    // The higher the container, the darker it is: 100, 96, 94, 92, 90, with the page itself at 98.
    s.conteneurSurfacePlusBas = neutre(100);
    s.conteneurSurfaceBas = neutre(96);
    s.conteneurSurface = neutre(94);
    s.conteneurSurfaceHaut = neutre(92);
    s.conteneurSurfacePlusHaut = neutre(90);
    s.contour = neutreVariante(50);
    s.contourVariante = neutreVariante(80);
    s.surfaceInverse = neutre(20);
    s.surSurfaceInverse = neutre(95);
    s.primaireInverse = primaire(80);
    s.ombre = QColor(0, 0, 0);
    s.voile = QColor(0, 0, 0, 82);  // the barrier behind a dialog
    return s;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const SchemaCouleurs& schema() {
    static const SchemaCouleurs s = schemaDepuisGraine(QColor::fromRgba(kCouleurGraine));
    return s;
}

// Scales the alpha the colour already has instead of replacing it: 0.5 applied to a
// half-transparent colour gives 0.25.
QColor avecOpacite(QColor couleur, double opacite) {
    couleur.setAlphaF(float(std::clamp(opacite, 0.0, 1.0) * couleur.alphaF()));
    return couleur;
}

// Alpha is written from 0 to 255, as Qt style sheets accept it: an opaque colour ends in 255, not
// 1.
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Starts from the application's font, so the family follows it and only size and weight are set
// here.
QFont police(int taillePixels, int graisse) {
    QFont p = QApplication::font();
    p.setPixelSize(taillePixels);
    p.setWeight(static_cast<QFont::Weight>(graisse));
    return p;
}

namespace styles {
QFont titreGrand() { return police(22, 400); }
QFont titreMoyen() { return police(16, 600); }
QFont corps() { return police(14, 400); }
QFont corpsPetit() { return police(12, 400); }
QFont etiquette() { return police(11, 600); }
}  // namespace styles

namespace {
// These two strings both wrap the text in infobulleTexteBrut and identify it in
// texteDInfobulleBrute, so the two functions must keep sharing them.
const QString kDebutInfobulle = QStringLiteral("<p style=\"white-space:pre-wrap\">");
const QString kFinInfobulle = QStringLiteral("</p>");

// The text a tooltip made by infobulleTexteBrut shows; none for any other tooltip.
std::optional<QString> texteDInfobulleBrute(const QString& infobulle) {
    if (!infobulle.startsWith(kDebutInfobulle) || !infobulle.endsWith(kFinInfobulle)) return std::nullopt;
    QString t = infobulle.mid(kDebutInfobulle.size(), infobulle.size() - kDebutInfobulle.size() - kFinInfobulle.size());
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand comes last. A typed "&lt;" is stored as "&amp;lt;" and must come back as
    // "&lt;"; decoding the ampersand first would turn it into "<".
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

// Starts with the widget itself, then climbs its parents; a null pointer answers false.
bool dansSelecteurFichier(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QFileDialog*>(w)) return true;
    return false;
}

// Gives every scroll bar and every menu of the program the themed look when it is first shown,
// whichever list, page, form or button it belongs to.
class FiltreApparence : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        // The host's file chooser keeps Qt's own look: none of these style sheets inside it. Some
        // of its parts are polished before they are placed in it; those lose theirs when it shows.
        if (e->type() == QEvent::Show)
            if (auto* selecteur = qobject_cast<QFileDialog*>(objet))
                for (QWidget* w : selecteur->findChildren<QWidget*>())
                    if (w->styleSheet() == feuilleDefilementFin() || w->styleSheet() == feuilleMenu()) w->setStyleSheet(QString());
        // A screen reader takes a control's tooltip as its description, markup and all: it gets
        // the plain text the tooltip shows.
        if (e->type() == QEvent::ToolTipChange && objet->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objet);
            const std::optional<QString> brut = texteDInfobulleBrute(w->toolTip());
            // The property marks a description written here. One set elsewhere is left alone,
            // while a marked one follows the tooltip: when a plain tooltip gives way to a rich
            // one, brut is empty, so the description is cleared and the mark removed.
            if (w->accessibleDescription().isEmpty() || w->property("descriptionInfobulle").toBool()) {
                w->setAccessibleDescription(brut.value_or(QString()));
                w->setProperty("descriptionInfobulle", brut.has_value());
            }
        }
        if (e->type() == QEvent::Polish && objet->isWidgetType() && !dansSelecteurFichier(static_cast<QWidget*>(objet))) {
            // Only an empty style sheet is filled in, so a bar or menu with its own look keeps it,
            // and a repeated Polish changes nothing.
            if (auto* barre = qobject_cast<QScrollBar*>(objet); barre && barre->styleSheet().isEmpty())
                barre->setStyleSheet(feuilleDefilementFin());
            else if (auto* menu = qobject_cast<QMenu*>(objet); menu && menu->styleSheet().isEmpty())
                menu->setStyleSheet(feuilleMenu());
            // Only controls take the focus: a scrolling area or a chart's view is no Tab stop of its
            // own (its controls are), and Tab leaves a table instead of walking its cells.
            else if (qobject_cast<QScrollArea*>(objet) || qobject_cast<QGraphicsView*>(objet))
                static_cast<QWidget*>(objet)->setFocusPolicy(Qt::NoFocus);
            else if (auto* vue = qobject_cast<QAbstractItemView*>(objet))
                vue->setTabKeyNavigation(false);
        }
        // The filter only observes: answering true would keep the event from its widget.
        return false;
    }
};
}  // namespace

// Installs the style first, then the filter, the palette and the font. The application takes
// ownership of the style.
void appliquerTheme(QApplication& application) {
    application.setStyle(new StyleTypographie(QStyleFactory::create(QStringLiteral("Fusion"))));
    installerAccessibiliteDialogues();
    // A second call finds the filter already there. Installing another would handle each event of
    // the program twice.
    static FiltreApparence* filtre = nullptr;
    if (!filtre) {
        filtre = new FiltreApparence(&application);
        application.installEventFilter(filtre);
    }
    const SchemaCouleurs& s = schema();
    QPalette p;
    p.setColor(QPalette::Window, s.surface);
    p.setColor(QPalette::WindowText, s.surSurface);
    p.setColor(QPalette::Base, s.conteneurSurfacePlusBas);
    p.setColor(QPalette::AlternateBase, s.conteneurSurfaceBas);
    p.setColor(QPalette::Text, s.surSurface);
    p.setColor(QPalette::PlaceholderText, s.surSurfaceVariante);
    p.setColor(QPalette::Button, s.conteneurSurfaceBas);
    p.setColor(QPalette::ButtonText, s.surSurface);
    p.setColor(QPalette::BrightText, s.surErreur);
    p.setColor(QPalette::Highlight, s.primaire);
    p.setColor(QPalette::HighlightedText, s.surPrimaire);
    p.setColor(QPalette::Link, s.primaire);
    p.setColor(QPalette::LinkVisited, s.tertiaire);
    p.setColor(QPalette::ToolTipBase, s.surfaceInverse);
    p.setColor(QPalette::ToolTipText, s.surSurfaceInverse);
    p.setColor(QPalette::Light, s.conteneurSurfacePlusBas);
    p.setColor(QPalette::Midlight, s.conteneurSurface);
    p.setColor(QPalette::Mid, s.contourVariante);
    p.setColor(QPalette::Dark, s.contour);
    p.setColor(QPalette::Shadow, avecOpacite(s.ombre, 0.3));
    // These must follow the calls above: setColor without a group writes all the groups, Disabled
    // included, and would overwrite the faded colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, avecOpacite(s.surSurface, 0.38));
    p.setColor(QPalette::Disabled, QPalette::Button, avecOpacite(s.surSurface, 0.08));
    application.setPalette(p);

    // Keeps the family of the current font and fixes the size at 14 pixels, the same as
    // styles::corps().
    QFont base = application.font();
    base.setPixelSize(14);
    application.setFont(base);
}

// Must give the same text on each call, because the event filter compares sheets by equality to
// remove them from the file chooser. A 10-pixel bar less two margins of 2 leaves a 6-pixel handle,
// which a radius of 3 rounds completely.
QString feuilleDefilementFin() {
    const SchemaCouleurs& s = schema();
    return QStringLiteral(
               "QScrollBar:vertical { width: 10px; background: transparent; margin: 0; }"
               "QScrollBar:horizontal { height: 10px; background: transparent; margin: 0; }"
               "QScrollBar::handle { background: %1; border-radius: 3px; margin: 2px; }"
               "QScrollBar::handle:hover { background: %2; }"
               "QScrollBar::handle:vertical { min-height: 32px; }"
               "QScrollBar::handle:horizontal { min-width: 32px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(css(avecOpacite(s.surSurfaceVariante, 0.35)), css(avecOpacite(s.surSurfaceVariante, 0.6)));
}

// The filter compares this text too, so it must not vary between calls. The border and the
// separators share %2.
QString feuilleMenu() {
    const SchemaCouleurs& s = schema();
    return QStringLiteral(
               "QMenu { background: %1; border: 1px solid %2; padding: 6px 0; }"
               "QMenu::item { color: %3; background: transparent; padding: 11px 28px 11px 16px; }"
               "QMenu::item:selected { background: %4; }"
               "QMenu::item:disabled { color: %5; }"
               "QMenu::separator { height: 1px; background: %2; margin: 6px 0; }")
        .arg(css(s.conteneurSurface), css(s.contourVariante), css(s.surSurface), css(avecOpacite(s.surSurface, 0.08)),
             css(avecOpacite(s.surSurface, 0.38)));
}

// The characters escaped here are those texteDInfobulleBrute turns back, so the two must change
// together. An empty text still gives a non-empty string: a caller wanting no tooltip must not
// pass it through here.
QString infobulleTexteBrut(const QString& texte) {
    // A tooltip is shown as rich text when it looks like markup; an escaped paragraph that keeps
    // its white space shows exactly the characters given.
    return kDebutInfobulle + texte.toHtmlEscaped() + kFinInfobulle;
}

// Draws nothing unless the option carries the focus state. The ring is inset by one pixel to stay
// clear of the item's edge.
void dessinerFocusElement(QPainter& p, const QStyleOptionViewItem& option) {
    if (option.state & QStyle::State_HasFocus) dessinerAnneauFocus(p, QRectF(option.rect).adjusted(1, 1, -1, -1), 6);
}

void dessinerAnneauFocus(QPainter& p, const QRectF& zone, qreal rayon) {
    // No single colour contrasts both with the light page and with the primary fill: two rings do.
    const SchemaCouleurs& s = schema();
    constexpr qreal kEpaisseur = 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path is moved in by half a thickness to keep the stroke
    // inside the zone: the dark ring covers pixels 0 to 2 from the edge, the light one 2 to 4. The
    // radii shrink by the same insets to stay concentric (6 gives 5, then 3), and stop at 0 for
    // small ones.
    const QRectF exterieur = zone.adjusted(kEpaisseur / 2, kEpaisseur / 2, -kEpaisseur / 2, -kEpaisseur / 2);
    p.setPen(QPen(s.surSurface, kEpaisseur));
    p.drawRoundedRect(exterieur, qMax<qreal>(0, rayon - kEpaisseur / 2), qMax<qreal>(0, rayon - kEpaisseur / 2));
    const QRectF interieur = exterieur.adjusted(kEpaisseur, kEpaisseur, -kEpaisseur, -kEpaisseur);
    p.setPen(QPen(s.surface, kEpaisseur));
    p.drawRoundedRect(interieur, qMax<qreal>(0, rayon - 1.5 * kEpaisseur), qMax<qreal>(0, rayon - 1.5 * kEpaisseur));
    p.restore();
}
