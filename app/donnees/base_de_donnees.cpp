/*
 * Runs the interface thread's half of the database: it queues jobs to a worker living on its own
 * thread and hands results back to subscribers. Jobs, subscriptions, cancellations and suspension
 * changes all go through queued calls on that one worker, so they take effect there in the order
 * they were sent. Callbacks stay on this side in abonnes_; the worker gets an id with the read
 * functions, and livrer turns ids back into callbacks. Each entry also remembers the suspended and
 * in-front flags last sent to the worker, so that only differences are sent again.
 */
#include "donnees/base_de_donnees.h"

#include "donnees/travailleur.h"

#include <sqlite3.h>

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <mutex>

namespace {

// SQLite's folder for temporary files, set once per process before the first connection.
void definirDossierTemporaire() {
    static std::once_flag fait;
    std::call_once(fait, [] {
        const QByteArray dossier = QDir::toNativeSeparators(QDir::tempPath()).toUtf8();
        // SQLite requires this global to hold memory from its own allocator, since it may free it;
        // hence sqlite3_mprintf rather than a pointer into the QByteArray.
        sqlite3_temp_directory = sqlite3_mprintf("%s", dossier.constData());
    });
}

// Whether `objet` is `zone` or lies under it.
bool sousZone(const QObject* objet, const QObject* zone) {
    // Climbs the QObject parents from the object itself, so a zone counts as under itself; a null
    // object gives false.
    for (const QObject* o = objet; o; o = o->parent())
        if (o == zone) return true;
    return false;
}

}  // namespace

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
    // Functors queued on a QObject run in the thread it lives in, so this move is what takes the
    // jobs off the interface thread.
    travailleur_->moveToThread(&fil_);
    fil_.start();
}

