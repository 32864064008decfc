/*
 * Holds the settings in memory and exchanges them with the preferences channel by asynchronous
 * calls. Loading asks for the whole map, reads each value leniently by type and applies it through
 * the same change steps as the setters, without writing anything back. A setter applies its value
 * first, which notifies listeners, and then sends the save. Replies are reduced to a success flag
 * for the caller's callback, and a failed save does not undo the value.
 */
#include "services/reglages.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <limits>

namespace {

// The store keeps what it was given, but a file edited by hand, or the text form of an INI file,
// can give back another type: take what reads unambiguously as the key's type, else the default.
std::optional<qint64> lireEntier(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // A larger value has no signed 64-bit equivalent, so it counts as unreadable and the
        // caller's default applies.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
        return v.toLongLong();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        // Spaces around the number are accepted, but the rest must be a whole number: " 1500 "
        // gives 1500, while "12.5" gives nothing.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> lireBooleen(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Only 0 and 1 read as a flag; a 2 gives nothing, so the default applies rather than true.
        if (v.toLongLong() == 0 || v.toLongLong() == 1) return v.toLongLong() == 1;
        return std::nullopt;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
        if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> lireTexte(const QVariant& v) {
    // The type is tested first because QVariant would also turn a number into text.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) return v.toString();
    return std::nullopt;
}

// An INI file gives a one-element list back as a plain text.
std::optional<QStringList> lireListe(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QStringList:
        return v.toStringList();
    case QMetaType::QVariantList: {
        QStringList liste;
        // An element that is not text is left out and the rest of the list is kept.
        for (const QVariant& e : v.toList())
            if (auto t = lireTexte(e)) liste << *t;
        return liste;
    }
    case QMetaType::QString:
        // An empty text stands for an empty list, not for a list holding one empty name.
        if (v.toString().isEmpty()) return QStringList();
        return QStringList{v.toString()};
    default:
        return std::nullopt;
    }
}

// Gives the names in list order; loading compares the stored texts with the same nomDe, so a
// changed name would no longer match what was saved.
QStringList nomsTableaux(const QList<TableauRenta>& tableaux) {
    QStringList noms;
    for (TableauRenta t : tableaux) noms << nomDe(t);
    return noms;
}

}  // namespace

Reglages& Reglages::instance() {
    // Built on the first call, which C++ makes safe even when threads race for it.
    static Reglages instance;
    return instance;
}

Reglages::Reglages(QObject* parent) : QObject(parent) {}

void Reglages::envoyer(const QString& methode, const QVariantMap& arguments,
                       std::function<void(const QVariant&)> reponse) {
    // The invalid answer is neither a map nor a boolean, so both loading and saving report false.
    // Queuing it keeps the callback from running inside the caller's own call, as long as an event
    // loop runs on this thread.
    if (!moteur_) {
        // No store to talk to: answer "nothing", later, like a channel without a service.
        QMetaObject::invokeMethod(this, [reponse = std::move(reponse)] { reponse(QVariant()); }, Qt::QueuedConnection);
        return;
    }
    moteur_->canal(QString::fromLatin1(moteur::kCanalPreferences)).invoquer(methode, arguments, std::move(reponse));
}

