#include "services/import_fichiers.h"

#include "modeles/outils.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>
#include <QtConcurrent/QtConcurrentRun>

#include <csv.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void echec(const char* message) { throw ErreurImport(QString::fromUtf8(message)); }

// Set once the application starts shutting down: a read under way must not hold the exit.
std::atomic<bool> arretApplication{false};

bool arretDemande() { return arretApplication.load(std::memory_order_relaxed); }
void verifierArret() {
    if (arretDemande()) echec("lecture interrompue");
}

// A cell's text within the bound; `octets` UTF-8 bytes hold at least octets / 3 UTF-16 units.
bool celluleTropLongue(qsizetype octets, const LimitesImport& limites) { return octets / 3 > limites.texteCellule; }

// --- CSV -------------------------------------------------------------------------------------

struct EtatCsv {
    const LimitesImport& limites;
    QList<QStringList> lignes;
    QStringList courante;
    qint64 cellules = 0;
    bool depasse = false;
    bool tropLong = false;
};

void surChamp(void* champ, size_t taille, void* donnees) {
    auto* etat = static_cast<EtatCsv*>(donnees);
    if (etat->depasse) return;
    if (etat->courante.size() >= etat->limites.colonnes || ++etat->cellules > etat->limites.cellules) {
        etat->depasse = true;
        return;
    }
    if (celluleTropLongue(qsizetype(taille), etat->limites)) {
        etat->depasse = etat->tropLong = true;
        return;
    }
    QString texte = depuisUtf8(QByteArrayView(static_cast<const char*>(champ), qsizetype(taille)));
    if (texte.size() > etat->limites.texteCellule) {
        etat->depasse = etat->tropLong = true;
        return;
    }
    etat->courante.append(std::move(texte));
}

void surFinLigne(int, void* donnees) {
    auto* etat = static_cast<EtatCsv*>(donnees);
    if (etat->depasse) return;
    if (etat->lignes.size() >= etat->limites.lignes) {
        etat->depasse = true;
        return;
    }
    etat->lignes.append(std::move(etat->courante));
    etat->courante = QStringList();
}

// Fields keep their spaces; LF alone ends a line (a CR is text).
int aucunEspace(unsigned char) { return 0; }
int finDeLigne(unsigned char c) { return c == CSV_LF; }

// --- XLSX: parts of the archive, read as bounded streams ----------------------------------------

struct Archive {
    zip_t* zip = nullptr;
    const LimitesImport& limites;
    qint64 totalLu = 0;
    ~Archive() { if (zip) zip_discard(zip); }
};

// One part, inflated as it is read; reading past the bounds fails the device (and the read).
class FluxPartie : public QIODevice {
public:
    FluxPartie(zip_file_t* fichier, Archive& archive) : fichier_(fichier), archive_(archive) {
        open(QIODevice::ReadOnly);
    }
    ~FluxPartie() override { zip_fclose(fichier_); }
    bool isSequential() const override { return true; }
    bool depasse() const { return depasse_; }
    bool enErreur() const { return erreur_; }
    bool interrompu() const { return interrompu_; }

protected:
    qint64 readData(char* donnees, qint64 max) override {
        if (depasse_ || erreur_ || interrompu_) return -1;
        if (arretDemande()) {
            interrompu_ = true;
            return -1;
        }
        const zip_int64_t n = zip_fread(fichier_, donnees, zip_uint64_t(max));
        if (n < 0) {
            erreur_ = true;
            return -1;
        }
        lu_ += n;
        archive_.totalLu += n;
        if (lu_ > archive_.limites.taillePartie || archive_.totalLu > archive_.limites.tailleTotale) {
            depasse_ = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* fichier_;
    Archive& archive_;
    qint64 lu_ = 0;
    bool depasse_ = false;
    bool erreur_ = false;
    bool interrompu_ = false;
};

// Opens a part by name; none when the archive has no such part.
std::unique_ptr<FluxPartie> ouvrirPartie(Archive& archive, const QString& nom) {
    const QByteArray nomUtf8 = nom.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive.zip, nomUtf8.constData(), 0, &st) != 0) return nullptr;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) echec("partie chiffrée");
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(archive.limites.taillePartie)) echec("partie trop grande");
    zip_file_t* f = zip_fopen_index(archive.zip, st.index, 0);
    if (!f) echec("partie illisible");
    return std::make_unique<FluxPartie>(f, archive);
}

