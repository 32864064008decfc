#include "vues/mise_en_page.h"

#include "commun/moteur_test.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/graphiques.h"
#include "vues/kit/table_chiffres.h"
#include "vues/kit/theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <functional>

#ifndef SORELVIN_CAPTURES_DEFAUT
#define SORELVIN_CAPTURES_DEFAUT "captures"
#endif

namespace mise_en_page {

namespace {

// Protected measures of Qt's widgets, read through a member pointer of the base class.
struct AccesEntete : QHeaderView {
    using QHeaderView::sectionSizeFromContents;
};
struct AccesOnglets : QTabBar {
    using QTabBar::tabSizeHint;
};

QString decrire(const QWidget* w) {
    QString chemin;
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            chemin = p->objectName();
            break;
        }
    QString texte;
    if (auto* l = qobject_cast<const QLabel*>(w)) texte = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) texte = b->text();
    texte.replace(u'\n', QLatin1String("\\n"));
    if (texte.size() > 60) texte = texte.left(57) + QLatin1String("...");
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return QStringLiteral("%1#%2%3%4 @%5,%6 %7x%8")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             chemin.isEmpty() ? QString() : QStringLiteral(" in #") + chemin,
             texte.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(texte))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The part of `w` that its parents let be seen, in window coordinates. A scrolling area's
