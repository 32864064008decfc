#include "services/mises_a_jour.h"

#include "commun/moteur_test.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(VersionPlusRecente, ComparaisonNombreParNombre) {
    struct Cas {
        const char* version;
        bool attendu;
    };
    const std::vector<Cas> cas = {
        {"1.2", true},  {"1.10", true}, {"2", true},    {"1.1.1", true}, {"1 . 2", true},
        {"1.1", false}, {"1.1.0", false}, {"1.0.9", false}, {"v2.0", false}, {"", false},
        {"0.9", false}, {"1", false},   {"1.1.0.1", true}, {"abc", false},
    };
    for (const auto& c : cas) EXPECT_EQ(versionPlusRecente(QString::fromUtf8(c.version)), c.attendu) << c.version;
}

TEST(InterpreterManifeste, ReglesDuManifeste) {
    struct Cas {
        const char* nom;
        int statut;
        QByteArray corps;
        int genre;  // 0 up to date, 1 error, 2 available
    };
    const std::vector<Cas> cas = {
        {"plusRecente", 200, R"({"version":"1.2","url":"https://exemple.fr/dl","notes":"Corrections"})", 2},
        {"egale", 200, R"({"version":"1.1","url":"https://exemple.fr/dl"})", 0},
        {"ancienne", 200, R"({"version":"1.0.9","url":"https://exemple.fr/dl"})", 0},
        {"statut404", 404, R"({"version":"9","url":"https://exemple.fr/dl"})", 1},
        {"html", 200, "<html><body>hello</body></html>", 1},
        {"liste", 200, R"(["version","1.2"])", 1},
        {"sansUrl", 200, R"({"version":"2"})", 1},
        {"urlVide", 200, R"({"version":"2","url":"  "})", 1},
        {"versionNombre", 200, R"({"version":2,"url":"https://exemple.fr/dl"})", 1},
        {"notesListe", 200, R"({"version":"2","url":"https://exemple.fr/dl","notes":["a"]})", 1},
        {"urlHttp", 200, R"({"version":"2","url":"http://exemple.fr/dl"})", 1},
        {"urlFichier", 200, R"({"version":"2","url":"file:///etc/passwd"})", 1},
        {"urlUtilisateur", 200, R"({"version":"2","url":"https://moi:secret@exemple.fr/dl"})", 1},
        {"urlSansHote", 200, R"({"version":"2","url":"https:///dl"})", 1},
        {"versionNull", 200, R"({"version":null,"url":"https://exemple.fr/dl"})", 1},
        {"notesNull", 200, R"({"version":"2","url":"https://exemple.fr/dl","notes":null})", 2},
        {"versionBlancs", 200, R"({"version":"   ","url":"https://exemple.fr/dl"})", 1},
        {"urlNulle", 200, R"({"version":"2","url":null})", 1},
        {"urlNombre", 200, R"({"version":"2","url":3})", 1},
        {"notesNombre", 200, R"({"version":"2","url":"https://exemple.fr/dl","notes":1})", 1},
        {"notesMaisAJour", 200, R"({"version":"1.1.0","url":"https://exemple.fr/dl","notes":"N"})", 0},
        {"autresMembresIgnores", 200, R"({"version":"1.2","url":"https://exemple.fr/dl","taille":12,"x":[1]})", 2},
        {"texteJson", 200, R"("1.2")", 1},
        {"statut201", 201, R"({"version":"2","url":"https://exemple.fr/dl"})", 1},
    };
    for (const auto& c : cas) {
        const ResultatMaj r = interpreterManifeste(c.statut, c.corps);
        EXPECT_EQ(int(r.index()), c.genre == 0 ? 0 : c.genre == 1 ? 1 : 2) << c.nom;
    }
    const auto dispo = std::get<MajDisponible>(
        interpreterManifeste(200, R"({"version":" 1.2 ","url":" https://exemple.fr/dl ","notes":"  Corrections \n"})"));
    EXPECT_EQ(dispo.version, QStringLiteral("1.2"));
    EXPECT_EQ(dispo.url, QStringLiteral("https://exemple.fr/dl"));
    EXPECT_EQ(dispo.notes, std::optional<QString>(QStringLiteral("Corrections")));
    const auto sansNotes =
        std::get<MajDisponible>(interpreterManifeste(200, R"({"version":"2","url":"https://e.fr","notes":"   "})"));
    EXPECT_FALSE(sansNotes.notes.has_value());
    EXPECT_TRUE(std::holds_alternative<MajErreur>(
        interpreterManifeste(200, QByteArray(R"({"version":"2","url":"https://e.fr","notes":")") +
                                      QByteArray(70 * 1024, 'x') + "\"}")));
}

TEST(AdresseManifeste, HttpsEtChemin) {
    const QUrl a = adresseManifeste();
    EXPECT_EQ(a.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(a.host().isEmpty());
    EXPECT_EQ(a.path(), QStringLiteral("/version-mac.json"));
}

// A one-shot HTTP server on loopback: answers each connection with `reponse`, or stays silent.
class ServeurLocal : public QObject {
public:
    explicit ServeurLocal(QByteArray reponse) : reponse_(std::move(reponse)) {
        serveur_.listen(QHostAddress::LocalHost, 0);
        connect(&serveur_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = serveur_.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    ++requetes;
                    if (reponse_.isEmpty()) return;  // stall
                    s->write(reponse_);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QUrl adresse() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/version-mac.json").arg(serveur_.serverPort())); }
    int requetes = 0;

private:
    QTcpServer serveur_;
    QByteArray reponse_;
};

QByteArray http(int statut, const QByteArray& corps) {
    return "HTTP/1.1 " + QByteArray::number(statut) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(corps.size()) + "\r\nConnection: close\r\n\r\n" + corps;
}

ResultatMaj verifier(ServeurLocal& serveur, int delaiMs = kDelaiMajMs) {
    std::optional<ResultatMaj> resultat;
    int appels = 0;
    verifierMiseAJour([&](const ResultatMaj& r) { resultat = r; ++appels; }, serveur.adresse(), delaiMs);
    EXPECT_FALSE(resultat.has_value()) << "the result never arrives inside the call";
    EXPECT_TRUE(test::attendre([&] { return resultat.has_value(); }, 8000));
    // A second answer (a finished reply and its error both) would be queued behind the first.
    test::traiterEnAttente();
    EXPECT_EQ(appels, 1);
    return resultat.value_or(MajErreur{});
}

TEST(VerifierMiseAJour, ContreUnServeurLocal) {
    {
        ServeurLocal s(http(200, R"({"version":"1.2","url":"https://exemple.fr/dl","notes":"N"})"));
        const auto r = verifier(s);
        ASSERT_TRUE(std::holds_alternative<MajDisponible>(r));
        EXPECT_EQ(std::get<MajDisponible>(r).version, QStringLiteral("1.2"));
        EXPECT_EQ(s.requetes, 1);
    }
    {
        ServeurLocal s(http(200, R"({"version":"1.1","url":"https://exemple.fr/dl"})"));
        EXPECT_TRUE(std::holds_alternative<MajAJour>(verifier(s)));
    }
    {
        ServeurLocal s(http(404, "<html>not found</html>"));
        EXPECT_TRUE(std::holds_alternative<MajErreur>(verifier(s)));
    }
    {
        ServeurLocal s(http(200, QByteArray(200 * 1024, ' ')));
        EXPECT_TRUE(std::holds_alternative<MajErreur>(verifier(s)));
    }
}

TEST(VerifierMiseAJour, SilenceAuDelaDuDelaiDonneErreur) {
    ServeurLocal s(QByteArray{});
    EXPECT_TRUE(std::holds_alternative<MajErreur>(verifier(s, 300)));
}

// A server on its own thread that answers with an endless chunked body, as fast as the client
// takes it; it counts what the client accepted.
class ServeurSansFin {
public:
    ServeurSansFin() {
        ecoute_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(ecoute_, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
        ::listen(ecoute_, 1);
        socklen_t longueur = sizeof adresse;
        ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&adresse), &longueur);
        port_ = ntohs(adresse.sin_port);
        fil_ = std::thread([this] { servir(); });
    }
    ~ServeurSansFin() {
        arret_ = true;
        ::shutdown(ecoute_, SHUT_RDWR);
        if (const int c = client_; c >= 0) ::shutdown(c, SHUT_RDWR);
        fil_.join();
        ::close(ecoute_);
    }
    QUrl adresse() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/version-mac.json").arg(port_)); }
    qint64 envoyes() const { return envoyes_; }
    bool connexionFermee() const { return fermee_; }

private:
    void servir() {
        const int client = ::accept(ecoute_, nullptr, nullptr);
        if (client < 0) return;
        client_ = client;
        char requete[4096];
        ::recv(client, requete, sizeof requete, 0);
        const std::string entete =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
        ::send(client, entete.data(), entete.size(), MSG_NOSIGNAL);
        const std::string morceau = "1000\r\n" + std::string(0x1000, ' ') + "\r\n";
        while (!arret_) {
            const ssize_t n = ::send(client, morceau.data(), morceau.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            envoyes_ += n;
        }
        fermee_ = true;
        client_ = -1;
        ::close(client);
    }

    int ecoute_ = -1;
    std::atomic<int> client_{-1};
    quint16 port_ = 0;
    std::thread fil_;
    std::atomic<bool> arret_{false};
    std::atomic<bool> fermee_{false};
    std::atomic<qint64> envoyes_{0};
};

TEST(VerifierMiseAJour, CorpsSansFinNeRemplitPasLaMemoire) {
    ServeurSansFin serveur;
    std::optional<ResultatMaj> resultat;
    verifierMiseAJour([&](const ResultatMaj& r) { resultat = r; }, serveur.adresse(), 5000);
    // Once the body flows, the interface thread is busy for a while: the reply must not buffer the
    // body meanwhile. The busy half second is the case itself, not a wait for something.
    ASSERT_TRUE(test::attendre([&] { return serveur.envoyes() > 0; }));
    QThread::msleep(500);
    ASSERT_TRUE(test::attendre([&] { return resultat.has_value(); }, 5000));
    EXPECT_TRUE(std::holds_alternative<MajErreur>(*resultat));
    // The client went away once past the cap; what it accepted is the cap and the socket buffers,
    // not what a loopback link carries in half a second.
    ASSERT_TRUE(test::attendre([&] { return serveur.connexionFermee(); }, 5000));
    EXPECT_LT(serveur.envoyes(), 24LL * 1024 * 1024);
}

TEST(VerifierMiseAJour, PersonneNEcouteDonneErreur) {
    QTcpServer occupe;
    occupe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = occupe.serverPort();
    occupe.close();
    std::optional<ResultatMaj> resultat;
    verifierMiseAJour([&](const ResultatMaj& r) { resultat = r; },
                      QUrl(QStringLiteral("http://127.0.0.1:%1/version-mac.json").arg(port)), 2000);
    ASSERT_TRUE(test::attendre([&] { return resultat.has_value(); }, 5000));
    EXPECT_TRUE(std::holds_alternative<MajErreur>(*resultat));
}

}  // namespace
