// The choice of the interface language and the catalogue that is active now.
#pragma once

#include "l10n/catalogue.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class QTranslator;

namespace l10n {

// The five languages, English first: it is the language of last resort.
inline constexpr std::array<const char*, 5> kLanguesSupportees = {"en", "es", "fr", "it", "pt"};

// The language part of a locale name ("fr-CA", "pt_BR.UTF-8" -> "fr", "pt"), in lower case.
QString codeLangue(const QString& locale);

// The supported language that `locale` names, region ignored; none for any other language.
std::optional<QString> langueSupportee(const QString& locale);

// The active language: the setting alone when there is one, else the system's preferred languages
// in their order; the first of these that is one of the five, else English.
QString choisirLangue(const std::optional<QString>& reglage, const QStringList& languesSysteme);

// The effective language for the act list: the language setting as it now stands, else the
// language code of the system's primary locale.
QString langueEffective(const std::optional<QString>& reglage);

// The system's preferred languages, most preferred first.
QStringList languesPrefereesSysteme();

// The locale of dates, month and day names and calendars for a language code: the texts are
// European Portuguese, so "pt" is Portugal's (weeks from Monday), not Qt's default Brazil.
QLocale localeDe(const QString& code);
// The first day of the calendar's weeks: Monday in Portugal, as Portuguese users expect, although
// Qt's data for Portugal says Sunday; the locale's own day elsewhere.
Qt::DayOfWeek premierJourSemaine(const QString& code);

}  // namespace l10n

// The active catalogue, process-wide, on the interface thread. The application root applies the
// language setting here (at start and whenever the setting changes); screens read catalogue() when
// they build and rebuild on langueChangee.
class CatalogueActif : public QObject {
    Q_OBJECT
public:
    static CatalogueActif& instance();
    ~CatalogueActif() override;

    const AppLocalizations& catalogue() const { return catalogue_; }
    QString langue() const { return catalogue_.localeName(); }

    // Makes the language chosen from the setting and the system's languages active: its catalogue,
    // Qt's own texts for its built-in controls (standard buttons, date picker) and the default
    // locale. Emits langueChangee only when the active language is another one than before.
    void appliquer(const std::optional<QString>& reglage,
                   const QStringList& languesSysteme = l10n::languesPrefereesSysteme());

signals:
    void langueChangee(const QString& code);

private:
    CatalogueActif();
    void traduireControlesQt(const QString& code);

    AppLocalizations catalogue_;
    std::unique_ptr<QTranslator> traducteurQt_;
    bool applique_ = false;
};

inline CatalogueActif& catalogueActif() { return CatalogueActif::instance(); }
