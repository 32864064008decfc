#include "services/sauvegarde.h"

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

DocumentSauvegarde decoderTexteSauvegarde(const QByteArray& texte) {
    if (texte.size() > kTailleMaxFichierSauvegarde) throw ErreurFichierSauvegarde(QStringLiteral("fichier trop grand"));
    // The callback sees every value as it is read: too deep a nesting stops the decoder at once.
    const DocumentSauvegarde::parser_callback_t profondeur = [](int niveau, DocumentSauvegarde::parse_event_t,
                                                                 DocumentSauvegarde&) {
        if (niveau > kProfondeurMaxSauvegarde) throw ErreurFichierSauvegarde(QStringLiteral("imbrication trop profonde"));
        return true;
    };
    DocumentSauvegarde document;
    try {
        document = DocumentSauvegarde::parse(texte.cbegin(), texte.cend(), profondeur);
    } catch (const ErreurFichierSauvegarde&) {
        throw;
    } catch (const std::exception&) {
        // The decoder's message quotes the text around the fault: it is not passed on.
        throw ErreurFichierSauvegarde(QStringLiteral("JSON invalide"));
    }
    if (!document.is_object()) throw ErreurFichierSauvegarde(QStringLiteral("la racine n'est pas un objet"));
    return document;
}

QFuture<DocumentSauvegarde> lireFichierSauvegarde(const QString& chemin) {
    return QtConcurrent::run([chemin]() -> DocumentSauvegarde {
        QFile fichier(chemin);
        if (!fichier.open(QIODevice::ReadOnly))
            throw ErreurFichierSauvegarde(QStringLiteral("ouverture en lecture : ") + fichier.errorString());
        if (fichier.size() > kTailleMaxFichierSauvegarde)
            throw ErreurFichierSauvegarde(QStringLiteral("fichier trop grand"));
        // At most one byte over the bound: a file that grows, or a device, is still refused.
        const QByteArray texte = fichier.read(kTailleMaxFichierSauvegarde + 1);
        if (fichier.error() != QFileDevice::NoError)
            throw ErreurFichierSauvegarde(QStringLiteral("lecture : ") + fichier.errorString());
        try {
            return decoderTexteSauvegarde(texte);
        } catch (const ErreurFichierSauvegarde&) {
            throw;
        } catch (...) {
            throw ErreurFichierSauvegarde(QStringLiteral("décodage impossible"));
        }
    });
}
