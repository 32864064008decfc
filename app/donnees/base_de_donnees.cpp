#include "donnees/base_de_donnees.h"

#include "donnees/schema.h"
#include "donnees/travailleur.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <mutex>

namespace {

// SQLite's folder for temporary files, set once per process before the first connection.
void definirDossierTemporaire() {
    static std::once_flag fait;
    std::call_once(fait, [] {
        const QByteArray dossier = QDir::toNativeSeparators(QDir::tempPath()).toUtf8();
        sqlite3_temp_directory = sqlite3_mprintf("%s", dossier.constData());
    });
}

// Whether `objet` is `zone` or lies under it.
bool sousZone(const QObject* objet, const QObject* zone) {
    for (const QObject* o = objet; o; o = o->parent())
        if (o == zone) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Worker

ErreurBase Travailleur::enOuverture(const ErreurBase& e) const {
    return ErreurBase(ErreurBase::Genre::ouverture, e.message(), e.codeSqlite(), chemin_).avecCause(e.cause());
}

Travailleur::Travailleur(BaseDeDonnees* base, QString chemin) : base_(base), chemin_(std::move(chemin)) {}

void Travailleur::assurerOuverture() {
    if (connexion_) return;
    if (echecDefinitif_) throw *echecDefinitif_;
    const QFileInfo fichier(chemin_);
    if (!QDir().mkpath(fichier.absolutePath()))
        throw ErreurBase(ErreurBase::Genre::ouverture, QStringLiteral("Impossible de créer le dossier %1").arg(fichier.absolutePath()),
                         0, chemin_);
    auto cx = Connexion::ouvrir(chemin_);
    // Reading the version is the first read of the file: a file that is no database fails here,
    // untouched, and the next job tries again.
    try {
        schema::versionStockee(*cx);
    } catch (const ErreurBase& e) {
        throw enOuverture(e);
    }
    try {
        schema::preparer(*cx);
    } catch (const ErreurBase& e) {
        ErreurBase echec = enOuverture(e);
        // Another program's lock outlasted the wait, the disk was full, the file could not be
        // written: nothing of it stays, and the next job tries again. A damaged or foreign file,
        // or a failed upgrade, stays refused.
        if (!echec.passagere()) echecDefinitif_ = echec;
        throw echec;
    }
    // Replaced while it was being opened: the next job opens what the path names then.
    if (const auto perdu = cx->fichierPerdu()) throw *perdu;
    cx->noterReference();
    cx->oublierTablesModifiees();
    connexion_ = std::move(cx);
    if (perdu_) {
        // Opened again after a failure that passed: the interface may be told of the next one.
        perdu_ = false;
        QMetaObject::invokeMethod(base_, [base = base_] { base->perte_.reset(); }, Qt::QueuedConnection);
    }
    // Live queries that delivered the opening failure run again now that there is a database.
    bool aRelancer = false;
    for (auto& requete : vivantes_) {
        if (requete.derniereErreur) {
            requete.perimee = true;
            aRelancer = aRelancer || requete.attendue();
        }
    }
    if (aRelancer) planifierPasse();
}

bool Travailleur::verifierFichier() {
    if (!connexion_) return false;
    const std::optional<ErreurBase> perdu = connexion_->fichierPerdu();
    if (!perdu) return false;
    const ErreurBase e = enOuverture(*perdu);
    // A failed read of the volume may pass: the file is opened again, with every check of a first
    // opening, by the next job. A file cut, replaced, gone or damaged is not used again this run.
    if (!e.passagere()) echecDefinitif_ = e;
    perdu_ = true;
    connexion_.reset();
    QMetaObject::invokeMethod(base_, [base = base_, e] { base->signalerPerte(e); }, Qt::QueuedConnection);
    return true;
}

void Travailleur::executer(const BaseDeDonnees::Travail& travail) {
    std::exception_ptr erreur;
    try {
        // A file changed since the last job is not used for this one.
        verifierFichier();
        assurerOuverture();
    } catch (...) {
        erreur = std::current_exception();
    }
    travail(erreur ? nullptr : connexion_.get(), erreur);
    if (!connexion_) return;
    Tables modifiees = connexion_->tablesModifiees();
    if (connexion_->dansUneTransaction()) {
        // A job must not leave a transaction open: what it left uncommitted is dropped.
        sqlite3_exec(connexion_->poignee(), "ROLLBACK", nullptr, nullptr, nullptr);
        modifiees = 0;
    }
    if (verifierFichier()) return;
    if (connexion_->ecritParAilleurs()) {
        // Another program committed: what it changed is unknown, every query reads in full.
        LignesTouchees toutes;
        toutes.marquerTrop();
        reveiller(tables::tout, toutes);
    }
    reveiller(modifiees, connexion_->lignesTouchees());
    connexion_->oublierTablesModifiees();
}

void Travailleur::reveiller(Tables modifiees, const LignesTouchees& touchees) {
    if (modifiees == 0) return;
    bool aRelancer = false;
    QList<quint64> depasses;  // suspended subscribers whose held delivery is now out of date
    for (auto& requete : vivantes_) {
        const Tables communes = requete.lues & modifiees;
        if (!communes) continue;
        requete.perimee = true;
        if (requete.attendue())
            aRelancer = true;
        else
            depasses.append(QList<quint64>(requete.abonnes.begin(), requete.abonnes.end()));
        if (!requete.rapiecage) continue;
        requete.touchees.fusionner(touchees, communes);
        // A table changed without a row reported (should not happen): read everything again.
        for (Tables t = 1; t <= tables::frais; t <<= 1)
            if ((communes & t) && touchees.de(t).isEmpty() && !touchees.trop()) requete.touchees.marquerTrop();
    }
    if (aRelancer) planifierPasse();
    if (!depasses.isEmpty()) {
        // Shown again, they wait for the fresh result instead of rebuilding from an old one; the
        // old one is let go now.
        QMetaObject::invokeMethod(
            base_,
            [base = base_, depasses] {
                for (const quint64 id : depasses) {
                    const auto it = base->abonnes_.find(id);
                    if (it == base->abonnes_.end()) continue;
                    it->enAttente = false;
                    it->enRetard = true;
                    it->valeurEnAttente.reset();
                    it->erreurEnAttente.reset();
                }
            },
            Qt::QueuedConnection);
    }
}

void Travailleur::planifierPasse() {
    if (passePrevue_) return;
    passePrevue_ = true;
    // Behind every job already queued: a burst of writes gives one run.
    QMetaObject::invokeMethod(this, [this] { passe(); }, Qt::QueuedConnection);
}

void Travailleur::passe() {
    passePrevue_ = false;
    // The screen in front first: its deliveries reach the interface thread before the others'.
    for (const bool devant : {true, false}) {
        for (auto it = vivantes_.begin(); it != vivantes_.end(); ++it) {
            RequeteVivante& requete = it.value();
            // A query nobody shown reads stays stale until one of its screens is shown again.
            if (!requete.perimee || !requete.attendue() || requete.devant.isEmpty() == devant) continue;
            relire(requete);
        }
    }
}

void Travailleur::relire(RequeteVivante& requete) {
    requete.perimee = false;
    // The replaced result is let go only once the new one is on its way.
    const std::shared_ptr<const void> ancien = std::move(requete.dernier);
    requete.derniereErreur.reset();
    LignesTouchees touchees;
    std::swap(touchees, requete.touchees);
    try {
        assurerOuverture();
        // Patched from the previous result when the jobs touched few rows; read in full otherwise.
        if (requete.rapiecage && ancien && !touchees.trop() && !touchees.vide())
            requete.dernier = requete.rapiecage(*connexion_, ancien, touchees);
        if (!requete.dernier) requete.dernier = requete.lecture(*connexion_);
    } catch (const ErreurBase& e) {
        requete.derniereErreur = std::make_shared<const ErreurBase>(e);
    } catch (const std::exception& e) {
        requete.derniereErreur =
            std::make_shared<const ErreurBase>(ErreurBase::Genre::sqlite, QString::fromLocal8Bit(e.what()));
    }
    // What was read from a file cut or replaced meanwhile is not delivered.
    if (verifierFichier()) {
        requete.dernier.reset();
        requete.derniereErreur = std::make_shared<const ErreurBase>(*echecDefinitif_);
    }
    livrer(requete.abonnes, requete);
}

void Travailleur::livrer(const QSet<quint64>& ids, const RequeteVivante& requete) {
    if (ids.isEmpty()) return;
    QMetaObject::invokeMethod(
        base_,
        [base = base_, ids = QList<quint64>(ids.begin(), ids.end()), valeur = requete.dernier,
         erreur = requete.derniereErreur] { base->livrer(ids, valeur, erreur); },
        Qt::QueuedConnection);
}

void Travailleur::abonner(quint64 id, const QString& cle, Tables lues, BaseDeDonnees::LectureVivante lecture,
                          BaseDeDonnees::RapiecageVivant rapiecage, bool suspendu, bool devant) {
    auto it = vivantes_.find(cle);
    if (it == vivantes_.end()) {
        it = vivantes_.insert(cle, RequeteVivante{});
        it->lues = lues;
        it->lecture = std::move(lecture);
        it->rapiecage = std::move(rapiecage);
    }
    it->abonnes.insert(id);
    if (suspendu) it->suspendus.insert(id);
    if (devant) it->devant.insert(id);
    cleDe_.insert(id, cle);
    if (!it->perimee && it->dernier) {
        // Nothing it reads has changed since its last run: that result is the current one.
        livrer({id}, *it);
    } else {
        it->perimee = true;
        if (it->attendue()) planifierPasse();
    }
}

void Travailleur::desabonner(quint64 id) {
    const auto cle = cleDe_.take(id);
    auto it = vivantes_.find(cle);
    if (it == vivantes_.end()) return;
    it->abonnes.remove(id);
    it->suspendus.remove(id);
    it->devant.remove(id);
    if (it->abonnes.isEmpty()) vivantes_.erase(it);
}

void Travailleur::definirSuspensions(const QList<Etat>& etats) {
    bool aRelancer = false;
    for (const auto& [id, suspendu, devant] : etats) {
        const auto cle = cleDe_.constFind(id);
        if (cle == cleDe_.constEnd()) continue;
        auto it = vivantes_.find(*cle);
        if (it == vivantes_.end()) continue;
        if (suspendu) {
            it->suspendus.insert(id);
        } else {
            it->suspendus.remove(id);
            aRelancer = aRelancer || it->perimee;
        }
        if (devant)
            it->devant.insert(id);
        else
            it->devant.remove(id);
    }
    if (aRelancer) planifierPasse();
}

void Travailleur::fermer() {
    vivantes_.clear();
    cleDe_.clear();
    connexion_.reset();
}

// ---------------------------------------------------------------------------------------------
// Interface side

QString BaseDeDonnees::cheminParDefaut() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("suivi_patients.sqlite"));
}

