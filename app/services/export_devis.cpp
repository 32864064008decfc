#include "services/export_devis.h"

#include "l10n/catalogue.h"
#include "modeles/actes.h"
#include "services/format.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

// A cell of the user's text that a spreadsheet would read as a formula is written as text.
QString sansFormule(const QString& texte) {
    if (texte.isEmpty()) return texte;
    const QChar c = texte.front();
    if (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r') return u'\'' + texte;
    return texte;
}

void ajouterChampCsv(QString& sortie, const QString& champ) {
    bool guillemets = false;
    for (QChar c : champ) {
        if (c == u';' || c == u'"' || c == u'\r' || c == u'\n') {
            guillemets = true;
            break;
        }
    }
    if (!guillemets) {
        sortie += champ;
        return;
    }
    sortie += u'"';
    for (QChar c : champ) {
        if (c == u'"') sortie += u'"';
        sortie += c;
    }
    sortie += u'"';
}

}  // namespace

LibellesExport libellesExport(const AppLocalizations& l) {
    return {{l.colNom(), l.colPrenom(), l.colDateRdv(), l.colMontantDevis(), l.colCoutElements(), l.colTempsEstime(),
             l.colActes(), l.colDateAccord(), l.colMontantAccepte(), l.colStatut(), l.colCommentaires()},
            l.statutEnAttente(),
            l.statutAccepte(),
            l.statutPartiel(),
            l.statutRefuse()};
}

QString eurosExport(qint64 centimes) {
    const quint64 absolu = centimes < 0 ? quint64(0) - quint64(centimes) : quint64(centimes);
    const quint64 reste = absolu % 100;
    QString texte = centimes < 0 ? QStringLiteral("-") : QString();
    texte += QString::number(absolu / 100);
    texte += u',';
    texte += QChar(u'0' + int(reste / 10));
    texte += QChar(u'0' + int(reste % 10));
    return texte;
}

QList<QStringList> lignesExportDevis(const QList<LigneDevis>& lignes, const LibellesExport& libelles) {
    QList<QStringList> resultat;
    resultat.reserve(lignes.size());
    for (const LigneDevis& l : lignes) {
        const Devis& d = l.devis;
        QString statut;
        if (!d.montantAccepte) statut = libelles.enAttente;
        else if (*d.montantAccepte == 0) statut = libelles.refuse;
        else if (*d.montantAccepte < d.montantDevis) statut = libelles.partiel;
        else statut = libelles.accepte;
        resultat.append({l.patient.nom, l.patient.prenom, formaterDate(d.dateRdv), eurosExport(d.montantDevis),
                         eurosExport(d.coutElements), d.tempsEstimeMin == 0 ? QString() : QString::number(d.tempsEstimeMin),
                         libellesActes(d.actes), formaterDate(d.dateAccord),
                         d.montantAccepte ? eurosExport(*d.montantAccepte) : QString(), statut, d.commentaires});
    }
    return resultat;
}

QByteArray construireCsvDevis(const QList<LigneDevis>& lignes, const LibellesExport& libelles) {
    // Columns typed by the user: names, acts, comments. Amounts and dates are ours and keep their form.
    constexpr bool kTexteUtilisateur[11] = {true, true, false, false, false, false, true, false, false, false, true};
    const QList<QStringList> rangees = lignesExportDevis(lignes, libelles);
    QString texte;
    texte.reserve(128 + rangees.size() * 120);
    texte += QChar(0xFEFF);
    for (qsizetype i = 0; i < libelles.colonnes.size(); ++i) {
        if (i) texte += u';';
        ajouterChampCsv(texte, libelles.colonnes.at(i));
    }
    for (const QStringList& rangee : rangees) {
        texte += QStringLiteral("\r\n");
        for (qsizetype i = 0; i < rangee.size(); ++i) {
            if (i) texte += u';';
            ajouterChampCsv(texte, kTexteUtilisateur[i] ? sansFormule(rangee.at(i)) : rangee.at(i));
        }
    }
    return texte.toUtf8();
}

QFuture<void> ecrireFichierOctets(const QString& chemin, QByteArray octets) {
    return QtConcurrent::run([chemin, octets = std::move(octets)] {
        QSaveFile fichier(chemin);
        if (!fichier.open(QIODevice::WriteOnly)) throw ErreurExport(QStringLiteral("ouverture en écriture"));
        if (fichier.write(octets) != octets.size()) {
            fichier.cancelWriting();
            throw ErreurExport(QStringLiteral("écriture"));
        }
        if (!fichier.commit()) throw ErreurExport(QStringLiteral("enregistrement"));
    });
}

void ecrireXlsxDevis(const QString& chemin, const QList<QStringList>& lignes, const QStringList& entetes) {
    const QFileInfo cible(chemin);
    QTemporaryFile temporaire(cible.absolutePath() + QStringLiteral("/.") + cible.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporaire.open()) throw ErreurExport(QStringLiteral("fichier temporaire impossible"));
    temporaire.close();
    const QByteArray nomTemporaire = QFile::encodeName(temporaire.fileName());

    lxw_workbook* classeur = workbook_new(nomTemporaire.constData());
    if (!classeur) throw ErreurExport(QStringLiteral("classeur impossible"));
    lxw_worksheet* feuille = workbook_add_worksheet(classeur, "Sheet1");
    bool ok = feuille != nullptr;
    auto ecrireRangee = [&](lxw_row_t rangee, const QStringList& cellules) {
        for (qsizetype c = 0; ok && c < cellules.size(); ++c) {
            if (cellules.at(c).isEmpty()) continue;
            const QByteArray texte = cellules.at(c).toUtf8();
            ok = worksheet_write_string(feuille, rangee, lxw_col_t(c), texte.constData(), nullptr) == LXW_NO_ERROR;
        }
    };
    if (ok) ecrireRangee(0, entetes);
    for (qsizetype r = 0; ok && r < lignes.size(); ++r) ecrireRangee(lxw_row_t(r + 1), lignes.at(r));
    // Closing writes the file; it frees the workbook in every case.
    const lxw_error fermeture = workbook_close(classeur);
    if (!ok || fermeture != LXW_NO_ERROR) throw ErreurExport(QStringLiteral("écriture du classeur"));
    if (std::rename(nomTemporaire.constData(), QFile::encodeName(cible.absoluteFilePath()).constData()) != 0)
        throw ErreurExport(QStringLiteral("remplacement du fichier"));
    temporaire.setAutoRemove(false);
}

QFuture<void> ecrireXlsxDevisEnArrierePlan(const QString& chemin, QList<QStringList> lignes, QStringList entetes) {
    return QtConcurrent::run([chemin, lignes = std::move(lignes), entetes = std::move(entetes)] {
        ecrireXlsxDevis(chemin, lignes, entetes);
    });
}
