#include "services/export_devis.h"

#include "l10n/catalogue.h"
#include "modeles/actes.h"
#include "services/format.h"

#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <xlsxwriter.h>

#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace {

// The amount's text in ASCII into `tampon` (room for 24 characters); answers its length.
int eurosAscii(qint64 centimes, char* tampon) {
    const quint64 absolu = centimes < 0 ? quint64(0) - quint64(centimes) : quint64(centimes);
    char chiffres[20];
    int i = 20;
    quint64 euros = absolu / 100;
    do {
        chiffres[--i] = char('0' + euros % 10);
        euros /= 10;
    } while (euros);
    int n = 0;
    if (centimes < 0) tampon[n++] = '-';
    while (i < 20) tampon[n++] = chiffres[i++];
    tampon[n++] = ',';
    tampon[n++] = char('0' + absolu % 100 / 10);
    tampon[n++] = char('0' + absolu % 10);
    return n;
}

}  // namespace

bool estDebutDeFormule(QChar c) {
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

LibellesExport libellesExport(const AppLocalizations& l) {
    return {{l.colNom(), l.colPrenom(), l.colDateRdv(), l.colMontantDevis(), l.colCoutElements(), l.colTempsEstime(),
             l.colActes(), l.colDateAccord(), l.colMontantAccepte(), l.colStatut(), l.colCommentaires()},
            l.statutEnAttente(),
            l.statutAccepte(),
            l.statutPartiel(),
            l.statutRefuse()};
}

QString eurosExport(qint64 centimes) {
    char tampon[24];
    return QString::fromLatin1(tampon, eurosAscii(centimes, tampon));
}

namespace {

// A quote's status by the one rule of every screen (statutDevis), as the export names it.
const QString& libelleStatut(const Devis& d, const LibellesExport& libelles) {
    switch (d.statut()) {
    case StatutDevis::enAttente:
        return libelles.enAttente;
    case StatutDevis::accepte:
        return libelles.accepte;
    case StatutDevis::partiel:
        return libelles.partiel;
    case StatutDevis::refuse:
        return libelles.refuse;
    }
    return libelles.enAttente;
}

// The eleven cells of a quote in column order, handed to `cellules` by kind so that each format
// writes them its own way: saisie (a text of the user's), libelle (one of the program's), date (or
// none), euros (or none) and minutes (empty when 0).
template <typename Cellules>
void cellulesDevis(const LigneDevis& l, const LibellesExport& libelles, Cellules& cellules) {
    const Devis& d = l.devis;
    cellules.saisie(l.patient.nom);
    cellules.saisie(l.patient.prenom);
    cellules.date(d.dateRdv);
    cellules.euros(d.montantDevis);
    cellules.euros(d.coutElements);
    cellules.minutes(d.tempsEstimeMin);
    cellules.saisie(d.actes.isEmpty() ? QString() : libellesActes(d.actes));
    cellules.date(d.dateAccord);
    cellules.euros(d.montantAccepte);
    cellules.libelle(libelleStatut(d, libelles));
    cellules.saisie(d.commentaires);
}

// The cells as texts, for the workbook. A workbook's text cell is never run as a formula, so the
// user's texts go in unchanged, unlike in the CSV file.
struct CellulesTexte {
    QStringList rangee;
    void saisie(const QString& texte) { rangee.append(texte); }
    void libelle(const QString& texte) { rangee.append(texte); }
    void date(const std::optional<QDateTime>& date) { rangee.append(formaterDate(date)); }
    void euros(std::optional<qint64> centimes) { rangee.append(centimes ? eurosExport(*centimes) : QString()); }
    void minutes(qint64 minutes) { rangee.append(minutes == 0 ? QString() : QString::number(minutes)); }
};

}  // namespace

QList<QStringList> lignesExportDevis(const ListePartagee<LigneDevis>& lignes, const LibellesExport& libelles) {
    QList<QStringList> resultat;
    resultat.reserve(lignes.size());
    for (const LigneDevis& l : lignes) {
        CellulesTexte cellules;
        cellules.rangee.reserve(11);
        cellulesDevis(l, libelles, cellules);
        resultat.append(std::move(cellules.rangee));
    }
    return resultat;
}

namespace {

// The file's bytes written in place: UTF-8 straight from the texts, digits by hand, no text per cell.
class Sortie {
public:
    explicit Sortie(qsizetype capacite) { octets_.resize(qMax<qsizetype>(capacite, 64)); }
    void octet(char c) {
        reserver(1);
        octets_.data()[taille_++] = c;
    }
    void ascii(const char* texte, qsizetype n) {
        reserver(n);
        memcpy(octets_.data() + taille_, texte, size_t(n));
        taille_ += n;
    }
    void texte(QStringView t) {
        reserver(t.size() * 3);
        char* debut = octets_.data() + taille_;
        taille_ += encodeur_.appendToBuffer(debut, t) - debut;
    }
    void nombre(quint64 n) {
        char chiffres[20];
        int i = 20;
        do {
            chiffres[--i] = char('0' + n % 10);
            n /= 10;
        } while (n);
        ascii(chiffres + i, 20 - i);
    }
    QByteArray finir() {
        octets_.resize(taille_);
        return std::move(octets_);
    }

private:
    void reserver(qsizetype n) {
        if (taille_ + n > octets_.size()) octets_.resize(qMax(octets_.size() * 2, taille_ + n));
    }
    QByteArray octets_;
    qsizetype taille_ = 0;
    QStringEncoder encodeur_{QStringEncoder::Utf8};
};

// A field: between double quotes (each one doubled) when it holds ";", a double quote, CR or LF.
void champ(Sortie& s, QStringView texte) {
    const bool guillemets =
        std::any_of(texte.begin(), texte.end(), [](QChar c) { return c == u';' || c == u'"' || c == u'\r' || c == u'\n'; });
    if (!guillemets) {
        s.texte(texte);
        return;
    }
    QString cite;
    cite.reserve(texte.size() + 8);
    cite += u'"';
    for (QChar c : texte) {
        if (c == u'"') cite += u'"';
        cite += c;
    }
    cite += u'"';
    s.texte(cite);
}

// A text of the user's that a spreadsheet would read as a formula is written as text.
void champUtilisateur(Sortie& s, const QString& texte) {
    if (!texte.isEmpty() && estDebutDeFormule(texte.front())) {
        champ(s, u'\'' + texte);
        return;
    }
    champ(s, texte);
}

void euros(Sortie& s, qint64 centimes) {
    char tampon[24];
    s.ascii(tampon, eurosAscii(centimes, tampon));
}

void date(Sortie& s, const std::optional<QDateTime>& date) {
    if (!date || !date->isValid()) return;
    int an = 0, mois = 0, jour = 0;
    date->date().getDate(&an, &mois, &jour);
    if (an < 1000 || an > 9999) {
        s.texte(formaterDate(date));
        return;
    }
    const char t[10] = {char('0' + jour / 10), char('0' + jour % 10), '/', char('0' + mois / 10), char('0' + mois % 10), '/',
                        char('0' + an / 1000), char('0' + an / 100 % 10), char('0' + an / 10 % 10), char('0' + an % 10)};
    s.ascii(t, 10);
}

}  // namespace

namespace {

// The cells straight into the file's bytes, ";" between them: the user's texts guarded against
// being read as formulas, digits written by hand.
struct CellulesCsv {
    Sortie& s;
    bool premiere = true;
    void separer() {
        if (!premiere) s.octet(';');
        premiere = false;
    }
    void saisie(const QString& texte) {
        separer();
        if (!texte.isEmpty()) champUtilisateur(s, texte);
    }
    void libelle(const QString& texte) {
        separer();
        champ(s, texte);
    }
    void date(const std::optional<QDateTime>& jour) {
        separer();
        ::date(s, jour);
    }
    void euros(std::optional<qint64> centimes) {
        separer();
        if (centimes) ::euros(s, *centimes);
    }
    void minutes(qint64 minutes) {
        separer();
        if (minutes > 0) s.nombre(quint64(minutes));
        else if (minutes < 0) s.texte(QString::number(minutes));
    }
};

}  // namespace

// One pass straight into the bytes: the cells of lignesExportDevis, without a list per row.
QByteArray construireCsvDevis(const ListePartagee<LigneDevis>& lignes, const LibellesExport& libelles) {
    Sortie s(256 + lignes.size() * 128);
    s.ascii("\xEF\xBB\xBF", 3);
    for (qsizetype i = 0; i < libelles.colonnes.size(); ++i) {
        if (i) s.octet(';');
        champ(s, libelles.colonnes.at(i));
    }
    for (const LigneDevis& l : lignes) {
        s.ascii("\r\n", 2);
        CellulesCsv cellules{s};
        cellulesDevis(l, libelles, cellules);
    }
    return s.finir();
}

namespace {

// A text as the workbook holds it: the writer escapes control characters as "_xHHHH_" but not a
// literal "_xHHHH_" of the user's, whose "_" the file format writes as "_x005F_".
QString echapperXlsx(const QString& texte) {
    if (!texte.contains(u"_x")) return texte;
    auto hexa = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    QString resultat;
    resultat.reserve(texte.size() + 12);
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte.at(i) == u'_' && i + 6 < texte.size() && texte.at(i + 1) == u'x' && texte.at(i + 6) == u'_' &&
            hexa(texte.at(i + 2)) && hexa(texte.at(i + 3)) && hexa(texte.at(i + 4)) && hexa(texte.at(i + 5)))
            resultat += QStringLiteral("_x005F");
        resultat += texte.at(i);
    }
    return resultat;
}