// viewport counts as a parent: what is scrolled away is not seen.
QRect partVisible(const QWidget* w) {
    QWidget* fenetre = w->window();
    QRect r(w->mapTo(fenetre, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        r &= QRect(p->mapTo(fenetre, QPoint(0, 0)), p->size());
        if (p == fenetre) break;
    }
    return r;
}

// Whether something opaque laid above `w` (a later sibling of it or of one of its parents) covers
// all of it: the barrier of a dialog, a page over the window.
bool couvert(const QWidget* w) {
    QWidget* fenetre = w->window();
    const QRect zone(w->mapTo(fenetre, QPoint(0, 0)), w->size());
    for (const QWidget* c = w; c && c != fenetre; c = c->parentWidget()) {
        const QWidget* parent = c->parentWidget();
        if (!parent) break;
        const QObjectList& enfants = parent->children();
        bool apres = false;
        for (QObject* o : enfants) {
            if (o == c) {
                apres = true;
                continue;
            }
            auto* s = qobject_cast<QWidget*>(o);
            if (!apres || !s || s->isWindow() || !s->isVisible()) continue;
            const QRect rs(s->mapTo(fenetre, QPoint(0, 0)), s->size());
            if (rs.contains(zone)) return true;
        }
    }
    return false;
}

bool vu(const QWidget* w) { return w->isVisible() && !partVisible(w).isEmpty() && !couvert(w); }

// Whether the area's horizontal scroll bar tells the user there is more: in sight, or just below
// what the page shows of an area it cuts (the user sees the area go on and scrolls to it). A bar
// many rows down, below a long table, tells nothing.
bool barreEnVue(const QAbstractScrollArea* zone) {
    const QScrollBar* barre = zone->horizontalScrollBar();
    if (!barre->isVisible()) return false;
    if (vu(barre)) return true;
    const QRect vue = partVisible(zone);
    if (vue.isEmpty()) return false;
    const int haut = barre->mapTo(zone->window(), QPoint(0, 0)).y();
    return haut > vue.bottom() && haut - vue.bottom() < zone->window()->height() / 2;
}

// A text measured as the label draws it, at the width the label has.
QSize tailleTexteEtiquette(const QLabel* l, int largeur) {
    const QString texte = l->text();
    const bool riche = l->textFormat() == Qt::RichText ||
                       (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(texte));
    if (riche) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(texte);
        if (l->wordWrap()) doc.setTextWidth(largeur);
        const QSizeF s = doc.size();
        // A wrapped document is as wide as it is allowed; what counts is its widest word.
        const int largeurTexte = l->wordWrap() ? qCeil(qMin<qreal>(doc.idealWidth(), s.width())) : qCeil(s.width());
        return {largeurTexte, qCeil(s.height())};
    }
    const QFontMetrics fm = l->fontMetrics();
    int drapeaux = Qt::TextExpandTabs;
    if (!l->buddy() && l->textInteractionFlags() == Qt::NoTextInteraction) drapeaux |= Qt::TextShowMnemonic;
    if (!l->wordWrap()) return fm.boundingRect(QRect(0, 0, 100000, 100000), drapeaux, texte).size();
    QSize s = fm.boundingRect(QRect(0, 0, largeur, 100000), drapeaux | Qt::TextWordWrap, texte).size();
    // A word longer than the width is not broken: it sticks out.
    for (const QString& mot : texte.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        s.setWidth(qMax(s.width(), fm.horizontalAdvance(mot)));
    return s;
}

// The lines a wrapping label breaks its text into at `largeur`.
QStringList lignesEtiquette(const QLabel* l, int largeur) {
    QStringList lignes;
    const bool riche = l->textFormat() == Qt::RichText ||
                       (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    QTextDocument doc;
    doc.setDefaultFont(l->font());
    doc.setDocumentMargin(0);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    if (riche) doc.setHtml(l->text());
    else doc.setPlainText(l->text());
    doc.setTextWidth(largeur);
    // The document lays itself out when asked for its size, not before.
    (void)doc.size();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* d = b.layout();
        for (int i = 0; d && i < d->lineCount(); ++i)
            lignes << b.text().mid(d->lineAt(i).textStart(), d->lineAt(i).textLength());
    }
    return lignes;
}

// A figure that a line break splits ("21 094" then "637 €"): a line ends with a digit where the
// next starts with one.
void verifierChiffresCoupes(const QLabel* l, int largeur, QStringList& liste) {
    if (!l->wordWrap()) return;
    const QStringList lignes = lignesEtiquette(l, largeur);
    for (qsizetype i = 0; i + 1 < lignes.size(); ++i) {
        const QString fin = lignes[i].trimmed();
        const QString debut = lignes[i + 1].trimmed();
        if (!fin.isEmpty() && !debut.isEmpty() && fin.back().isDigit() && debut.front().isDigit())
            liste << QStringLiteral("figure broken across two lines (\"%1\" / \"%2\"): %3").arg(fin.right(12), debut.left(12), decrire(l));
    }
}

void verifierEtiquette(const QLabel* l, QStringList& liste) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return;
    QRect cr = l->contentsRect();
    const int marge = l->margin();
    cr.adjust(marge, marge, -marge, -marge);
    const QSize besoin = tailleTexteEtiquette(l, cr.width());
    verifierChiffresCoupes(l, cr.width(), liste);
    // A pixel of rounding either way is not something anyone sees.
    if (besoin.width() > cr.width() + 1)
        liste << QStringLiteral("text cut (needs %1 px wide, has %2): %3").arg(besoin.width()).arg(cr.width()).arg(decrire(l));
    else if (besoin.height() > cr.height() + 2)
        liste << QStringLiteral("text cut (needs %1 px high, has %2): %3").arg(besoin.height()).arg(cr.height()).arg(decrire(l));
}

void verifierBouton(const QAbstractButton* b, QStringList& liste) {
    if (b->text().isEmpty()) return;
    // A button that wraps its text needs the height its width gives.
    if (b->hasHeightForWidth()) {
        const int hauteur = b->heightForWidth(b->width());
        if (b->height() + 1 < hauteur)
            liste << QStringLiteral("button text cut (needs %1 px high, has %2): %3").arg(hauteur).arg(b->height()).arg(decrire(b));
        return;
    }
    const QSize besoin = b->sizeHint();
    if (b->width() + 1 < besoin.width())
        liste << QStringLiteral("button text cut (needs %1 px wide, has %2): %3").arg(besoin.width()).arg(b->width()).arg(decrire(b));
}

void verifierOnglets(QTabBar* barre, QStringList& liste) {
    const auto mesure = &AccesOnglets::tabSizeHint;
    for (int i = 0; i < barre->count(); ++i) {
        if (!barre->isTabVisible(i)) continue;
        const QRect r = barre->tabRect(i);
        const QSize besoin = (barre->*mesure)(i);
        if (r.width() + 1 < besoin.width() || !barre->rect().contains(r))
            liste << QStringLiteral("tab \"%1\" cut (needs %2 px, has %3): %4")
                         .arg(barre->tabText(i))
                         .arg(besoin.width())
                         .arg(barre->rect().intersected(r).width())
                         .arg(decrire(barre));
    }
}