// Walks a part's elements; `surElement` sees each start element. A DTD is refused: without one,
// no entity can be declared, so none can expand.
template <typename F>
void parcourir(FluxPartie& flux, F surElement) {
    QXmlStreamReader xml(&flux);
    while (!xml.atEnd()) {
        const auto jeton = xml.readNext();
        if (jeton == QXmlStreamReader::DTD) echec("déclaration de type de document");
        if (jeton == QXmlStreamReader::StartElement) surElement(xml);
    }
    if (flux.interrompu()) echec("lecture interrompue");
    if (flux.depasse()) echec("partie trop grande une fois décompressée");
    if (flux.enErreur()) echec("archive endommagée");
    if (xml.hasError()) echec("XML invalide");
}

// A text as the file format escapes it: "_xHHHH_" stands for the UTF-16 unit HHHH (a carriage
// return is "_x000D_"), and "_x005F_" for the "_" that starts a literal "_xHHHH_".
QString decoderEchappements(QString texte) {
    if (!texte.contains(u"_x")) return texte;
    auto hexa = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= '0' && u <= '9' ? int(u - '0') : u >= 'a' && u <= 'f' ? int(u - 'a' + 10) : u >= 'A' && u <= 'F' ? int(u - 'A' + 10) : -1;
    };
    QString resultat;
    resultat.reserve(texte.size());
    qsizetype i = 0;
    while (i < texte.size()) {
        if (texte.at(i) == u'_' && i + 6 < texte.size() && texte.at(i + 1) == u'x' && texte.at(i + 6) == u'_') {
            int code = 0;
            bool ok = true;
            for (qsizetype k = i + 2; ok && k < i + 6; ++k) {
                const int h = hexa(texte.at(k));
                ok = h >= 0;
                code = code * 16 + h;
            }
            if (ok) {
                resultat += QChar(char16_t(code));
                i += 7;
                continue;
            }
        }
        resultat += texte.at(i++);
    }
    return resultat;
}

// The bound on a cell holds for the decoded text; its escaped form, each unit as "_xHHHH_" at
// worst, is bounded while it is read.
constexpr qint64 kEchappementMax = 7;
QString texteBorne(QString texte, const LimitesImport& limites) {
    if (texte.size() > limites.texteCellule) echec("cellule trop longue");
    return texte;
}

// The text of an element holding text runs (<si>, <is>): every <t> except phonetic runs, its
// escapes decoded. A text longer than a cell may hold fails the read.
QString texteRiche(QXmlStreamReader& xml, const LimitesImport& limites) {
    QString texte;
    const bool si = xml.name() == u"si";  // else <is>
    int phonetique = 0;
    while (!xml.atEnd()) {
        const auto jeton = xml.readNext();
        if (jeton == QXmlStreamReader::DTD) echec("déclaration de type de document");
        if (jeton == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh") ++phonetique;
            else if (xml.name() == u"t" && !phonetique) {
                texte += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (texte.size() > kEchappementMax * limites.texteCellule) echec("cellule trop longue");
            }
        } else if (jeton == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh") --phonetique;
            else if (xml.name() == (si ? u"si" : u"is")) break;
        }
    }
    return texteBorne(decoderEchappements(std::move(texte)), limites);
}

QString attribut(const QXmlStreamReader& xml, const char* nom) {
    return xml.attributes().value(QLatin1StringView(nom)).toString();
}
// Same, without a copy: valid until the reader moves on.
QStringView vue(const QXmlStreamReader& xml, const char* nom) { return xml.attributes().value(QLatin1StringView(nom)); }

// "/xl/worksheets/sheet1.xml" or "worksheets/sheet1.xml" (relative to xl/) as a part name.
QString cheminPartie(const QString& cible) {
    if (cible.startsWith(u'/')) return cible.mid(1);
    return QStringLiteral("xl/") + cible;
}

enum class GenreFormat { aucun, date, dateHeure, heure };

GenreFormat genreFormatIntegre(int id) {
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return GenreFormat::date;
    if (id == 22) return GenreFormat::dateHeure;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47)) return GenreFormat::heure;
    return GenreFormat::aucun;
}

