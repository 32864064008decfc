#include "donnees/travailleur.h"

#include "donnees/schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

ErreurBase Travailleur::enOuverture(const ErreurBase& e) const {
    return ErreurBase(ErreurBase::Genre::ouverture, e.message(), e.codeSqlite(), chemin_).avecCause(e.cause());
}

Travailleur::Travailleur(BaseDeDonnees* base, QString chemin) : base_(base), chemin_(std::move(chemin)) {}

void Travailleur::assurerOuverture() {
    if (connexion_) return;
    const QFileInfo fichier(chemin_);
    // A file gone from its path stays refused while nothing is there: opening would start an empty
    // practice in its place. Once a file is back, it is opened as at start-up, with every check.
    if (echecDefinitif_ && !(echecDefinitif_->cause() == ErreurBase::Cause::fichierDisparu && fichier.exists()))
        throw *echecDefinitif_;
    echecDefinitif_.reset();
    // A practice opened here before is gone: named, not replaced by an empty one, until the user
    // asks for a new practice. SQLite is not asked to create the file meanwhile.
    const auto absent = [this] {
        return ErreurBase(ErreurBase::Genre::ouverture,
                          QStringLiteral("Le fichier du cabinet n'est plus à son emplacement."), SQLITE_CANTOPEN, chemin_)
            .avecCause(ErreurBase::Cause::fichierDisparu);
    };
    if (!creationPermise_ && !fichier.exists()) throw absent();
    if (creationPermise_ && !QDir().mkpath(fichier.absolutePath()))
        throw ErreurBase(ErreurBase::Genre::ouverture, QStringLiteral("Impossible de créer le dossier %1").arg(fichier.absolutePath()),
                         0, chemin_);
    std::unique_ptr<Connexion> cx;
    try {
        cx = Connexion::ouvrir(chemin_, creationPermise_);
    } catch (const ErreurBase&) {
        if (!creationPermise_ && !QFileInfo::exists(chemin_)) throw absent();
        throw;
    }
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
    // Another file, or the same after a failure: the next pass takes its fingerprints.
    empreintes_.oublier();
    propres_.vider();
    ecritAilleurs_ = false;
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
    if (aRelancer) planifierRelecture();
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
        connexion_->garderSonMode();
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
    constaterEcrituresAilleurs();
    if (!connexion_) return;
    if (modifiees) propres_.fusionner(connexion_->lignesTouchees(), modifiees);
    reveiller(modifiees, connexion_->lignesTouchees());
    connexion_->oublierTablesModifiees();
}

void Travailleur::constaterEcrituresAilleurs() {
    if (verifierFichier() || !connexion_ || !connexion_->ecritParAilleurs()) return;
    ecritAilleurs_ = true;
    planifierRelecture();
}

void Travailleur::rapprocherEmpreintes() {
    if (!connexion_) return;
    // The flag, or a commit since, as this transaction sees the file.
    const bool depuis = connexion_->ecritParAilleurs();
    if (!std::exchange(ecritAilleurs_, false) && !depuis) return;
    std::optional<EmpreintesLignes::Differences> d = empreintes_.comparer(connexion_->poignee());
    if (!d) {
        LignesTouchees inconnues;
        inconnues.marquerTrop();
        propres_.vider();
        reveiller(tables::tout, inconnues);
        return;
    }
    for (Tables t = 1; t <= tables::frais; t <<= 1)
        if (!propres_.de(t).isEmpty()) d->tables |= t;
    if (propres_.trop()) d->tables = tables::tout;
    d->lignes.fusionner(propres_, tables::tout);
    propres_.vider();
    reveiller(d->tables, d->lignes);
}