void verifierEntete(QHeaderView* entete, QStringList& liste) {
    if (entete->orientation() != Qt::Horizontal || !entete->model()) return;
    const auto mesure = &AccesEntete::sectionSizeFromContents;
    for (int v = 0; v < entete->count(); ++v) {
        const int logique = entete->logicalIndex(v);
        if (entete->isSectionHidden(logique)) continue;
        // A column beyond the right edge is out of sight until the user scrolls sideways, unless
        // a visible scroll bar says there is more.
        const auto* zone = qobject_cast<const QAbstractScrollArea*>(entete->parentWidget());
        // A bar scrolled out of sight (below a table's last row) says nothing to the user.
        const bool defile = zone && barreEnVue(zone);
        if (entete->offset() == 0 && !defile &&
            entete->sectionViewportPosition(logique) + entete->sectionSize(logique) > entete->viewport()->width() + 1)
            liste << QStringLiteral("column %1 goes beyond the list's width (%2 > %3): %4")
                         .arg(logique)
                         .arg(entete->sectionViewportPosition(logique) + entete->sectionSize(logique))
                         .arg(entete->viewport()->width())
                         .arg(decrire(entete));
        const QString texte = entete->model()->headerData(logique, Qt::Horizontal, Qt::DisplayRole).toString();
        if (texte.isEmpty()) continue;
        int besoin = (entete->*mesure)(logique).width();
        // The sort arrow takes its room only on the sorted column in Qt's measure; every column
        // that can be sorted needs it.
        if (entete->isSortIndicatorShown() && entete->sortIndicatorSection() != logique)
            besoin += entete->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, entete) +
                      entete->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, entete);
        const int taille = entete->sectionSize(logique);
        const int debut = entete->sectionViewportPosition(logique);
        // Where the list scrolls sideways, a title counts whole: the user scrolls to read it.
        const int vue = defile ? taille : qMax(0, qMin(debut + taille, entete->viewport()->width()) - qMax(debut, 0));
        if (vue + 1 < besoin)
            liste << QStringLiteral("header \"%1\" cut (needs %2 px, shows %3): %4")
                         .arg(texte)
                         .arg(besoin)
                         .arg(vue)
                         .arg(decrire(entete));
    }
}

void verifierGroupe(const QGroupBox* g, QStringList& liste) {
    if (g->title().isEmpty()) return;
    const int besoin = g->fontMetrics().horizontalAdvance(g->title());
    if (besoin > g->width())
        liste << QStringLiteral("group title cut (needs %1 px, has %2): %3").arg(besoin).arg(g->width()).arg(decrire(g));
}

// A calendar's weekday names, each in its column.
void verifierCalendrier(const QCalendarWidget* c, QStringList& liste) {
    if (c->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader) return;
    const auto* vue = c->findChild<QTableView*>();
    if (!vue || !vue->model()) return;
    for (int col = 0; col < vue->model()->columnCount(); ++col) {
        const QModelIndex i = vue->model()->index(0, col);
        const QString jour = i.data(Qt::DisplayRole).toString();
        const QVariant f = i.data(Qt::FontRole);
        const QFontMetrics m(f.isValid() ? f.value<QFont>() : vue->font());
        // The cell's text keeps a pixel of room on each side.
        if (m.horizontalAdvance(jour) + 2 > vue->columnWidth(col))
            liste << QStringLiteral("weekday \"%1\" cut (needs %2 px, has %3): %4")
                         .arg(jour)
                         .arg(m.horizontalAdvance(jour) + 2)
                         .arg(vue->columnWidth(col))
                         .arg(decrire(c));
    }
}

QString decrireRect(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x(), 0, 'f', 1).arg(r.y(), 0, 'f', 1).arg(r.width(), 0, 'f', 1).arg(r.height(), 0, 'f', 1);
}