// A custom format's kind from its first section: quoted text, escapes and bracketed codes (locale,
// colour, condition) are not date letters; an elapsed-time bracket ([h], [mm], [ss]) is time.
GenreFormat genreFormatPerso(const QString& code) {
    bool date = false, heure = false, mois = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u'"') {
            while (++i < code.size() && code.at(i) != u'"') {}
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype fin = code.indexOf(u']', i);
            const QString dedans = code.mid(i + 1, (fin < 0 ? code.size() : fin) - i - 1).toLower();
            if (!dedans.isEmpty() && dedans.count(dedans.at(0)) == dedans.size() &&
                (dedans.at(0) == u'h' || dedans.at(0) == u'm' || dedans.at(0) == u's'))
                heure = true;
            i = fin < 0 ? code.size() : fin;
        } else if (c == u';') {
            break;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            heure = true;
        } else if (c == u'm') {
            mois = true;
        }
    }
    if (mois && !heure) date = true;
    if (date && heure) return GenreFormat::dateHeure;
    if (date) return GenreFormat::date;
    if (heure) return GenreFormat::heure;
    return GenreFormat::aucun;
}

QString texteNombre(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18) return QString::number(qint64(v));
    char tampon[1200];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return QString::number(v, 'g', QLocale::FloatingPointShortest);
    return QString::fromLatin1(tampon, r.ptr - tampon);
}

// A serial under a date or time format, as the local date-time it shows (no zone), or the time
// of day alone for a time under one day.
QString texteSerie(double v, GenreFormat genre, bool base1904) {
    if (genre == GenreFormat::heure && v < 1) {
        const qint64 s = std::llround(v * 86400.0) % 86400;
        return QTime::fromMSecsSinceStartOfDay(int(s * 1000)).toString(QStringLiteral("HH:mm:ss"));
    }
    const qint64 ms = std::llround(v * 86400000.0);
    const QDate jour = (base1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(ms / 86400000);
    const QTime heure = QTime::fromMSecsSinceStartOfDay(int(ms % 86400000));
    return jour.toString(QStringLiteral("yyyy-MM-dd")) + u'T' + heure.toString(QStringLiteral("HH:mm:ss.zzz"));
}

// "AB12" as a column (0-based) and a row (1-based); false when it is no cell reference.
bool lireReference(QStringView ref, qint64& colonne, qint64& ligne) {
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i].isUpper() && ref[i].unicode() < 128 && c <= 100000)
        c = c * 26 + (ref[i++].unicode() - 'A' + 1);
    qint64 l = 0;
    const qsizetype debutChiffres = i;
    while (i < ref.size() && ref[i].isDigit() && ref[i].unicode() < 128 && l <= 100000000)
        l = l * 10 + (ref[i++].unicode() - '0');
    if (i != ref.size() || c == 0 || i == debutChiffres) return false;
    colonne = c - 1;
    ligne = l;
    return true;
}

}  // namespace

QList<QStringList> lireCsvBrut(const QByteArray& octets, const LimitesImport& limites) {
    if (octets.size() > limites.tailleFichier) echec("fichier trop grand");
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded for the check only: the fields are cut from the bytes, which are then known valid.
    const QString verifie = decodeur(octets);
    Q_UNUSED(verifie);
    if (decodeur.hasError()) echec("texte non UTF-8");

    QByteArray texte = octets.startsWith("\xEF\xBB\xBF") ? octets.mid(3) : octets;
    texte.replace("\r\n", "\n");
    const unsigned char separateur = texte.contains(';') ? ';' : ',';

    csv_parser p;
    if (csv_init(&p, 0) != 0) echec("lecteur CSV indisponible");
    csv_set_delim(&p, separateur);
    csv_set_quote(&p, CSV_QUOTE);
    csv_set_space_func(&p, aucunEspace);
    csv_set_term_func(&p, finDeLigne);
    EtatCsv etat{limites, {}, {}, 0, false, false};
    constexpr qsizetype kBloc = 64 * 1024;
    for (qsizetype debut = 0; debut < texte.size() && !etat.depasse; debut += kBloc) {
        const size_t n = size_t(qMin(kBloc, texte.size() - debut));
        if (arretDemande() || csv_parse(&p, texte.constData() + debut, n, surChamp, surFinLigne, &etat) != n) {
            csv_free(&p);
            verifierArret();
            echec("lecture CSV impossible");
        }
    }
    // Still inside a quoted field at the end: the last field opened a quote and either no quote
    // follows it, or the lenient reading swallowed the lines after it into that field. Its line is
    // the file's count of line ends less those inside the field. ("x;y",z at the end, a quote
    // closed before stray text on the same line, stays a lenient field.)
    constexpr int kChampCommence = 2;  // libcsv's FIELD_BEGUN
    const QByteArrayView champ(reinterpret_cast<const char*>(p.entry_buf), qsizetype(p.entry_pos));
    if (!etat.depasse && p.quoted && p.pstate == kChampCommence && (!champ.contains('"') || champ.contains('\n'))) {
        const qint64 ligne = texte.count('\n') - champ.count('\n') + 1;
        csv_free(&p);
        throw ErreurImport(QStringLiteral("guillemet jamais fermé"), ligne);
    }
    csv_fini(&p, surChamp, surFinLigne, &etat);
    csv_free(&p);
    if (etat.tropLong) echec("cellule trop longue");
    if (etat.depasse) echec("trop de lignes ou de cellules");
    return std::move(etat.lignes);
}

