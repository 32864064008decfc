#include "services/mises_a_jour.h"

#include "modeles/outils.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <nlohmann/json.hpp>

#ifndef SORELVIN_HOTE_MAJ
#define SORELVIN_HOTE_MAJ "www.sorelvin.fr"
#endif

namespace {

QList<qint64> nombresVersion(const QString& texte) {
    QList<qint64> nombres;
    for (const QString& partie : texte.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 n = rogner(partie).toLongLong(&ok);
        nombres << (ok ? n : 0);
    }
    return nombres;
}

// A member read as the manifest rules say: text trimmed, missing or null as empty, anything else
// makes the whole manifest unreadable.
std::optional<QString> texteMembre(const nlohmann::json& objet, const char* nom) {
    const auto it = objet.find(nom);
    if (it == objet.end() || it->is_null()) return QString();
    if (!it->is_string()) return std::nullopt;
    return rogner(QString::fromStdString(it->get<std::string>()));
}

}  // namespace

bool versionPlusRecente(const QString& version, const QString& courante) {
    const QList<qint64> a = nombresVersion(version);
    const QList<qint64> b = nombresVersion(courante);
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

bool adresseTelechargementSure(const QString& url) {
    const QUrl adresse(url, QUrl::StrictMode);
    return adresse.isValid() && adresse.scheme() == QLatin1String("https") && !adresse.host().isEmpty() &&
           adresse.userInfo().isEmpty();
}

ResultatMaj interpreterManifeste(int statutHttp, const QByteArray& corps) {
    if (statutHttp != 200 || corps.size() > kTailleMaxManifeste) return MajErreur{};
    const nlohmann::json objet = nlohmann::json::parse(corps.constData(), corps.constData() + corps.size(), nullptr, false);
    if (objet.is_discarded() || !objet.is_object()) return MajErreur{};
    const auto version = texteMembre(objet, "version");
    const auto url = texteMembre(objet, "url");
    const auto notes = texteMembre(objet, "notes");
    if (!version || !url || !notes) return MajErreur{};
    if (version->isEmpty() || url->isEmpty() || !adresseTelechargementSure(*url)) return MajErreur{};
    if (!versionPlusRecente(*version)) return MajAJour{};
    return MajDisponible{*version, *url, notes->isEmpty() ? std::nullopt : std::optional<QString>(*notes)};
}

QUrl adresseManifeste() {
    QUrl adresse;
    adresse.setScheme(QStringLiteral("https"));
    adresse.setHost(QStringLiteral(SORELVIN_HOTE_MAJ));
    adresse.setPath(QStringLiteral("/version-mac.json"));
    return adresse;
}

void verifierMiseAJour(std::function<void(const ResultatMaj&)> fin, const QUrl& adresse, int delaiMs) {
    // One client per check, gone with it.
    auto* client = new QNetworkAccessManager;
    QNetworkRequest requete(adresse);
    // Redirects are followed only to an equally safe scheme; TLS verification stays at Qt's default.
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reponse = client->get(requete);
    // The reply buffers no more than the cap: past it, the network is not read any further until
    // the body is taken below, so an endless body cannot grow the process while it arrives.
    reponse->setReadBufferSize(kTailleMaxManifeste + 1);
    auto* minuteur = new QTimer(client);
    minuteur->setSingleShot(true);

    struct Etat {
        QByteArray corps;
        bool trop = false;
        bool expire = false;
        bool termine = false;
    };
    auto etat = std::make_shared<Etat>();

    auto terminer = [client, reponse, etat, fin = std::move(fin)]() mutable {
        if (etat->termine) return;
        etat->termine = true;
        ResultatMaj resultat = MajErreur{};
        if (!etat->trop && !etat->expire && reponse->error() == QNetworkReply::NoError) {
            etat->corps += reponse->readAll();
            const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            resultat = interpreterManifeste(statut, etat->corps);
        }
        reponse->disconnect();
        reponse->abort();
        client->deleteLater();
        if (fin) fin(resultat);
    };

    QObject::connect(reponse, &QNetworkReply::readyRead, client, [reponse, etat] {
        if (etat->trop) return;
        // Everything that has arrived, as it arrives; one byte past the cap is enough to refuse.
        etat->corps += reponse->read(kTailleMaxManifeste + 1 - etat->corps.size());
        if (etat->corps.size() > kTailleMaxManifeste) {
            etat->trop = true;
            reponse->abort();
        }
    });
    QObject::connect(minuteur, &QTimer::timeout, client, [reponse, etat] {
        etat->expire = true;
        reponse->abort();
    });
    QObject::connect(reponse, &QNetworkReply::finished, client, terminer);
    minuteur->start(delaiMs);
}