// The texts a widget draws itself (a chart's labels, a list of bars, the objective bar): each whole
// (not shortened), inside its band, its area and the widget, not cut by the edge of the scrolling
// area it is seen through, none over another, none below the smallest type.
void verifierTextesPeints(const QWidget* w, const TextesPeints* t, QStringList& liste) {
    const std::vector<LibelleGraphique> libelles = t->libelles();
    const QRectF cadre = QRectF(w->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
    // The part of the widget seen, in its own coordinates.
    const QRectF vue = QRectF(partVisible(w)).translated(-QPointF(w->mapTo(w->window(), QPoint(0, 0))));
    for (std::size_t i = 0; i < libelles.size(); ++i) {
        const LibelleGraphique& l = libelles[i];
        if (l.texte.trimmed().isEmpty()) continue;
        if (!l.bande.adjusted(-0.5, -0.5, 0.5, 0.5).contains(l.rect) || !cadre.contains(l.rect))
            liste << QStringLiteral("painted label \"%1\" cut (%2 outside its band %3): %4")
                         .arg(l.texte, decrireRect(l.rect), decrireRect(l.bande), decrire(w));
        if (l.coupe) liste << QStringLiteral("painted label \"%1\" shortened with an ellipsis: %2").arg(l.texte, decrire(w));
        if (!l.zone.isEmpty()) {
            const QRectF r = l.rect.adjusted(0.5, 0.5, -0.5, -0.5);
            for (const QPointF& coin : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                if (!l.zone.containsPoint(coin, Qt::OddEvenFill)) {
                    liste << QStringLiteral("painted label \"%1\" runs out of its area (%2): %3").arg(l.texte, decrireRect(l.rect), decrire(w));
                    break;
                }
        }
        if (l.taillePolice < kTaillePoliceMin)
            liste << QStringLiteral("painted label \"%1\" at %2 px, below the smallest type (%3 px): %4")
                         .arg(l.texte)
                         .arg(l.taillePolice)
                         .arg(kTaillePoliceMin)
                         .arg(decrire(w));
        // Seen through a scrolling area, a label is whole in view or out of it, never cut by its side.
        if (l.rect.bottom() > vue.top() && l.rect.top() < vue.bottom() &&
            ((l.rect.left() < vue.left() - 0.5 && l.rect.right() > vue.left() + 0.5) ||
             (l.rect.left() < vue.right() - 0.5 && l.rect.right() > vue.right() + 0.5)))
            liste << QStringLiteral("painted label \"%1\" cut by the edge of its scrolling area (%2, seen %3): %4")
                         .arg(l.texte, decrireRect(l.rect), decrireRect(vue), decrire(w));
        for (std::size_t j = 0; j < i; ++j) {
            const QRectF commun = l.rect & libelles[j].rect;
            if (commun.width() > 0.5 && commun.height() > 0.5)
                liste << QStringLiteral("painted labels \"%1\" and \"%2\" overlap: %3").arg(libelles[j].texte, l.texte, decrire(w));
        }
    }
}

// A scrolling area's content no wider than its viewport, unless a scroll bar in sight says so. What
// counts is where the content's children reach (its own empty margin may lie under the scroll bar).
void verifierDefilement(const QScrollArea* zone, QStringList& liste) {
    const QWidget* contenu = zone->widget();
    if (!contenu || !contenu->isVisible()) return;
    if (barreEnVue(zone)) return;
    const int portee = contenu->x() + contenu->childrenRect().right() + 1;
    if (portee > zone->viewport()->width() + 1)
        liste << QStringLiteral("content wider than its scrolling area (%1 > %2) with no scroll bar in sight: %3")
                     .arg(portee)
                     .arg(zone->viewport()->width())
                     .arg(decrire(zone));
}

// The figures of a table of figures, each whole in its cell.
void verifierTableChiffres(const TableChiffres* t, QStringList& liste) {
    for (int ligne = 0; ligne < t->model()->rowCount(); ++ligne)
        for (int colonne = 1; colonne < t->model()->columnCount(); ++colonne)
            if (t->chiffreCoupe(ligne, colonne))
                liste << QStringLiteral("figure \"%1\" cut in its cell: %2")
                             .arg(t->model()->index(ligne, colonne).data(Qt::DisplayRole).toString(), decrire(t));
            else if (const int taille = t->taillePoliceCellule(ligne, colonne); taille > 0 && taille < kTaillePoliceMin)
                liste << QStringLiteral("figure \"%1\" at %2 px, below the smallest type (%3 px): %4")
                             .arg(t->model()->index(ligne, colonne).data(Qt::DisplayRole).toString())
                             .arg(taille)
                             .arg(kTaillePoliceMin)
                             .arg(decrire(t));
}

// The controls that a user sees as one thing; their insides are theirs.
bool estControle(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QCalendarWidget*>(w);
}

// Every visible control under `w`, with the texts inside controls checked too (a calendar's
// month button, a list's header).
void parcourir(QWidget* w, QList<QWidget*>& controles, QStringList& liste) {
    for (QObject* o : w->children()) {
        auto* e = qobject_cast<QWidget*>(o);
        if (!e || e->isWindow() || !e->isVisible()) continue;
        if (!vu(e)) continue;
        if (auto* l = qobject_cast<QLabel*>(e)) verifierEtiquette(l, liste);
        else if (auto* b = qobject_cast<QAbstractButton*>(e)) verifierBouton(b, liste);
        else if (auto* t = qobject_cast<QTabBar*>(e)) verifierOnglets(t, liste);
        else if (auto* h = qobject_cast<QHeaderView*>(e)) verifierEntete(h, liste);
        else if (auto* g = qobject_cast<QGroupBox*>(e)) verifierGroupe(g, liste);
        else if (auto* calendrier = qobject_cast<QCalendarWidget*>(e)) verifierCalendrier(calendrier, liste);
        else if (auto* table = qobject_cast<TableChiffres*>(e)) verifierTableChiffres(table, liste);
        if (auto* peints = dynamic_cast<const TextesPeints*>(e)) verifierTextesPeints(e, peints, liste);
        if (auto* zone = qobject_cast<QScrollArea*>(e)) verifierDefilement(zone, liste);
        if (estControle(e)) {
            controles << e;
            // Inside a control only its own texts are looked at, not how its parts sit.
            QList<QWidget*> dedans;
            parcourir(e, dedans, liste);
        } else {
            parcourir(e, controles, liste);
        }
    }
}

bool opaque(const QWidget* w) {
    if (auto* zone = qobject_cast<const QAbstractScrollArea*>(w); zone && zone->viewport()->autoFillBackground()) return true;
    return w->autoFillBackground() || w->testAttribute(Qt::WA_StyledBackground) ||
           w->testAttribute(Qt::WA_OpaquePaintEvent) || qobject_cast<const Dialogue*>(w);
}

// Two controls overlap when their seen parts meet, unless the one above belongs to something
// opaque laid over the other on purpose (a notification, a list of suggestions, a card).
void verifierChevauchements(const QList<QWidget*>& controles, QStringList& liste) {
    for (int i = 0; i < controles.size(); ++i) {
        for (int j = i + 1; j < controles.size(); ++j) {
            QWidget* a = controles[i];
            QWidget* b = controles[j];
            const QRect commun = partVisible(a) & partVisible(b);
            if (commun.width() < 2 || commun.height() < 2) continue;
            // The branches of the two under their nearest common parent.
            QWidget* ancetre = a->parentWidget();
            while (ancetre && !ancetre->isAncestorOf(b)) ancetre = ancetre->parentWidget();
            if (!ancetre) continue;
            auto branche = [ancetre](QWidget* w) {
                while (w->parentWidget() != ancetre) w = w->parentWidget();
                return w;
            };
            QWidget* ra = branche(a);
            QWidget* rb = branche(b);
            const QObjectList& enfants = ancetre->children();
            QWidget* dessus = enfants.indexOf(ra) > enfants.indexOf(rb) ? ra : rb;
            bool voulu = false;
            for (QWidget* w = dessus == ra ? a : b; w && w != ancetre; w = w->parentWidget())
                if (opaque(w)) voulu = true;
            if (voulu) continue;

            liste << QStringLiteral("overlap %1x%2: %3 and %4")
                         .arg(commun.width())
                         .arg(commun.height())
                         .arg(decrire(a), decrire(b));
        }
    }
}

bool procheDe(QRgb a, QColor b) {
    return qAbs(qRed(a) - b.red()) <= 3 && qAbs(qGreen(a) - b.green()) <= 3 && qAbs(qBlue(a) - b.blue()) <= 3;
}

void verifierCartes(QWidget* fenetre, QStringList& liste) {
    // The topmost card only: those beneath lie under its barrier, dimmed.
    const QList<Dialogue*> ouverts = Dialogue::ouverts(fenetre).mid(0, 1);
    if (ouverts.isEmpty()) return;
    const QImage image = fenetre->grab().toImage();
    const qreal echelle = image.devicePixelRatio();
    const QColor fond = schema().conteneurSurfaceHaut;
    for (Dialogue* d : ouverts) {
        const QRect r(d->mapTo(fenetre, QPoint(0, 0)), d->size());
        // Just inside the middle of each edge, where no content goes and the rounded corners do
        // not reach.
        const QPoint points[] = {{r.center().x(), r.top() + 4}, {r.center().x(), r.bottom() - 4},
                                 {r.left() + 4, r.center().y()}, {r.right() - 4, r.center().y()}};
        int peints = 0;
        for (const QPoint& p : points)
            if (procheDe(image.pixel(int(p.x() * echelle), int(p.y() * echelle)), fond)) ++peints;
        if (peints < 3) liste << QStringLiteral("dialog card not drawn: %1").arg(decrire(d));
    }
}

}  // namespace

QStringList problemes(QWidget* fenetre) {
    QStringList liste;
    if (!fenetre) return {QStringLiteral("no window")};
    // Layouts and deliveries that are still queued first: the window as the user sees it.
    test::traiterEnAttente();
    QList<QWidget*> controles;
    parcourir(fenetre, controles, liste);
    verifierChevauchements(controles, liste);
    verifierCartes(fenetre, liste);
    liste.removeDuplicates();
    return liste;
}

QString dossierCaptures() {
    QString dossier = qEnvironmentVariable("SORELVIN_CAPTURES");
    if (dossier.isEmpty()) dossier = QStringLiteral(SORELVIN_CAPTURES_DEFAUT);
    QDir().mkpath(dossier);
    return dossier;
}

QString capturer(QWidget* fenetre, const QString& ecran, const QString& langue) {
    if (!fenetre) return {};
    const QString chemin = QDir(dossierCaptures())
                               .filePath(QStringLiteral("%1_%2_%3x%4.png")
                                             .arg(ecran, langue)
                                             .arg(fenetre->width())
                                             .arg(fenetre->height()));
    return fenetre->grab().save(chemin) ? chemin : QString();
}

}  // namespace mise_en_page