QList<QStringList> lireXlsxBrut(const QByteArray& octets, const LimitesImport& limites) {
    if (octets.size() > limites.tailleFichier) echec("fichier trop grand");
    Archive archive{nullptr, limites};
    zip_error_t erreur;
    zip_error_init(&erreur);
    zip_source_t* source = zip_source_buffer_create(octets.constData(), zip_uint64_t(octets.size()), 0, &erreur);
    if (!source) {
        zip_error_fini(&erreur);
        echec("archive illisible");
    }
    archive.zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &erreur);
    zip_error_fini(&erreur);
    if (!archive.zip) {
        zip_source_free(source);
        echec("archive endommagée");
    }

    // The workbook: its sheets in order and its date system.
    auto classeur = ouvrirPartie(archive, QStringLiteral("xl/workbook.xml"));
    if (!classeur) echec("classeur sans xl/workbook.xml");
    QString idPremiereFeuille;
    bool base1904 = false;
    parcourir(*classeur, [&](QXmlStreamReader& xml) {
        if (xml.name() == u"workbookPr") {
            const QString v = attribut(xml, "date1904");
            base1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet" && idPremiereFeuille.isEmpty()) {
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == u"id") idPremiereFeuille = a.value().toString();
            if (idPremiereFeuille.isEmpty()) echec("feuille sans relation");
        }
    });
    classeur.reset();
    if (idPremiereFeuille.isEmpty()) echec("classeur sans feuille");

    QString partieFeuille, partieChaines = QStringLiteral("xl/sharedStrings.xml"), partieStyles = QStringLiteral("xl/styles.xml");
    if (auto rels = ouvrirPartie(archive, QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        parcourir(*rels, [&](QXmlStreamReader& xml) {
            if (xml.name() != u"Relationship") return;
            const QString cible = cheminPartie(attribut(xml, "Target"));
            const QString type = attribut(xml, "Type");
            if (attribut(xml, "Id") == idPremiereFeuille) partieFeuille = cible;
            else if (type.endsWith(u"/sharedStrings")) partieChaines = cible;
            else if (type.endsWith(u"/styles")) partieStyles = cible;
        });
    }
    if (partieFeuille.isEmpty()) echec("première feuille introuvable");

    // Number formats of the cell styles.
    std::vector<GenreFormat> genres;
    if (auto styles = ouvrirPartie(archive, partieStyles)) {
        QHash<int, GenreFormat> perso;
        int profondeurXfs = 0;
        parcourir(*styles, [&](QXmlStreamReader& xml) {
            if (xml.name() == u"numFmt") {
                perso.insert(attribut(xml, "numFmtId").toInt(), genreFormatPerso(attribut(xml, "formatCode")));
            } else if (xml.name() == u"cellXfs") {
                profondeurXfs = 1;
            } else if (xml.name() == u"cellStyleXfs" || xml.name() == u"dxfs") {
                profondeurXfs = 0;
            } else if (xml.name() == u"xf" && profondeurXfs) {
                if (qint64(genres.size()) >= limites.cellules) echec("trop de styles");
                const int id = attribut(xml, "numFmtId").toInt();
                genres.push_back(perso.contains(id) ? perso.value(id) : genreFormatIntegre(id));
            }
        });
    }

    QStringList chaines;
    if (auto partie = ouvrirPartie(archive, partieChaines)) {
        parcourir(*partie, [&](QXmlStreamReader& xml) {
            if (xml.name() != u"si") return;
            if (chaines.size() >= limites.chainesPartagees) echec("trop de chaînes partagées");
            chaines.append(texteRiche(xml, limites));
        });
    }

    // The sheet, kept sparse: only cells holding a value, by row (rows normally come in order).
    auto feuille = ouvrirPartie(archive, partieFeuille);
    if (!feuille) echec("feuille absente");
    struct Cellule {
        qint64 ligne, colonne;
        QString texte;
    };
    std::vector<Cellule> lues;
    qint64 ligneCourante = 0, colonneSuivante = 0, largeur = 0, lignesLues = 0, derniereLigne = -1, texteTotal = 0;
    bool enOrdre = true;
    enum class Type { nombre, partagee, enLigne, booleen, autre };
    parcourir(*feuille, [&](QXmlStreamReader& xml) {
        if (xml.name() == u"row") {
            bool ok = false;
            const qint64 n = vue(xml, "r").toLongLong(&ok);
            ligneCourante = ok && n > 0 ? n : ligneCourante + 1;
            colonneSuivante = 0;
            return;
        }
        if (xml.name() != u"c") return;
        qint64 colonne = colonneSuivante, ligne = ligneCourante;
        const QStringView ref = vue(xml, "r");
        if (!ref.isEmpty() && !lireReference(ref, colonne, ligne)) echec("référence de cellule invalide");
        if (ligne <= 0) ligne = 1;
        ligneCourante = ligne;
        colonneSuivante = colonne + 1;
        if (colonne >= limites.colonnes) echec("trop de colonnes");
        const QStringView t = vue(xml, "t");
        const Type type = t.isEmpty() || t == u"n" ? Type::nombre
                          : t == u"s"              ? Type::partagee
                          : t == u"inlineStr"      ? Type::enLigne
                          : t == u"b"              ? Type::booleen
                                                   : Type::autre;
        const bool texteDeFormule = t == u"str";  // `t` is only valid until the reader moves on
        const int style = vue(xml, "s").toInt();
        QString valeur, texte;
        bool aValeur = false, enLigne = false;
        while (!xml.atEnd()) {
            const auto jeton = xml.readNext();
            if (jeton == QXmlStreamReader::StartElement) {
                if (xml.name() == u"v") {
                    valeur = xml.readElementText(QXmlStreamReader::SkipChildElements);
                    if (valeur.size() > kEchappementMax * limites.texteCellule) echec("cellule trop longue");
                    aValeur = true;
                } else if (xml.name() == u"is") {
                    texte = texteRiche(xml, limites);
                    enLigne = true;
                } else {
                    xml.skipCurrentElement();
                }
            } else if (jeton == QXmlStreamReader::EndElement && xml.name() == u"c") {
                break;
            }
        }
        if (type == Type::enLigne) {
            valeur = texte;
        } else if (!aValeur) {
            valeur = enLigne ? texte : QString();
        } else if (type == Type::partagee) {
            bool ok = false;
            const qsizetype i = valeur.toLongLong(&ok);
            valeur = ok && i >= 0 && i < chaines.size() ? chaines.at(i) : QString();
        } else if (type == Type::booleen) {
            valeur = valeur.trimmed() == u"1" || valeur.trimmed() == u"true" ? QStringLiteral("true") : QStringLiteral("false");
        } else if (type == Type::nombre) {
            bool ok = false;
            const double v = valeur.toDouble(&ok);
            if (ok) {
                const GenreFormat genre = style >= 0 && size_t(style) < genres.size() ? genres[size_t(style)] : GenreFormat::aucun;
                valeur = genre != GenreFormat::aucun && std::isfinite(v) && v >= 0 && v < 2958466
                             ? texteSerie(v, genre, base1904)
                             : texteNombre(v);
            }
        }
        // str (a formula's text, escaped as any text), e (an error value), d (an ISO date): as written.
        valeur = texteBorne(texteDeFormule ? decoderEchappements(std::move(valeur)) : std::move(valeur), limites);
        if (valeur.isEmpty()) return;
        // A shared string counts once per cell that uses it.
        texteTotal += valeur.size();
        if (texteTotal > limites.texteTotal) echec("textes trop longs une fois les chaînes partagées développées");
        if (ligne != derniereLigne) {
            if (++lignesLues > limites.lignes) echec("trop de lignes");
            if (ligne < derniereLigne) enOrdre = false;
            derniereLigne = ligne;
        }
        if (qint64(lues.size()) >= limites.cellules) echec("trop de cellules");
        lues.push_back({ligne, colonne, std::move(valeur)});
        largeur = qMax(largeur, colonne + 1);
    });
    if (!enOrdre)
        std::stable_sort(lues.begin(), lues.end(), [](const Cellule& a, const Cellule& b) { return a.ligne < b.ligne; });
    qint64 nombreLignes = 0;
    for (size_t i = 0; i < lues.size(); ++i)
        if (i == 0 || lues[i].ligne != lues[i - 1].ligne) ++nombreLignes;
    if (nombreLignes > limites.lignes) echec("trop de lignes");
    if (largeur * nombreLignes > limites.cellules) echec("trop de cellules");

    QList<QStringList> resultat;
    resultat.reserve(qsizetype(nombreLignes));
    for (size_t i = 0; i < lues.size(); ++i) {
        if (i == 0 || lues[i].ligne != lues[i - 1].ligne) resultat.append(QStringList(largeur));
        resultat.back()[lues[i].colonne] = std::move(lues[i].texte);  // a later cell of the same place wins
    }
    return resultat;
}

