#include "commun/ecran.h"

#include "l10n/langue.h"
#include "vues/kit/theme.h"

namespace bench {

namespace {

// The platform is chosen when the application is made, so it is named before.
int& horsEcranParDefaut(int& argc) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

}  // namespace

ApplicationEcran::ApplicationEcran(int& argc, char** argv) : QApplication(horsEcranParDefaut(argc), argv) {
    appliquerTheme(*this);
    catalogueActif().appliquer(QStringLiteral("fr"), {});
}

}  // namespace bench
