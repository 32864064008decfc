/*
 * Works out how wide each column of a table header must be and keeps those widths applied. An
 * event filter owned by the header measures every title, passes the figures and the caller's rules
 * to a function that does nothing but arithmetic, then resizes the sections to the result. Resize,
 * show and font events run this at once, while the model's signals go through a single queued
 * call.
 */
#include "vues/kit/colonnes.h"

#include <QEvent>
#include <QHeaderView>
#include <QMetaObject>
#include <QPointer>
#include <QStyle>
#include <algorithm>

namespace {
// Qt's own measure of a section, protected in QHeaderView.
struct MesureEntete : QHeaderView {
    using QHeaderView::sectionSizeFromContents;
};
}  // namespace

// Gives 0 without a model or for an empty title, which leaves the width to the cells. A valid size
// hint is returned as it stands, with no arrow added.
int largeurEnteteNecessaire(const QHeaderView* entete, int colonne) {
    const QAbstractItemModel* modele = entete->model();
    if (!modele) return 0;
    const QVariant taille = modele->headerData(colonne, entete->orientation(), Qt::SizeHintRole);
    if (taille.isValid()) return taille.toSize().width();
    if (modele->headerData(colonne, entete->orientation(), Qt::DisplayRole).toString().isEmpty()) return 0;
    // The using-declaration opens access, yet the pointer's type still belongs to QHeaderView, so
    // it applies to a header that is no MesureEntete.
    const auto mesure = &MesureEntete::sectionSizeFromContents;
    int largeur = (entete->*mesure)(colonne).width();
    // Qt counts the arrow only on the sorted column; any column may become the sorted one.
    if (entete->isSortIndicatorShown() && entete->sortIndicatorSection() != colonne)
        largeur += entete->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, entete) +
                   entete->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, entete);
    return largeur;
}

// With contents {224, 128, 0}, headers {80, 90, 60} and libre 2, a width of 500 gives {224, 128,
// 148}. At 380, 32 are missing: with serres {150, 0, 0} the first column yields them, giving {192,
// 128, 60}.
std::vector<int> largeursColonnes(const ReglesColonnes& regles, const std::vector<int>& entetes, int largeur) {
    const std::size_t n = entetes.size();
    std::vector<int> l(n);
    int fixes = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const int contenu = c < regles.contenus.size() ? regles.contenus[c] : 0;
        l[c] = std::max(contenu, entetes[c]);
        if (int(c) != regles.libre && int(c) != regles.souple) fixes += l[c];
    }
    const bool avecLibre = regles.libre >= 0 && std::size_t(regles.libre) < n;
    const bool avecSouple = regles.souple >= 0 && std::size_t(regles.souple) < n;
    const int minimumLibre = avecLibre ? l[std::size_t(regles.libre)] : 0;
    // Short of room: the cells with width to spare give it back before the names do.
    int manque = fixes + (avecSouple ? l[std::size_t(regles.souple)] : 0) + minimumLibre - largeur;
    for (std::size_t c = 0; c < n && c < regles.serres.size() && manque > 0; ++c) {
        if (int(c) == regles.libre || int(c) == regles.souple || regles.serres[c] <= 0) continue;
        const int rendu = std::min(manque, l[c] - std::max(regles.serres[c], entetes[c]));
        if (rendu <= 0) continue;
        l[c] -= rendu;
        fixes -= rendu;
        manque -= rendu;
    }
    int reste = largeur - fixes;
    if (avecSouple) {
        // With 200 left, 60 of it for the free column, and a header of 80, a column of 200 is cut
        // to 140. With 130 left, 70 would not hold the header, so it stays at 200.
        const std::size_t s = std::size_t(regles.souple);
        // Cut only where that spares the sideways scroll.
        if (reste - minimumLibre >= entetes[s]) l[s] = std::clamp(reste - minimumLibre, entetes[s], std::max(entetes[s], l[s]));
        reste -= l[s];
    }
    if (regles.libre >= 0 && std::size_t(regles.libre) < n) {
        const std::size_t f = std::size_t(regles.libre);
        l[f] = std::max(l[f], reste);
    }
    return l;
}

namespace {
class RepartiteurColonnes : public QObject {
public:
    RepartiteurColonnes(QHeaderView* entete, ReglesColonnes regles) : QObject(entete), entete_(entete), regles_(std::move(regles)) {
        entete->setStretchLastSection(false);
        entete->installEventFilter(this);
        if (entete->model()) {
            // These connections are made once, so the header must have its model before the rules
            // are installed.
            connect(entete->model(), &QAbstractItemModel::headerDataChanged, this, [this] { plusTard(); });
            connect(entete->model(), &QAbstractItemModel::modelReset, this, [this] { plusTard(); });
        }
        appliquer();
    }

    void appliquer() {
        // Cleared first, so that a signal arriving from here on can queue another pass.
        prevu_ = false;
        if (!entete_ || !entete_->model()) return;
        std::vector<int> entetes;
        for (int c = 0; c < entete_->count(); ++c) entetes.push_back(largeurEnteteNecessaire(entete_, c));
        const std::vector<int> l = largeursColonnes(regles_, entetes, entete_->width());
        for (int c = 0; c < int(l.size()); ++c) {
            entete_->setSectionResizeMode(c, QHeaderView::Fixed);
            if (entete_->sectionSize(c) != l[std::size_t(c)]) entete_->resizeSection(c, l[std::size_t(c)]);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::FontChange || e->type() == QEvent::Show) appliquer();
        return false;
    }

private:
    void plusTard() {
        // Several signals in a row, one per title for instance, end in one pass.
        if (prevu_) return;
        prevu_ = true;
        QMetaObject::invokeMethod(this, [this] { appliquer(); }, Qt::QueuedConnection);
    }

    QPointer<QHeaderView> entete_;
    ReglesColonnes regles_;
    bool prevu_ = false;
};
}  // namespace

void installerLargeursColonnes(QHeaderView* entete, ReglesColonnes regles) {
    if (!entete) return;
    new RepartiteurColonnes(entete, std::move(regles));
}
