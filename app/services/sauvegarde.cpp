#include "services/sauvegarde.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

QByteArray texteSauvegarde(const DocumentSauvegarde& document) {
    // Texts come from QString, so they are valid UTF-8; replacing keeps a stray byte from failing
    // the whole backup all the same.
    const std::string texte = document.dump(2, ' ', false, DocumentSauvegarde::error_handler_t::replace);
    return QByteArray(texte.data(), qsizetype(texte.size()));
}

QString nomFichierSauvegarde(const QDate& jour) {
    return QStringLiteral("Sorelvin-sauvegarde-") + jour.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".json");
}

QFuture<void> ecrireFichierSauvegarde(const QString& chemin, QByteArray texte) {
    return QtConcurrent::run([chemin, texte = std::move(texte)] {
        QSaveFile fichier(chemin);
        if (!fichier.open(QIODevice::WriteOnly))
            throw ErreurFichierSauvegarde(QStringLiteral("ouverture en écriture : ") + fichier.errorString());
        if (fichier.write(texte) != texte.size()) {
            const QString erreur = fichier.errorString();
            fichier.cancelWriting();
            throw ErreurFichierSauvegarde(QStringLiteral("écriture : ") + erreur);
        }
        if (!fichier.commit()) throw ErreurFichierSauvegarde(QStringLiteral("enregistrement : ") + fichier.errorString());
    });
}

namespace {

// Builds the tree from the parser's events, checking the bounds as it goes: the parser's own
// callback would rescan each parent at every closed value.
class Decodeur {
public:
    using json = DocumentSauvegarde;

    Decodeur(json& racine, const std::atomic<bool>* arret) : racine_(racine), arret_(arret) {}

    QString refus;  // why the decoding stopped; empty for a JSON syntax error

