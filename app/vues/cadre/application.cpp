/*
 * Shows the root window alone and keeps the interface language in step with the setting.
 * appliquerLangue sets the catalogue first, then derives the widget locale and the application's
 * display name from it, so its steps must keep that order.
 */
#include "vues/cadre/application.h"

#include "l10n/langue.h"
#include "services/reglages.h"
#include "vues/cadre/racine.h"

#include <QGuiApplication>
#include <QVBoxLayout>

ApplicationSuiviPatients::ApplicationSuiviPatients(BaseDeDonnees& base, const std::optional<QString>& sectionDepart,
                                                   ExportSauvegarde exportSauvegarde, QWidget* parent)
    : QWidget(parent), base_(base), sectionDepart_(sectionDepart) {
    setObjectName(QStringLiteral("applicationSuiviPatients"));
    // Racine is created after this, so the catalogue already holds the set language when its
    // constructor runs.
    appliquerLangue();
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    racine_ = new Racine(base_, sectionDepart_, std::move(exportSauvegarde), this);
    colonne->addWidget(racine_);
    // Whichever way the setting changes, every screen follows langueChangee; none is rebuilt.
    connect(&reglages(), &Reglages::langueChange, this, [this] { appliquerLangue(); });
}

void ApplicationSuiviPatients::appliquerLangue() {
    // The catalogue and Qt's translations change together.
    catalogueActif().appliquer(reglages().langue());
    setLocale(l10n::localeDe(catalogueActif().langue()));
    QGuiApplication::setApplicationDisplayName(catalogueActif().catalogue().titreApplication());
}
