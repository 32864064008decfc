/*
 * Turns the JSON language files held in the library's resources into one table of texts per
 * language, and joins the pieces of a text with its values. construireTable has lireTextes check a
 * file key by key, each with its own LectureTexte, then fills the gaps from the fallback table it
 * is given; English is that fallback for the other four, so it is built first. tableTextes builds
 * the tables on its first call and afterwards only looks them up. Faults in a file are thus met
 * while the tables are built, not when composerTexte puts a text together.
 */
#include "l10n/textes.h"

#include "l10n/langue.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initialiserRessourceTextes() { Q_INIT_RESOURCE(textes); }

namespace l10n {

// Zero is tested first, and only for a text with a zero form: 0 gives zero for such a text and
// falls through to autre for another.
FormePlurielle formePlurielle(qint64 compte, bool aFormeZero) {
    if (compte == 0 && aFormeZero) return FormePlurielle::zero;
    if (compte == 1) return FormePlurielle::un;
    return FormePlurielle::autre;
}

namespace {

// Maps a key's name to its position in kCles, the number that also indexes FichierTextes::textes.
// Built on the first call and kept.
const QHash<QString, int>& indexDesCles() {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < kNombreCles; ++i) h.insert(QString::fromLatin1(kCles[i].nom), i);
        return h;
    }();
    return index;
}

bool estAlias(const QString& nom) {
    for (const AliasCle& a : kAlias)
        if (nom == QLatin1String(a.nom)) return true;
    return false;
}

// Reads one key's text and checks it against the key's declared values. Any fault makes the
// whole text unusable, so that the English text stands in for it.
class LectureTexte {
public:
    LectureTexte(const DescriptionCle& description, QStringList& problemes)
        : d_(description), problemes_(problemes), utilises_(std::size_t(description.nombreParametres), false) {
        // indexCompte_ stays -1 for a key without a count; the plural checks below rely on that.
        for (int i = 0; i < d_.nombreParametres; ++i)
            if (d_.parametres[i].genre == GenreValeur::compte) indexCompte_ = i;
    }

    // Goes on after a fault, so that one reading can report several, and gives none at the end if
    // there was any.
    std::optional<Morceaux> lire(const QJsonValue& valeur) {
        Morceaux resultat;
        if (valeur.isObject()) {
            const QJsonObject objet = valeur.toObject();
            if (objet.size() != 1 || !objet.contains(QLatin1String("forms"))) {
                probleme(QStringLiteral("a plural text must be {\"forms\": {...}} alone"));
            } else {
                if (indexCompte_ < 0) probleme(QStringLiteral("plural forms in a key that takes no count"));
                Morceau m;
                m.genre = Morceau::Genre::variante;
                m.formes = formes(objet.value(QLatin1String("forms")));
                resultat.push_back(std::move(m));
            }
        } else {
            resultat = morceaux(valeur);
        }
        // A value used in a single form counts as used, because utilises_ is shared by all the
        // forms. For the count, a "V" piece is not enough: it must have led to formes().
        for (int i = 0; i < d_.nombreParametres; ++i) {
            const QString nom = QString::fromLatin1(d_.parametres[i].nom);
            if (i == indexCompte_) {
                if (!choixPluriel_) probleme(QStringLiteral("the count %1 chooses no plural form").arg(nom));
            } else if (!utilises_[std::size_t(i)]) {
                probleme(QStringLiteral("the value %1 is not used").arg(nom));
            }
        }
        if (formeZeroVue_ && !d_.formeZero) probleme(QStringLiteral("a zero form in a key that has none"));
        if (!formeZeroVue_ && d_.formeZero) probleme(QStringLiteral("the zero form is missing"));
        if (!valide_) return std::nullopt;
        return resultat;
    }

private:
    void probleme(const QString& message) {
        problemes_ << QString::fromLatin1(d_.nom) + QStringLiteral(": ") + message;
        valide_ = false;
    }