void Reglages::charger(Fin fin) {
    // The reply can arrive after this object is destroyed; the guarded pointer is then null and
    // the reply is dropped, without calling fin.
    QPointer<Reglages> moi = this;
    envoyer(QStringLiteral("lireTout"), {}, [moi, fin = std::move(fin)](const QVariant& resultat) {
        if (!moi) return;
        // Anything but a map is a failed read: every value stays as it was and fin receives false.
        const bool lu = resultat.typeId() == QMetaType::QVariantMap;
        if (lu) {
            const QVariantMap v = resultat.toMap();
            // An absent key yields an invalid QVariant, which every reader turns into nothing, so
            // value_or supplies the default. Those defaults repeat the members' initial values in
            // the header and must stay equal to them.
            auto valeur = [&v](const char* cle) { return v.value(QString::fromLatin1(cle)); };
            namespace c = cles_preferences;
            moi->changerObjectif(lireEntier(valeur(c::kObjectifAnnuel)).value_or(0));
            moi->changerLangue(lireTexte(valeur(c::kLangue)));
            moi->changerDrapeau(&Reglages::rappelSauvegardeMasque_, &Reglages::rappelSauvegardeMasqueChange,
                                lireBooleen(valeur(c::kRappelSauvegardeMasque)).value_or(false));
            moi->changerDrapeau(&Reglages::fichesCritereDateNaissance_, &Reglages::fichesCritereDateNaissanceChange,
                                lireBooleen(valeur(c::kFichesCritereDateNaissance)).value_or(true));
            moi->changerDrapeau(&Reglages::fichesCritereProvenance_, &Reglages::fichesCritereProvenanceChange,
                                lireBooleen(valeur(c::kFichesCritereProvenance)).value_or(true));
            moi->changerDrapeau(&Reglages::fichesCritereDateAberrante_, &Reglages::fichesCritereDateAberranteChange,
                                lireBooleen(valeur(c::kFichesCritereDateAberrante)).value_or(true));
            // Declaration order whatever the stored order; unknown names and repeats drop out.
            const QStringList noms = lireListe(valeur(c::kTableauxRentaMasques)).value_or(QStringList());
            QList<TableauRenta> masques;
            for (TableauRenta t : valeursTableauRenta)
                if (noms.contains(nomDe(t))) masques << t;
            moi->changerTableaux(masques);
            moi->changerDrapeau(&Reglages::afficherAnalysesPilotage_, &Reglages::afficherAnalysesPilotageChange,
                                lireBooleen(valeur(c::kAfficherAnalysesPilotage)).value_or(true));
            moi->dernierCabinet_ = lireTexte(valeur(c::kDernierCabinet));
        }
        // Called after all the values are in place, so the callback sees the complete loaded
        // state.
        if (fin) fin(lu);
    });
}

void Reglages::enregistrer(const char* methode, const char* cle, const QVariant& valeur, Fin fin) {
    QVariantMap arguments{{QStringLiteral("cle"), QString::fromLatin1(cle)}};
    // An invalid value means the method takes only a key, as when a setting is removed; the
    // argument is then left out.
    if (valeur.isValid()) arguments.insert(QStringLiteral("valeur"), valeur);
    QPointer<Reglages> moi = this;
    envoyer(QString::fromLatin1(methode), arguments, [moi, fin = std::move(fin)](const QVariant& resultat) {
        if (!moi || !fin) return;
        // Only a boolean true counts as saved; an empty or differently typed reply reports false.
        fin(resultat.typeId() == QMetaType::Bool && resultat.toBool());
    });
}

void Reglages::changerObjectif(qint64 valeur) {
    // An equal value stops here, so a listener that sets the same value again does not loop. The
    // member is assigned before the signal, so listeners reading the getter find the new value.
    if (objectifAnnuel_ == valeur) return;
    objectifAnnuel_ = valeur;
    emit objectifAnnuelChange(valeur);
}

void Reglages::changerLangue(const std::optional<QString>& valeur) {
    if (langue_ == valeur) return;
    langue_ = valeur;
    emit langueChange(langue_);
}

void Reglages::changerTableaux(const QList<TableauRenta>& valeur) {
    tableauxRentaMasques_ = valeur;
    emit tableauxRentaMasquesChange(tableauxRentaMasques_);
}

// One body for all the flags: the caller passes the member and its matching signal, and the two
// must belong to the same setting.
void Reglages::changerDrapeau(bool Reglages::*champ, void (Reglages::*signal)(bool), bool valeur) {
    if (this->*champ == valeur) return;
    this->*champ = valeur;
    emit(this->*signal)(valeur);
}