void Travailleur::veiller() {
    // Idle and open only: a job runs the same look when it ends, and a file that could not be
    // opened is tried again by the next job, not from here.
    if (!connexion_ || vivantes_.isEmpty() || connexion_->dansUneTransaction()) return;
    constaterEcrituresAilleurs();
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
    if (aRelancer) planifierRelecture();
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

void Travailleur::planifierRelecture() {
    if (relecturePrevue_) return;
    relecturePrevue_ = true;
    // Behind every job already queued: a burst of writes gives one run.
    QMetaObject::invokeMethod(this, [this] { relirePerimees(); }, Qt::QueuedConnection);
}

// A read transaction of the fingerprints' own: no writer commits while they are read. The reads
// of the live queries keep a transaction each, so that SQLite checks the file again before each
// (one transaction over all of them kept pages of a file that another program then copied over).
bool Travailleur::commencerLecture(Connexion* cx) {
    if (!cx || cx->dansUneTransaction()) return false;
    sqlite3_exec(cx->poignee(), "BEGIN", nullptr, nullptr, nullptr);
    // The first read takes the file's shared lock; a failure leaves each read to say why.
    if (sqlite3_exec(cx->poignee(), "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(cx->poignee(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void Travailleur::relirePerimees() {
    Connexion* const cx = connexion_.get();
    if (!vivantes_.isEmpty() && commencerLecture(cx)) {
        rapprocherEmpreintes();  // its wake-ups are this pass's
        if (cx->dansUneTransaction()) sqlite3_exec(cx->poignee(), "COMMIT", nullptr, nullptr, nullptr);
    }
    relecturePrevue_ = false;
    // The screen in front first: its deliveries reach the interface thread before the others'.
    for (const bool devant : {true, false}) {
        for (auto it = vivantes_.begin(); it != vivantes_.end(); ++it) {
            RequeteVivante& requete = it.value();
            // A query nobody shown reads stays stale until one of its screens is shown again.
            if (!requete.perimee || !requete.attendue() || requete.devant.isEmpty() == devant) continue;
            relire(requete);
        }
    }
    // The connection may have gone with a file found lost on the way.
    if (!cx || connexion_.get() != cx || !(!empreintes_.valides() || propres_.trop()) || !commencerLecture(cx)) return;
    // Nothing of another program since the live results were read: the fingerprints taken now,
    // after this pass's deliveries, hold what the results hold. Past what a patch takes, the
    // program's own rows are forgotten for fresh ones. A commit since is compared at the next pass.
    if (cx->ecritParAilleurs()) {
        ecritAilleurs_ = true;
        planifierRelecture();
    } else if (!ecritAilleurs_ && empreintes_.prendre(cx->poignee())) {
        propres_.vider();
    }
    if (cx->dansUneTransaction()) sqlite3_exec(cx->poignee(), "COMMIT", nullptr, nullptr, nullptr);
}

void Travailleur::terminerLecture(Connexion* cx) {
    if (!cx || !cx->dansUneTransaction()) return;
    if (sqlite3_exec(cx->poignee(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(cx->poignee(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Travailleur::relire(RequeteVivante& requete) {
    requete.perimee = false;
    // The replaced result is let go only once the new one is on its way.
    const std::shared_ptr<const void> ancien = std::move(requete.dernier);
    requete.derniereErreur.reset();
    if (avantLecture) avantLecture();
    Connexion* lue = nullptr;
    try {
        assurerOuverture();
        lue = connexion_.get();
        // A read transaction of its own, in which the file is as the fingerprints hold it: a commit
        // of another program since they were compared is compared first, in it. Read outside, a
        // row changed after the comparison and put back before the next one would stay on screen
        // with a value the file no longer holds.
        if (commencerLecture(lue) && lue->ecritParAilleurs()) {
            ecritAilleurs_ = true;
            rapprocherEmpreintes();  // may wake this query with more rows
            requete.perimee = false;
        }
        LignesTouchees touchees;
        std::swap(touchees, requete.touchees);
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
    if (lue == connexion_.get()) terminerLecture(lue);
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
    if (!veille_) {
        veille_ = new QTimer(this);
        veille_->setInterval(intervalleVeilleMs);
        QObject::connect(veille_, &QTimer::timeout, this, [this] { veiller(); });
        veille_->start();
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
        if (it->attendue()) planifierRelecture();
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
    if (aRelancer) planifierRelecture();
}

void Travailleur::fermer() {
    delete veille_;
    veille_ = nullptr;
    vivantes_.clear();
    cleDe_.clear();
    connexion_.reset();
}
