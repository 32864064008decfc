/*
 * Reduces locale names to supported language codes, picks the one to use, and applies it to the
 * shared catalogue, the default QLocale and Qt's own strings. appliquer drives the path:
 * choisirLangue yields a code, the catalogue is replaced, traduireControlesQt follows, and
 * langueChangee goes out last, so its receivers find the new state in place.
 */
#include "l10n/langue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace l10n {

// Keeps the leading letters only, in lower case: "pt_BR" stops at index 2 and gives "pt". A name
// that starts with a non-letter gives an empty string.
QString codeLangue(const QString& locale) {
    qsizetype fin = 0;
    while (fin < locale.size() && locale.at(fin).isLetter()) ++fin;
    return locale.left(fin).toLower();
}

std::optional<QString> langueSupportee(const QString& locale) {
    const QString code = codeLangue(locale);
    for (const char* langue : kLanguesSupportees)
        if (code == QLatin1String(langue)) return code;
    return std::nullopt;
}

// A set reglage replaces the system list entirely, so an unsupported one falls to "en" without
// trying languesSysteme.
QString choisirLangue(const std::optional<QString>& reglage, const QStringList& languesSysteme) {
    const QStringList voulues = reglage ? QStringList{*reglage} : languesSysteme;
    for (const QString& langue : voulues)
        if (auto code = langueSupportee(langue)) return *code;
    return QStringLiteral("en");
}

QString langueEffective(const std::optional<QString>& reglage) {
    if (reglage) return *reglage;
    return codeLangue(QLocale::system().name());
}

QStringList languesPrefereesSysteme() { return QLocale::system().uiLanguages(); }

}  // namespace l10n

AppLocalizations AppLocalizations::actif() { return catalogueActif().catalogue(); }

CatalogueActif::CatalogueActif() = default;

CatalogueActif::~CatalogueActif() {
    // The singleton is static and can outlive the application object, hence the instance check.
    if (traducteurQt_ && QCoreApplication::instance()) QCoreApplication::removeTranslator(traducteurQt_.get());
}

CatalogueActif& CatalogueActif::instance() {
    static CatalogueActif instance;
    return instance;
}

void CatalogueActif::appliquer(const std::optional<QString>& reglage, const QStringList& languesSysteme) {
    const QString code = l10n::choisirLangue(reglage, languesSysteme);
    // The first call passes even when the code matches the initial catalogue, because Qt's locale
    // and translator still have to be set; no signal is emitted then.
    if (applique_ && code == catalogue_.localeName()) return;
    const bool change = code != catalogue_.localeName();
    applique_ = true;
    catalogue_ = AppLocalizations(code);
    traduireControlesQt(code);
    if (change) emit langueChangee(code);
}

QLocale l10n::localeDe(const QString& code) {
    // QLocale resolves bare "pt" to Brazil, so Portugal is named explicitly.
    if (code == QLatin1String("pt")) return QLocale(QLocale::Portuguese, QLocale::Portugal);
    return QLocale(code);
}

Qt::DayOfWeek l10n::premierJourSemaine(const QString& code) {
    if (code == QLatin1String("pt")) return Qt::Monday;
    return localeDe(code).firstDayOfWeek();
}

void CatalogueActif::traduireControlesQt(const QString& code) {
    // Month and day names of the date picker come from the default locale.
    QLocale::setDefault(l10n::localeDe(code));
    if (!QCoreApplication::instance()) return;
    auto traducteur = std::make_unique<QTranslator>();
    // Qt ships no translation for every language under its bare code (Portuguese is pt_BR);
    // loading by locale also tries the locale's regional names.
    const bool charge = traducteur->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The application does not own installed translators, so the old one is removed before being
    // destroyed.
    if (traducteurQt_) QCoreApplication::removeTranslator(traducteurQt_.get());
    traducteurQt_.reset();
    if (charge && QCoreApplication::installTranslator(traducteur.get())) traducteurQt_ = std::move(traducteur);
}