    Morceaux morceaux(const QJsonValue& valeur) {
        Morceaux resultat;
        if (!valeur.isArray()) {
            probleme(QStringLiteral("a text must be a list of pieces"));
            return resultat;
        }
        for (const QJsonValue& element : valeur.toArray()) {
            // An element that is not an array gives an empty one here, so it ends in the last
            // branch with the other malformed pieces.
            const QJsonArray piece = element.toArray();
            const QString genre = piece.size() == 2 ? piece.at(0).toString() : QString();
            Morceau m;
            if (genre == QLatin1String("L") && piece.at(1).isString()) {
                m.litteral = piece.at(1).toString();
            } else if (genre == QLatin1String("V") && piece.at(1).isString()) {
                const QString nom = piece.at(1).toString();
                m.genre = Morceau::Genre::valeur;
                for (int i = 0; i < d_.nombreParametres; ++i)
                    if (nom == QLatin1String(d_.parametres[i].nom)) m.valeur = i;
                if (m.valeur < 0) {
                    probleme(QStringLiteral("unknown value %1").arg(nom));
                    continue;
                }
                utilises_[std::size_t(m.valeur)] = true;
            } else if (genre == QLatin1String("B")) {
                if (indexCompte_ < 0) probleme(QStringLiteral("a plural part in a key that takes no count"));
                m.genre = Morceau::Genre::variante;
                m.formes = formes(piece.at(1));
            } else {
                probleme(QStringLiteral("a piece that is not [\"L\", text], [\"V\", name] or [\"B\", forms]"));
                continue;
            }
            resultat.push_back(std::move(m));
        }
        return resultat;
    }

    // formes() and morceaux() call each other, so a form may hold "B" parts of its own, to any
    // depth.
    std::shared_ptr<const Formes> formes(const QJsonValue& valeur) {
        auto f = std::make_shared<Formes>();
        // Set before the checks, so that malformed forms are not also reported as a count that
        // chooses nothing.
        choixPluriel_ = true;
        if (!valeur.isObject()) {
            probleme(QStringLiteral("plural forms must be an object"));
            return f;
        }
        const QJsonObject objet = valeur.toObject();
        for (auto it = objet.begin(); it != objet.end(); ++it) {
            if (it.key() == QLatin1String("zero")) {
                f->zero = morceaux(it.value());
                formeZeroVue_ = true;
            } else if (it.key() == QLatin1String("one")) {
                f->un = morceaux(it.value());
            } else if (it.key() == QLatin1String("other")) {
                f->autre = morceaux(it.value());
            } else {
                probleme(QStringLiteral("unknown plural form %1").arg(it.key()));
            }
        }
        if (!objet.contains(QLatin1String("one")) || !objet.contains(QLatin1String("other")))
            probleme(QStringLiteral("plural forms need both \"one\" and \"other\""));
        return f;
    }

    const DescriptionCle& d_;
    QStringList& problemes_;
    std::vector<bool> utilises_;
    int indexCompte_ = -1;
    bool choixPluriel_ = false;
    bool formeZeroVue_ = false;
    bool valide_ = true;
};

}  // namespace

FichierTextes lireTextes(const QByteArray& json) {
    FichierTextes fichier;
    fichier.textes.resize(std::size_t(kNombreCles));
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(json, &erreur);
    QJsonObject objet;
    if (erreur.error != QJsonParseError::NoError)
        fichier.problemes << QStringLiteral("not valid JSON at offset %1: %2").arg(erreur.offset).arg(erreur.errorString());
    else if (!document.isObject())
        fichier.problemes << QStringLiteral("the file is not a JSON object");
    else
        objet = document.object();

    const QHash<QString, int>& index = indexDesCles();
    // A name outside the catalogue is only reported; the texts of the declared keys are read all
    // the same.
    for (auto it = objet.begin(); it != objet.end(); ++it) {
        if (index.contains(it.key())) continue;
        fichier.problemes << (estAlias(it.key()) ? QStringLiteral("%1: takes another key's text and has no entry")
                                                 : QStringLiteral("%1: not a key of the catalogue"))
                                 .arg(it.key());
    }
    for (int i = 0; i < kNombreCles; ++i) {
        const QString nom = QString::fromLatin1(kCles[i].nom);
        const auto it = objet.constFind(nom);
        if (it == objet.constEnd()) {
            fichier.manquantes << nom;
            continue;
        }
        // A new reader for each key, because its flags describe one text.
        fichier.textes[std::size_t(i)] = LectureTexte(kCles[i], fichier.problemes).lire(it.value());
    }
    return fichier;
}