namespace mise_en_page {

namespace {

// What a screen reader offers to press, type in, choose or browse: each must say what it is for.
bool interactif(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::HotkeyField:
    // A list or a table is announced by its name before its rows.
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree: return true;
    default: return false;
    }
}

bool sansNom(QAccessibleInterface* a) { return a && a->text(QAccessible::Name).trimmed().isEmpty(); }

}  // namespace

QStringList controlesSansNom(QWidget* fenetre) {
    QStringList liste;
    if (!fenetre) return {QStringLiteral("no window")};
    test::traiterEnAttente();
    QList<QWidget*> widgets = fenetre->findChildren<QWidget*>();
    widgets.prepend(fenetre);
    for (QWidget* w : widgets) {
        if (!w->isVisible()) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a) continue;
        if (interactif(a->role()) && sansNom(a))
            liste << QStringLiteral("no accessible name (role 0x%1): %2").arg(int(a->role()), 0, 16).arg(decrire(w));
        // Tabs are the bar's children in the tree, not widgets of their own.
        if (qobject_cast<QTabBar*>(w))
            for (int i = 0; i < a->childCount(); ++i)
                if (QAccessibleInterface* e = a->child(i); e && e->role() == QAccessible::PageTab && sansNom(e))
                    liste << QStringLiteral("no accessible name (tab %1): %2").arg(i).arg(decrire(w));
    }
    return liste;
}

}  // namespace mise_en_page
