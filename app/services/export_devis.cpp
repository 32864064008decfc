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

namespace {

void ajouterNombre(QString& sortie, quint64 n) {
    char16_t chiffres[20];
    int i = 20;
    do {
        chiffres[--i] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    sortie.append(reinterpret_cast<const QChar*>(chiffres + i), 20 - i);
}

void ajouterEuros(QString& sortie, qint64 centimes) {
    const quint64 absolu = centimes < 0 ? quint64(0) - quint64(centimes) : quint64(centimes);
    if (centimes < 0) sortie += u'-';
    ajouterNombre(sortie, absolu / 100);
    sortie += u',';
    sortie += QChar(u'0' + int(absolu % 100 / 10));
    sortie += QChar(u'0' + int(absolu % 10));
}

void ajouterDate(QString& sortie, const std::optional<QDateTime>& date) {
    if (!date || !date->isValid()) return;
    const QDate jour = date->date();
    const int an = jour.year();
    if (an < 1000 || an > 9999) {
        sortie += formaterDate(date);
        return;
    }
    const char16_t t[10] = {char16_t(u'0' + jour.day() / 10),   char16_t(u'0' + jour.day() % 10),   u'/',
                            char16_t(u'0' + jour.month() / 10), char16_t(u'0' + jour.month() % 10), u'/',
                            char16_t(u'0' + an / 1000),         char16_t(u'0' + an / 100 % 10),     char16_t(u'0' + an / 10 % 10),
                            char16_t(u'0' + an % 10)};
    sortie.append(reinterpret_cast<const QChar*>(t), 10);
}

void ajouterTexteUtilisateur(QString& sortie, const QString& texte) { ajouterChampCsv(sortie, sansFormule(texte)); }

}  // namespace

// One pass straight into the text: the same cells as lignesExportDevis, without a list per row.
QByteArray construireCsvDevis(const QList<LigneDevis>& lignes, const LibellesExport& libelles) {
    QString texte;
    texte.reserve(256 + lignes.size() * 96);
    texte += QChar(0xFEFF);
    for (qsizetype i = 0; i < libelles.colonnes.size(); ++i) {
        if (i) texte += u';';
        ajouterChampCsv(texte, libelles.colonnes.at(i));
    }
    for (const LigneDevis& l : lignes) {
        const Devis& d = l.devis;
        texte += u"\r\n";
        ajouterTexteUtilisateur(texte, l.patient.nom);
        texte += u';';
        ajouterTexteUtilisateur(texte, l.patient.prenom);
        texte += u';';
        ajouterDate(texte, d.dateRdv);
        texte += u';';
        ajouterEuros(texte, d.montantDevis);
        texte += u';';
        ajouterEuros(texte, d.coutElements);
        texte += u';';
        if (d.tempsEstimeMin > 0) ajouterNombre(texte, quint64(d.tempsEstimeMin));
        else if (d.tempsEstimeMin < 0) texte += QString::number(d.tempsEstimeMin);
        texte += u';';
        if (!d.actes.isEmpty()) ajouterTexteUtilisateur(texte, libellesActes(d.actes));
        texte += u';';
        ajouterDate(texte, d.dateAccord);
        texte += u';';
        if (d.montantAccepte) ajouterEuros(texte, *d.montantAccepte);
        texte += u';';
        const QString* statut = !d.montantAccepte            ? &libelles.enAttente
                                : *d.montantAccepte == 0      ? &libelles.refuse
                                : *d.montantAccepte < d.montantDevis ? &libelles.partiel
                                                                   : &libelles.accepte;
        ajouterChampCsv(texte, *statut);
        texte += u';';
        ajouterTexteUtilisateur(texte, d.commentaires);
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