BaseDeDonnees::~BaseDeDonnees() {
    // Cut by hand because the QObject base would drop these connections only after the members
    // were destroyed, and their slots use abonnes_.
    for (auto it = abonnes_.begin(); it != abonnes_.end(); ++it) QObject::disconnect(it->surDestruction);
    abonnes_.clear();
    for (const auto& connexion : std::as_const(zonesSuspendues_)) QObject::disconnect(connexion);
    zonesSuspendues_.clear();
    // Behind every job already sent: they all complete before the connection closes.
    QMetaObject::invokeMethod(
        travailleur_,
        [t = travailleur_] {
            // Runs on the worker thread, so the connection closes where it was used; quit() then
            // ends that thread's event loop.
            t->fermer();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Blocks the caller until the queued jobs are done. The worker is deleted only after that,
    // when its thread can no longer be running it.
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
    // One loss may be reported by several jobs; while perte_ is set, the callbacks are not told
    // again.
    if (perte_) return;
    perte_ = erreur;
    // Kept: after a failure that passed, the file opened again may be lost once more.
    std::erase_if(surPerte_, [](const auto& abonne) { return !abonne.first; });
    // Iterates over a copy, so a callback may change the list. Each context is tested just before
    // its call, as an earlier callback may have destroyed it.
    const auto rappels = surPerte_;
    for (const auto& [contexte, rappel] : rappels)
        if (contexte) rappel(erreur);
}

void BaseDeDonnees::exigerFichierExistant(bool exiger) {
    QMetaObject::invokeMethod(travailleur_, [t = travailleur_, exiger] { t->permettreCreation(!exiger); }, Qt::QueuedConnection);
}

// Travail is a std::function, which must be copyable; that is why poster keeps its move-only
// QPromise behind a shared_ptr.
void BaseDeDonnees::envoyer(Travail travail) {
    QMetaObject::invokeMethod(
        travailleur_, [t = travailleur_, travail = std::move(travail)] { t->executer(travail); }, Qt::QueuedConnection);
}

Abonnement BaseDeDonnees::abonner(const QString& cle, Tables lues, LectureVivante lecture,
                                  RapiecageVivant rapiecage, QObject* contexte, Livraison livraison) {
    // Ids start at 1 and only grow: 0 can mean "no subscription" in Abonnement, and sorting ids
    // gives the order of subscription.
    const quint64 id = prochainAbonne_++;
    Abonne abonne;
    abonne.livraison = std::move(livraison);
    abonne.contexte = contexte;
    // The QPointer is null both for a subscriber without context and for one whose context has
    // died; this flag tells them apart.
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

// A subscriber without a context belongs to no zone, so it is never suspended.
bool BaseDeDonnees::suspendu(const Abonne& abonne) const {
    return abonne.avecContexte && abonne.contexte && livraisonsSuspendues(abonne.contexte);
}

bool BaseDeDonnees::devant(const Abonne& abonne) const {
    return zoneDevant_ && abonne.avecContexte && sousZone(abonne.contexte, zoneDevant_);
}

void BaseDeDonnees::envoyerAbonnement(AbonnementDiffere a) {
    const auto it = abonnes_.find(a.id);
    if (it == abonnes_.end()) return;  // cancelled while it waited
    // What is noted here travels in the same message as the subscription; informerSuspensions
    // later compares against it.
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
    // Groups nest: with two alive, the first to go takes the count from 2 to 1 and sends nothing.
    if (--regroupements_ > 0) return;
    std::vector<AbonnementDiffere> differes;
    std::swap(differes, differes_);
    for (AbonnementDiffere& a : differes) envoyerAbonnement(std::move(a));
}

void BaseDeDonnees::informerSuspensions() {
    QList<Travailleur::Etat> changes;
    for (auto it = abonnes_.begin(); it != abonnes_.end(); ++it) {
        // A subscription still deferred gets its flags when envoyerAbonnement sends it.
        if (!it->envoye) continue;
        const bool s = suspendu(*it);
        const bool d = devant(*it);
        // When screen B is resumed in front of a shown screen A, B's subscribers go from suspended
        // to in front and A's lose the front flag; those of a third, still hidden screen are not
        // sent.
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

// Subscribers listed in `ids` share the one result. With a null `valeur`, `erreur` is what the
// callback receives.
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
        // Copied because the callback may cancel its own subscription, which would destroy the
        // std::function while it runs.
        const Livraison livraison = it->livraison;
        livraison(valeur, erreur);
    }
}

bool BaseDeDonnees::livraisonsEnRetard(const QObject* zone) const {
    for (const Abonne& abonne : abonnes_)
        if ((abonne.enAttente || abonne.enRetard) && sousZone(abonne.contexte, zone)) return true;
    return false;
}

// One suspended ancestor is enough, so an object in nested zones is released only when none of
// them is suspended.
bool BaseDeDonnees::livraisonsSuspendues(const QObject* contexte) const {
    if (zonesSuspendues_.isEmpty()) return false;
    for (const QObject* o = contexte; o; o = o->parent())
        if (zonesSuspendues_.contains(o)) return true;
    return false;
}

void BaseDeDonnees::suspendreLivraisons(QObject* zone, bool suspendre) {
    if (!zone) return;
    if (suspendre) {
        // Suspensions are not counted: two in a row are undone by one resume.
        if (zonesSuspendues_.contains(zone)) return;
        // The key is a bare address; removing it on destruction keeps a later object allocated
        // there from being taken for a suspended zone.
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
        // Resuming a zone that was not suspended still brings it to the front, which changes the
        // order of the queries.
        if (nouvelleDevant) informerSuspensions();
        return;
    }
    QObject::disconnect(*zoneIt);
    // Erased before the worker is told, since suspendu() reads this table.
    zonesSuspendues_.erase(zoneIt);
    // The worker first: the queries left stale while the zone was hidden start at once.
    informerSuspensions();
    // The held deliveries of the zone, in order of subscription.
    QList<quint64> prets;
    for (auto it = abonnes_.cbegin(); it != abonnes_.cend(); ++it)
        if (it->enAttente && it->contexte && !livraisonsSuspendues(it->contexte)) prets.append(it.key());
    // QHash iterates in no defined order, hence the sort.
    std::sort(prets.begin(), prets.end());
    for (const quint64 id : prets) {
        // Looked up again because an earlier callback may have cancelled this subscription, or
        // delivered its held result by resuming a zone itself.
        const auto it = abonnes_.find(id);
        if (it == abonnes_.end() || !it->enAttente) continue;
        // Cleared before the callback, so a nested resume does not deliver the same result twice.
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
    // The source ends up empty, so its destructor does not cancel the subscription that has moved
    // here.
    autre.base_.clear();
    autre.id_ = 0;
}

Abonnement& Abonnement::operator=(Abonnement&& autre) noexcept {
    if (this != &autre) {
        // When a screen assigns a new subscription over an old one, the new one is already
        // registered by the time the old is cancelled here.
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
    // The QPointer is null once the base is gone, so an Abonnement may outlive it. Clearing both
    // fields makes a second call do nothing.
    if (base_ && id_ != 0) base_->desabonner(id_);
    base_.clear();
    id_ = 0;
}

bool Abonnement::actif() const {
    // Asks the table as well, because the destruction of the context removes the entry without
    // touching this handle.
    return base_ && id_ != 0 && base_->abonnes_.contains(id_);
}
