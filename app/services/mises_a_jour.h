// Asks the maker's web site whether a newer version exists. Only when the user asks for it;
// nothing is downloaded or installed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <variant>

inline constexpr const char* kVersionCourante = "1.1";

struct MajDisponible {
    QString version;
    QString url;
    std::optional<QString> notes;
};
struct MajAJour {};
struct MajErreur {};
using ResultatMaj = std::variant<MajAJour, MajErreur, MajDisponible>;

// True when `version` names a version newer than the running one, compared number by number
// (a part that does not read as a whole number counts as 0, a missing one too).
bool versionPlusRecente(const QString& version, const QString& courante = QString::fromLatin1(kVersionCourante));

// Only an https address with a host and no user part is ever opened from a manifest.
bool adresseTelechargementSure(const QString& url);

// The answer of the manifest request turned into a result; the body is untrusted.
ResultatMaj interpreterManifeste(int statutHttp, const QByteArray& corps);

// https://<host set at build time>/version-mac.json
QUrl adresseManifeste();

inline constexpr int kDelaiMajMs = 10000;
inline constexpr qint64 kTailleMaxManifeste = 64 * 1024;

// One GET of the manifest; `fin` is called once, later, on the calling thread, with the result
// (every failure, the time-out on the whole exchange included, gives MajErreur).
void verifierMiseAJour(std::function<void(const ResultatMaj&)> fin, const QUrl& adresse = adresseManifeste(),
                       int delaiMs = kDelaiMajMs);