BaseDeDonnees::BaseDeDonnees(QObject* parent) : BaseDeDonnees(cheminParDefaut(), parent) {}

BaseDeDonnees::BaseDeDonnees(const QString& chemin, QObject* parent) : QObject(parent), chemin_(chemin) {
    definirDossierTemporaire();
    fil_.setObjectName(QStringLiteral("base de données"));
    travailleur_ = new Travailleur(this, chemin_);
    travailleur_->moveToThread(&fil_);
    fil_.start();
}

BaseDeDonnees::~BaseDeDonnees() {
    for (auto it = abonnes_.begin(); it != abonnes_.end(); ++it) QObject::disconnect(it->surDestruction);
    abonnes_.clear();
    for (const auto& connexion : std::as_const(zonesSuspendues_)) QObject::disconnect(connexion);
    zonesSuspendues_.clear();
    // Behind every job already sent: they all complete before the connection closes.
    QMetaObject::invokeMethod(
        travailleur_,
        [t = travailleur_] {
            t->fermer();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    fil_.wait();
    delete travailleur_;
}

void BaseDeDonnees::surFichierPerdu(QObject* contexte, std::function<void(const ErreurBase&)> rappel) {
    if (perte_) {
        rappel(*perte_);
        return;
    }
    surPerte_.emplace_back(contexte, std::move(rappel));
}

void BaseDeDonnees::signalerPerte(const ErreurBase& erreur) {
    if (perte_) return;
    perte_ = erreur;
    // Kept: after a failure that passed, the file opened again may be lost once more.
    std::erase_if(surPerte_, [](const auto& abonne) { return !abonne.first; });
    const auto rappels = surPerte_;
    for (const auto& [contexte, rappel] : rappels)
        if (contexte) rappel(erreur);
}

void BaseDeDonnees::envoyer(Travail travail) {
    QMetaObject::invokeMethod(
        travailleur_, [t = travailleur_, travail = std::move(travail)] { t->executer(travail); }, Qt::QueuedConnection);
}

Abonnement BaseDeDonnees::abonner(const QString& cle, Tables lues, LectureVivante lecture,
                                  RapiecageVivant rapiecage, QObject* contexte, Livraison livraison) {
    const quint64 id = prochainAbonne_++;
    Abonne abonne;
    abonne.livraison = std::move(livraison);
    abonne.contexte = contexte;
    abonne.avecContexte = contexte != nullptr;
    if (contexte)
        abonne.surDestruction = QObject::connect(contexte, &QObject::destroyed, this, [this, id] { desabonner(id); });
    abonnes_.insert(id, std::move(abonne));
    AbonnementDiffere a{id, cle, lues, std::move(lecture), std::move(rapiecage)};
    if (regroupements_ > 0)
        differes_.push_back(std::move(a));
    else
        envoyerAbonnement(std::move(a));
    return Abonnement(this, id);
}

bool BaseDeDonnees::suspendu(const Abonne& abonne) const {
    return abonne.avecContexte && abonne.contexte && livraisonsSuspendues(abonne.contexte);
}

bool BaseDeDonnees::devant(const Abonne& abonne) const {
    return zoneDevant_ && abonne.avecContexte && sousZone(abonne.contexte, zoneDevant_);
}

void BaseDeDonnees::envoyerAbonnement(AbonnementDiffere a) {
    const auto it = abonnes_.find(a.id);
    if (it == abonnes_.end()) return;  // cancelled while it waited
    it->envoye = true;
    it->suspenduPourTravailleur = suspendu(*it);
    it->devantPourTravailleur = devant(*it);
    QMetaObject::invokeMethod(
        travailleur_,
        [t = travailleur_, a = std::move(a), s = it->suspenduPourTravailleur, d = it->devantPourTravailleur]() mutable {
            t->abonner(a.id, a.cle, a.lues, std::move(a.lecture), std::move(a.rapiecage), s, d);
        },
        Qt::QueuedConnection);
}

BaseDeDonnees::Regroupement::Regroupement(BaseDeDonnees& base) : base_(&base) {
    ++base.regroupements_;
}

BaseDeDonnees::Regroupement::~Regroupement() {
    if (base_) base_->finirRegroupement();
}

void BaseDeDonnees::finirRegroupement() {
    if (--regroupements_ > 0) return;
    std::vector<AbonnementDiffere> differes;
    std::swap(differes, differes_);
    for (AbonnementDiffere& a : differes) envoyerAbonnement(std::move(a));
}

void BaseDeDonnees::informerSuspensions() {
    QList<Travailleur::Etat> changes;
    for (auto it = abonnes_.begin(); it != abonnes_.end(); ++it) {
        if (!it->envoye) continue;
        const bool s = suspendu(*it);
        const bool d = devant(*it);
        if (s == it->suspenduPourTravailleur && d == it->devantPourTravailleur) continue;
        it->suspenduPourTravailleur = s;
        it->devantPourTravailleur = d;
        changes.append({it.key(), s, d});
    }
    if (changes.isEmpty()) return;
    QMetaObject::invokeMethod(
        travailleur_, [t = travailleur_, changes = std::move(changes)] { t->definirSuspensions(changes); },
        Qt::QueuedConnection);
}

void BaseDeDonnees::desabonner(quint64 id) {
    const auto it = abonnes_.find(id);
    if (it == abonnes_.end()) return;
    QObject::disconnect(it->surDestruction);
    abonnes_.erase(it);
    QMetaObject::invokeMethod(travailleur_, [t = travailleur_, id] { t->desabonner(id); }, Qt::QueuedConnection);
}

void BaseDeDonnees::livrer(const QList<quint64>& ids, const std::shared_ptr<const void>& valeur,
                           const std::shared_ptr<const ErreurBase>& erreur) {
    for (const quint64 id : ids) {
        // Looked up each time: a callback may cancel or add subscriptions.
        const auto it = abonnes_.find(id);
        if (it == abonnes_.end()) continue;
        if (it->avecContexte && !it->contexte) continue;
        if (it->avecContexte && livraisonsSuspendues(it->contexte)) {
            // The result it replaces is let go here: nobody shares it any more.
            it->enAttente = true;
            it->valeurEnAttente = valeur;
            it->erreurEnAttente = erreur;
            continue;
        }
        it->enRetard = false;
        const Livraison livraison = it->livraison;
        livraison(valeur, erreur);
    }
}

bool BaseDeDonnees::livraisonsEnRetard(const QObject* zone) const {
    for (const Abonne& abonne : abonnes_)
        if ((abonne.enAttente || abonne.enRetard) && sousZone(abonne.contexte, zone)) return true;
    return false;
}

bool BaseDeDonnees::livraisonsSuspendues(const QObject* contexte) const {
    if (zonesSuspendues_.isEmpty()) return false;
    for (const QObject* o = contexte; o; o = o->parent())
        if (zonesSuspendues_.contains(o)) return true;
    return false;
}

void BaseDeDonnees::suspendreLivraisons(QObject* zone, bool suspendre) {
    if (!zone) return;
    if (suspendre) {
        if (zonesSuspendues_.contains(zone)) return;
        zonesSuspendues_.insert(zone, QObject::connect(zone, &QObject::destroyed, this,
                                                       [this, zone] { zonesSuspendues_.remove(zone); }));
        if (zoneDevant_ == zone) zoneDevant_.clear();
        informerSuspensions();
        return;
    }
    // The zone resumed last is the screen in front: after a write its queries run first.
    const bool nouvelleDevant = zoneDevant_ != zone;
    zoneDevant_ = zone;
    const auto zoneIt = zonesSuspendues_.find(zone);
    if (zoneIt == zonesSuspendues_.end()) {
        if (nouvelleDevant) informerSuspensions();
        return;
    }
    QObject::disconnect(*zoneIt);
    zonesSuspendues_.erase(zoneIt);
    // The worker first: the queries left stale while the zone was hidden start at once.
    informerSuspensions();
    // The held deliveries of the zone, in order of subscription.
    QList<quint64> prets;
    for (auto it = abonnes_.cbegin(); it != abonnes_.cend(); ++it)
        if (it->enAttente && it->contexte && !livraisonsSuspendues(it->contexte)) prets.append(it.key());
    std::sort(prets.begin(), prets.end());
    for (const quint64 id : prets) {
        const auto it = abonnes_.find(id);
        if (it == abonnes_.end() || !it->enAttente) continue;
        it->enAttente = false;
        it->enRetard = false;
        const auto valeur = std::move(it->valeurEnAttente);
        const auto erreur = std::move(it->erreurEnAttente);
        it->valeurEnAttente.reset();
        it->erreurEnAttente.reset();
        const Livraison livraison = it->livraison;
        livraison(valeur, erreur);
    }
}

// ---------------------------------------------------------------------------------------------

Abonnement::Abonnement(Abonnement&& autre) noexcept : base_(std::move(autre.base_)), id_(autre.id_) {
    autre.base_.clear();
    autre.id_ = 0;
}

Abonnement& Abonnement::operator=(Abonnement&& autre) noexcept {
    if (this != &autre) {
        annuler();
        base_ = std::move(autre.base_);
        id_ = autre.id_;
        autre.base_.clear();
        autre.id_ = 0;
    }
    return *this;
}

Abonnement::~Abonnement() {
    annuler();
}

void Abonnement::annuler() {
    if (base_ && id_ != 0) base_->desabonner(id_);
    base_.clear();
    id_ = 0;
}

bool Abonnement::actif() const {
    return base_ && id_ != 0 && base_->abonnes_.contains(id_);
}