QByteArray contenuFichierTextes(const QString& code) {
    QFile fichier(QStringLiteral(":/l10n/textes/%1.json").arg(code));
    if (!fichier.open(QIODevice::ReadOnly)) return {};
    return fichier.readAll();
}

TableTextes construireTable(const QByteArray& json, const TableTextes* repli) {
    FichierTextes fichier = lireTextes(json);
    std::vector<Morceaux> textes(static_cast<std::size_t>(kNombreCles));
    // A missing text and a faulty one look the same here: both are none and take the fallback's
    // text. Without a fallback the list of pieces stays empty, and composerTexte makes an empty
    // string of it.
    for (std::size_t i = 0; i < textes.size(); ++i) {
        if (fichier.textes[i]) textes[i] = std::move(*fichier.textes[i]);
        else if (repli) textes[i] = repli->texte(static_cast<Cle>(i));
    }
    return TableTextes(std::move(textes));
}

namespace {

std::array<TableTextes, kLanguesSupportees.size()> construireTables() {
    // A catalogue may be built during static initialisation, before the resource registers itself.
    initialiserRessourceTextes();
    static_assert(kLanguesSupportees.size() == 5 && kLanguesSupportees[0][0] == 'e');
    // Must exist before the lambda below runs, as the other tables copy their missing texts from
    // it. It has no fallback itself.
    const TableTextes anglais = construireTable(contenuFichierTextes(QStringLiteral("en")), nullptr);
    auto table = [&](std::size_t i) {
        return construireTable(contenuFichierTextes(QString::fromLatin1(kLanguesSupportees[i])), &anglais);
    };
    return {anglais, table(1), table(2), table(3), table(4)};
}

}  // namespace

const TableTextes& tableTextes(const QString& code) {
    // The static is initialised once, even when several threads make the first call together.
    static const std::array<TableTextes, kLanguesSupportees.size()> tables = construireTables();
    for (std::size_t i = 0; i < kLanguesSupportees.size(); ++i)
        if (code == QLatin1String(kLanguesSupportees[i])) return tables[i];
    return tables[0];
}

// Values are appended as they are and are not searched for markers, so a value that reads "%1"
// stays that text. The same count goes down into nested forms: where "one" holds "act" and "other"
// holds "acts", 1 gives "act" and 5 gives "acts" at every level.
QString composerTexte(const Morceaux& morceaux, const QString* valeurs, qsizetype nombreValeurs, qint64 compte) {
    QString texte;
    for (const Morceau& m : morceaux) {
        switch (m.genre) {
        case Morceau::Genre::litteral:
            texte += m.litteral;
            break;
        case Morceau::Genre::valeur:
            // An index outside the given values adds nothing to the text.
            if (m.valeur >= 0 && m.valeur < nombreValeurs) texte += valeurs[m.valeur];
            break;
        case Morceau::Genre::variante: {
            // Not null in texts that come from lireTextes, since formes() returns an object even
            // when it reports a fault. Pieces built by hand must keep to this.
            const Formes& f = *m.formes;
            switch (formePlurielle(compte, f.zero.has_value())) {
            case FormePlurielle::zero: texte += composerTexte(*f.zero, valeurs, nombreValeurs, compte); break;
            case FormePlurielle::un: texte += composerTexte(f.un, valeurs, nombreValeurs, compte); break;
            case FormePlurielle::autre: texte += composerTexte(f.autre, valeurs, nombreValeurs, compte); break;
            }
            break;
        }
        }
    }
    return texte;
}

}  // namespace l10n