    bool null() { return placer(nullptr); }
    bool boolean(bool v) { return placer(v); }
    bool number_integer(json::number_integer_t v) { return placer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return placer(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return placer(v); }
    bool string(json::string_t& v) { return texte(v, 3) && placer(std::move(v)); }
    bool binary(json::binary_t&) { return refuser(QStringLiteral("valeur binaire")); }
    bool start_object(std::size_t) { return ouvrir(json::object()); }
    bool start_array(std::size_t) { return ouvrir(json::array()); }
    bool end_object() { return fermer(); }
    bool end_array() { return fermer(); }

    bool key(json::string_t& cle) {
        if (!texte(cle, 1)) return false;
        json& objet = *pile_.back();
        if (objet.size() >= std::size_t(kMembresMaxSauvegarde)) return refuser(QStringLiteral("objet trop grand"));
        // A repeated key keeps its place and takes the later value, as the ordinary parser does.
        membre_ = &objet[cle];
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool refuser(QString raison) {
        if (refus.isEmpty()) refus = std::move(raison);
        return false;
    }

    bool compter(qint64 octets) {
        taille_ += octets;
        if (taille_ > kTailleMaxDecodeeSauvegarde) return refuser(QStringLiteral("contenu décodé trop grand"));
        // A relaxed look at the flag every few thousand values: cheap, and soon enough.
        if (arret_ && (++valeurs_ & 0xFFF) == 0 && arret_->load(std::memory_order_relaxed))
            return refuser(QStringLiteral("lecture interrompue"));
        return true;
    }

    bool texte(const json::string_t& t, int poids) {
        if (qint64(t.size()) > kTailleMaxTexteSauvegarde) return refuser(QStringLiteral("texte trop long"));
        return compter(qint64(t.size()) * poids);
    }

    template <typename V>
    json* inserer(V&& valeur) {
        if (pile_.empty()) {
            racine_ = json(std::forward<V>(valeur));
            return &racine_;
        }
        json& parent = *pile_.back();
        if (parent.is_array()) {
            parent.get_ref<json::array_t&>().emplace_back(std::forward<V>(valeur));
            return &parent.get_ref<json::array_t&>().back();
        }
        *membre_ = json(std::forward<V>(valeur));
        return membre_;
    }

    template <typename V>
    bool placer(V&& valeur) {
        if (!compter(kCoutValeurSauvegarde)) return false;
        inserer(std::forward<V>(valeur));
        return true;
    }

    bool ouvrir(json&& vide) {
        if (int(pile_.size()) >= kProfondeurMaxSauvegarde) return refuser(QStringLiteral("imbrication trop profonde"));
        if (!compter(kCoutValeurSauvegarde)) return false;
        pile_.push_back(inserer(std::move(vide)));
        return true;
    }

    bool fermer() {
        pile_.pop_back();
        return true;
    }

    json& racine_;
    const std::atomic<bool>* arret_;
    std::vector<json*> pile_;
    json* membre_ = nullptr;
    qint64 taille_ = 0;
    quint64 valeurs_ = 0;
};

// Set once the application starts shutting down: a read under way must not hold the exit.
std::atomic<bool> arretApplication{false};

}  // namespace

void arreterLecturesSauvegarde() { arretApplication.store(true); }

DocumentSauvegarde decoderTexteSauvegarde(const QByteArray& texte, const std::atomic<bool>* arret) {
    if (texte.size() > kTailleMaxFichierSauvegarde) throw ErreurFichierSauvegarde(QStringLiteral("fichier trop grand"));
    DocumentSauvegarde document;
    Decodeur decodeur(document, arret);
    bool reussi = false;
    try {
        reussi = DocumentSauvegarde::sax_parse(texte.cbegin(), texte.cend(), &decodeur);
    } catch (const std::exception&) {
        reussi = false;  // the decoder's message quotes the text around the fault: it is not passed on
    }
    if (!reussi) {
        if (!decodeur.refus.isEmpty()) throw ErreurFichierSauvegarde(decodeur.refus);
        throw ErreurFichierSauvegarde(QStringLiteral("JSON invalide"));
    }
    if (!document.is_object()) throw ErreurFichierSauvegarde(QStringLiteral("la racine n'est pas un objet"));
    return document;
}

QFuture<DocumentSauvegarde> lireFichierSauvegarde(const QString& chemin) {
    // Runs before the application waits for its pool threads to finish.
    static const bool inscrit = [] {
        qAddPostRoutine(&arreterLecturesSauvegarde);
        return true;
    }();
    Q_UNUSED(inscrit);
    return QtConcurrent::run([chemin]() -> DocumentSauvegarde {
        QFile fichier(chemin);
        if (!fichier.open(QIODevice::ReadOnly))
            throw ErreurFichierSauvegarde(QStringLiteral("ouverture en lecture : ") + fichier.errorString());
        if (fichier.size() > kTailleMaxFichierSauvegarde)
            throw ErreurFichierSauvegarde(QStringLiteral("fichier trop grand"));
        // In pieces, so that a shutdown is seen between them; at most one byte over the bound: a
        // file that grows, or a device, is still refused.
        QByteArray texte;
        constexpr qint64 morceau = 8 * 1024 * 1024;
        while (texte.size() <= kTailleMaxFichierSauvegarde) {
            if (arretApplication.load(std::memory_order_relaxed))
                throw ErreurFichierSauvegarde(QStringLiteral("lecture interrompue"));
            const QByteArray lu = fichier.read(qMin(morceau, kTailleMaxFichierSauvegarde + 1 - texte.size()));
            if (fichier.error() != QFileDevice::NoError)
                throw ErreurFichierSauvegarde(QStringLiteral("lecture : ") + fichier.errorString());
            if (lu.isEmpty()) break;
            if (texte.isEmpty()) texte.reserve(qMin(fichier.size(), kTailleMaxFichierSauvegarde) + 1);
            texte += lu;
        }
        fichier.close();
        try {
            return decoderTexteSauvegarde(texte, &arretApplication);
        } catch (const ErreurFichierSauvegarde&) {
            throw;
        } catch (...) {
            throw ErreurFichierSauvegarde(QStringLiteral("décodage impossible"));
        }
    });
}