TableImport construireTableImport(const QList<QStringList>& lignesBrutes) {
    TableImport table;
    bool entete = true;
    for (const QStringList& ligne : lignesBrutes) {
        bool vide = true;
        for (const QString& cellule : ligne) {
            if (!rognerVue(cellule).isEmpty()) {
                vide = false;
                break;
            }
        }
        if (vide) continue;
        if (entete) {
            for (const QString& cellule : ligne) table.entetes.append(rogner(cellule));
            entete = false;
        } else {
            table.lignes.append(ligne);
        }
    }
    return table;
}

void arreterLecturesImport() { arretApplication.store(true); }

TableImport lireTableDepuisFichierMaintenant(const QString& chemin, const LimitesImport& limites) {
    verifierArret();
    // Opened without waiting (a FIFO would block until a writer comes), then kept only when it is
    // a regular file: a FIFO, a device or a folder is refused before anything is read.
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) echec("fichier illisible");
    struct stat etat;
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        ::close(fd);
        echec("pas un fichier ordinaire");
    }
    QFile fichier;
    if (!fichier.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        echec("fichier illisible");
    }
    if (fichier.size() > limites.tailleFichier) echec("fichier trop grand");
    // In pieces, so that a shutdown is seen between them; at most one byte over the bound: a file
    // that grows is still refused.
    QByteArray octets;
    constexpr qint64 kMorceau = 8 * 1024 * 1024;
    while (octets.size() <= limites.tailleFichier) {
        verifierArret();
        const QByteArray lu = fichier.read(qMin(kMorceau, limites.tailleFichier + 1 - octets.size()));
        if (fichier.error() != QFileDevice::NoError) echec("lecture impossible");
        if (lu.isEmpty()) break;
        if (octets.isEmpty()) octets.reserve(qMin(fichier.size(), limites.tailleFichier) + 1);
        octets += lu;
    }
    fichier.close();
    const bool classeur = chemin.toLower().endsWith(QStringLiteral(".xlsx"));
    return construireTableImport(classeur ? lireXlsxBrut(octets, limites) : lireCsvBrut(octets, limites));
}

QFuture<TableImport> lireTableDepuisFichier(const QString& chemin, LimitesImport limites) {
    // Runs before the application waits for its pool threads to finish.
    static const bool inscrit = [] {
        qAddPostRoutine(&arreterLecturesImport);
        return true;
    }();
    Q_UNUSED(inscrit);
    return QtConcurrent::run([chemin, limites] {
        try {
            return lireTableDepuisFichierMaintenant(chemin, limites);
        } catch (const ErreurImport&) {
            throw;
        } catch (const std::exception&) {
            throw ErreurImport(QStringLiteral("lecture impossible"));
        }
    });
}