// The file as QSaveFile writes it: the data goes to a temporary file beside the target (unnamed
// where the system allows, so that a killed program leaves nothing behind), is flushed to disk,
// then replaces the target in one step; a symbolic link is written through and the permissions
// are those of the file replaced, or of a new file. `ecrire` fills the open file.
template <typename Ecrire>
void enregistrer(const QString& chemin, Ecrire ecrire) {
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly)) throw ErreurExport(QStringLiteral("ouverture en écriture"));
    try {
        ecrire(fichier);
    } catch (...) {
        fichier.cancelWriting();
        throw;
    }
    if (!fichier.commit()) throw ErreurExport(QStringLiteral("enregistrement"));
}

}  // namespace

QFuture<void> ecrireFichierOctets(const QString& chemin, QByteArray octets) {
    return QtConcurrent::run([chemin, octets = std::move(octets)] {
        enregistrer(chemin, [&](QSaveFile& fichier) {
            if (fichier.write(octets) != octets.size()) throw ErreurExport(QStringLiteral("écriture"));
        });
    });
}

void ecrireXlsxDevis(const QString& chemin, const QList<QStringList>& lignes, const QStringList& entetes) {
    enregistrer(chemin, [&](QSaveFile& fichier) {
        // The workbook writer takes a file name: it reopens the save file's own temporary file.
        const QByteArray nom = "/proc/self/fd/" + QByteArray::number(fichier.handle());
        lxw_workbook* classeur = workbook_new(nom.constData());
        if (!classeur) throw ErreurExport(QStringLiteral("classeur impossible"));
        lxw_worksheet* feuille = workbook_add_worksheet(classeur, "Sheet1");
        bool ok = feuille != nullptr;
        auto ecrireRangee = [&](lxw_row_t rangee, const QStringList& cellules) {
            for (qsizetype c = 0; ok && c < cellules.size(); ++c) {
                if (cellules.at(c).isEmpty()) continue;
                const QByteArray texte = echapperXlsx(cellules.at(c)).toUtf8();
                ok = worksheet_write_string(feuille, rangee, lxw_col_t(c), texte.constData(), nullptr) == LXW_NO_ERROR;
            }
        };
        if (ok) ecrireRangee(0, entetes);
        for (qsizetype r = 0; ok && r < lignes.size(); ++r) ecrireRangee(lxw_row_t(r + 1), lignes.at(r));
        // Closing writes the file; it frees the workbook in every case.
        const lxw_error fermeture = workbook_close(classeur);
        if (!ok || fermeture != LXW_NO_ERROR) throw ErreurExport(QStringLiteral("écriture du classeur"));
    });
}

QFuture<void> ecrireXlsxDevisEnArrierePlan(const QString& chemin, QList<QStringList> lignes, QStringList entetes) {
    return QtConcurrent::run([chemin, lignes = std::move(lignes), entetes = std::move(entetes)] {
        ecrireXlsxDevis(chemin, lignes, entetes);
    });
}
