/*
 * Stacks full-window pages above a root window that stays at the bottom of pages_. The free
 * ouvrirPage finds the application from a widget through de, then hands it the page; fermerPage
 * removes it again. The language setting reaches the catalogue through appliquerLangue, at the
 * start and at each change.
 */
#include "vues/application.h"

#include "l10n/langue.h"
#include "services/reglages.h"
#include "vues/racine.h"

#include <QGuiApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

ApplicationSuiviPatients::ApplicationSuiviPatients(BaseDeDonnees& base, const std::optional<QString>& sectionDepart,
                                                   ExportSauvegarde exportSauvegarde, QWidget* parent)
    : QWidget(parent), base_(base), sectionDepart_(sectionDepart) {
    setObjectName(QStringLiteral("applicationSuiviPatients"));
    // Applied before Racine exists, so whatever it builds finds the catalogue already in the set
    // language.
    appliquerLangue();
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    racine_ = new Racine(base_, sectionDepart_, std::move(exportSauvegarde), pages_);
    pages_->addWidget(racine_);
    colonne->addWidget(pages_);
    connect(&reglages(), &Reglages::langueChange, this, [this] { appliquerLangue(); });
}

void ApplicationSuiviPatients::appliquerLangue() {
    // The catalogue and Qt's translations change together; every screen follows langueChangee.
    catalogueActif().appliquer(reglages().langue());
    const QString code = catalogueActif().langue();
    setLocale(QLocale(code));
    QGuiApplication::setApplicationDisplayName(catalogueActif().catalogue().titreApplication());
}

void ApplicationSuiviPatients::ouvrirPage(QWidget* page) {
    if (!page) return;
    pages_->addWidget(page);
    pages_->setCurrentWidget(page);
}

void ApplicationSuiviPatients::fermerPage(QWidget* page) {
    if (!page || page == racine_ || pages_->indexOf(page) < 0) return;
    pages_->removeWidget(page);
    // The call may come from the page's own back control, so deletion waits until the event loop
    // runs again.
    page->deleteLater();
    // With root, A and B open, closing B shows A, and closing A shows B.
    pages_->setCurrentIndex(pages_->count() - 1);
}

QWidget* ApplicationSuiviPatients::pageCourante() const { return pages_->currentWidget(); }

ApplicationSuiviPatients* ApplicationSuiviPatients::de(QWidget* contexte) {
    for (QWidget* w = contexte; w; w = w->parentWidget())
        if (auto* a = qobject_cast<ApplicationSuiviPatients*>(w)) return a;
    // A dialog sits over the window, beside the application rather than inside it.
    if (contexte && contexte->window()) return contexte->window()->findChild<ApplicationSuiviPatients*>();
    return nullptr;
}

bool ouvrirPage(QWidget* contexte, QWidget* page) {
    if (auto* a = ApplicationSuiviPatients::de(contexte)) {
        a->ouvrirPage(page);
        return true;
    }
    // The page is taken over either way: the caller must not use it after false.
    delete page;
    return false;
}
