/*
 * Builds the drop-down view of suggestions and moves its current row on behalf of the search
 * field. Nothing is kept between calls: the key handler reads the row count from the view's model
 * and the position from its current index, so the view itself is the only state. The result tells
 * the caller whether the key was used up; false leaves it to the field.
 */
#include "vues/devis/suggestions_patients.h"

#include "l10n/langue.h"
#include "vues/kit/theme.h"

#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>

QListView* listeSuggestionsPatients(QStringListModel* modele, QWidget* parent) {
    const SchemaCouleurs& s = schema();
    auto* liste = new QListView(parent);
    liste->setAccessibleName(catalogueActif().catalogue().selectionnerPatient());
    liste->setObjectName(QStringLiteral("suggestionsPatients"));
    liste->setModel(modele);
    liste->setFocusPolicy(Qt::NoFocus);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste->setSelectionMode(QAbstractItemView::SingleSelection);
    liste->setUniformItemSizes(true);
    liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each arg call fills the lowest markers still left, so the calls must follow the numbering:
    // %1 and %2, then %3, then %4 to %6. The text colour %4 is filled in both places.
    liste->setStyleSheet(QStringLiteral("QListView { background: %1; border: 1px solid %2; border-radius: 4px; }"
                                        "QListView::item { padding-left: 12px; padding-right: 12px; min-height: %3px; color: %4; }"
                                        "QListView::item:hover { background: %5; }"
                                        "QListView::item:selected { background: %6; color: %4; }")
                             .arg(css(s.conteneurSurfacePlusBas), css(s.contourVariante))
                             .arg(kHauteurSuggestion)
                             .arg(css(s.surSurface), css(avecOpacite(s.surSurface, 0.06)), css(avecOpacite(s.primaire, 0.14))));
    return liste;
}

bool toucheSuggestions(const QKeyEvent* touche, QListView* liste, const std::function<void(int)>& choisir) {
    const int n = liste->model() ? liste->model()->rowCount() : 0;
    if (n == 0) return false;
    // Without a current row, -1 makes Down and Up both land on row 0. The ends do not wrap: with 3
    // rows, Down on row 2 stays there.
    const int courant = liste->currentIndex().isValid() ? liste->currentIndex().row() : -1;
    switch (touche->key()) {
    case Qt::Key_Down:
        liste->setCurrentIndex(liste->model()->index(qMin(n - 1, courant + 1), 0));
        return true;
    case Qt::Key_Up:
        liste->setCurrentIndex(liste->model()->index(qMax(0, courant - 1), 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with no row chosen is not used up, so the field can give it its own meaning.
        if (courant < 0) return false;
        choisir(courant);
        return true;
    default:
        return false;
    }
}