void Reglages::definirDrapeau(bool Reglages::*champ, void (Reglages::*signal)(bool), const char* cle, bool valeur,
                              Fin fin) {
    changerDrapeau(champ, signal, valeur);
    // Saved even when unchanged.
    enregistrer("definirBooleen", cle, valeur, std::move(fin));
}

void Reglages::definirObjectif(qint64 centimes, Fin fin) {
    changerObjectif(centimes);
    enregistrer("definirEntier", cles_preferences::kObjectifAnnuel, centimes, std::move(fin));
}

void Reglages::definirLangue(const std::optional<QString>& code, Fin fin) {
    changerLangue(code);
    // Without a code the key is deleted rather than saved empty, so the next load finds nothing
    // and again holds no language.
    if (code) enregistrer("definirTexte", cles_preferences::kLangue, *code, std::move(fin));
    else enregistrer("supprimer", cles_preferences::kLangue, QVariant(), std::move(fin));
}

void Reglages::definirRappelSauvegardeMasque(bool masque, Fin fin) {
    definirDrapeau(&Reglages::rappelSauvegardeMasque_, &Reglages::rappelSauvegardeMasqueChange,
                   cles_preferences::kRappelSauvegardeMasque, masque, std::move(fin));
}

void Reglages::definirFichesCritereDateNaissance(bool actif, Fin fin) {
    definirDrapeau(&Reglages::fichesCritereDateNaissance_, &Reglages::fichesCritereDateNaissanceChange,
                   cles_preferences::kFichesCritereDateNaissance, actif, std::move(fin));
}

void Reglages::definirFichesCritereProvenance(bool actif, Fin fin) {
    definirDrapeau(&Reglages::fichesCritereProvenance_, &Reglages::fichesCritereProvenanceChange,
                   cles_preferences::kFichesCritereProvenance, actif, std::move(fin));
}

void Reglages::definirFichesCritereDateAberrante(bool actif, Fin fin) {
    definirDrapeau(&Reglages::fichesCritereDateAberrante_, &Reglages::fichesCritereDateAberranteChange,
                   cles_preferences::kFichesCritereDateAberrante, actif, std::move(fin));
}

void Reglages::definirAfficherAnalysesPilotage(bool afficher, Fin fin) {
    definirDrapeau(&Reglages::afficherAnalysesPilotage_, &Reglages::afficherAnalysesPilotageChange,
                   cles_preferences::kAfficherAnalysesPilotage, afficher, std::move(fin));
}

void Reglages::definirTableauRentaVisible(TableauRenta tableau, bool visible, Fin fin) {
    // Works on a copy of the hidden tables: showing one removes it, hiding one appends it unless
    // already there, so no table appears twice. That copy is also what gets saved, even if a
    // listener changes the member meanwhile.
    QList<TableauRenta> masques = tableauxRentaMasques_;
    if (visible) masques.removeAll(tableau);
    else if (!masques.contains(tableau)) masques << tableau;
    changerTableaux(masques);
    enregistrer("definirListe", cles_preferences::kTableauxRentaMasques, nomsTableaux(masques), std::move(fin));
}

void Reglages::definirDernierCabinet(const QString& chemin, Fin fin) {
    if (dernierCabinet_ == chemin) {
        // The path is already held, so the store is not asked and success is reported, still
        // through the event loop so that the callback comes later, as with a real save.
        if (fin) QMetaObject::invokeMethod(this, [fin = std::move(fin)] { fin(true); }, Qt::QueuedConnection);
        return;
    }
    dernierCabinet_ = chemin;
    enregistrer("definirTexte", cles_preferences::kDernierCabinet, chemin, std::move(fin));
}

// Goes through the change step alone, so the stored language is untouched and a later charger()
// puts it back.
void Reglages::definirLanguePourCetteSession(const QString& code) { changerLangue(code); }

void Reglages::definirObjectifPourCetteSession(qint64 centimes) { changerObjectif(centimes); }
