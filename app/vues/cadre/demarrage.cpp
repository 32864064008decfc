#include "vues/cadre/demarrage.h"

#include "config.h"
#include "donnees/base_de_donnees.h"
#include "interface_moteur.h"
#include "l10n/langue.h"
#include "modeles/outils.h"
#include "services/reglages.h"
#include "vues/cadre/application.h"
#include "vues/cadre/cycle_application.h"
#include "vues/cadre/page_erreur.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QLocale>
#include <QPointer>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <memory>

OverridesCapture interpreterCapture(const QByteArray& contenu) {
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = decodeur.decode(contenu);
    if (decodeur.hasError()) return {};
    const QStringList lignes = rogner(texte).split(u'\n');
    OverridesCapture o;
    if (const QString l = rogner(lignes.value(0)); !l.isEmpty()) o.langue = l;
    if (lignes.size() >= 2)
        if (const QString s = rogner(lignes.at(1)); !s.isEmpty()) o.sectionDepart = s;
    if (lignes.size() >= 3) {
        bool ok = false;
        const qint64 n = rogner(lignes.at(2)).toLongLong(&ok);
        if (ok && n > 0) o.objectif = n;
    }
    return o;
}

QString cheminCapture() {
    if (!qEnvironmentVariableIsSet("HOME")) return {};
    return qEnvironmentVariable("HOME") + QStringLiteral("/.sorelvin_capture");
}

OverridesCapture lireCapture() {
    const QString chemin = cheminCapture();
    if (chemin.isEmpty() || !QFile::exists(chemin)) return {};
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) return {};
    const QByteArray contenu = fichier.readAll();
    if (fichier.error() != QFileDevice::NoError) return {};
    return interpreterCapture(contenu);
}

namespace {

void preparerApparence() {
    static bool fait = false;
    if (fait || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    fait = true;
    appliquerTheme(*qApp);
}

// What the window shows while the file is opened and checked: that takes a while on a large file.
QWidget* pageAttente() {
    auto* attente = new QWidget;
    (new QVBoxLayout(attente))->addWidget(new IndicateurProgression(attente), 0, Qt::AlignCenter);
    return attente;
}

// The steps that wait, one after the other; the object goes away with the database object. It
// stays after the application is shown: a file found lost later replaces it with the error page.
class Sequence : public QObject {
public:
    Sequence(moteur::InterfaceMoteur& moteur, OptionsDemarrage options, BaseDeDonnees* base)
        : QObject(base), moteur_(moteur), options_(std::move(options)), base_(base) {
        QPointer<Sequence> moi = this;
        base_->surFichierPerdu(this, [moi](const ErreurBase& e) {
            if (moi) moi->echecBase(e);
        });
    }

    void chargerReglages() {
        QPointer<Sequence> moi = this;
        reglages().charger([moi](bool lu) {
            if (!moi) return;
            if (!lu) {
                moi->echec(PageErreurDemarrage::Cause::reglages, {}, {}, 0);
                return;
            }
            moi->appliquerCapture();
        });
    }

private:
    void appliquerCapture() {
        const OverridesCapture capture = lireCapture();
        if (capture.objectif) reglages().definirObjectifPourCetteSession(*capture.objectif);
        if (capture.langue) reglages().definirLanguePourCetteSession(*capture.langue);
        sectionDepart_ = capture.sectionDepart;
        code_ = l10n::langueEffective(reglages().langue());
        // A practice opened here before and gone now is named, never replaced by an empty one;
        // the first start creates the file at once.
        if (reglages().dernierCabinet() == base_->chemin()) base_->exigerFichierExistant(true);
        semerActes();
    }

    // Only the answers of the current try count: those of a try given up come late.
    template <typename Futur>
    void surEchec(Futur&& futur) {
        QPointer<Sequence> moi = this;
        const int essai = essai_;
        std::forward<Futur>(futur)
            .onFailed(this, [moi, essai](const ErreurBase& e) {
                if (moi && moi->essai_ == essai) moi->echecBase(e);
            })
            .onFailed(this, [moi, essai] {
                if (moi && moi->essai_ == essai)
                    moi->echec(PageErreurDemarrage::Cause::base, moi->base_->chemin(), {}, 0, ErreurBase::Cause::autre);
            });
    }

    void semerActes() {
        // Both jobs at once: the worker runs them in this order, opening the file first. The
        // application is built meanwhile, its queries queued behind them, and shown once both
        // have answered.
        jobsEnCours_ = 0;
        attendreJob(base_->semerActesSiVide(code_));
        if (!sectionDepart_) attendreJob(base_->resynchroniserActesParDefaut(code_));
        application_.reset(new ApplicationSuiviPatients(*base_, sectionDepart_, options_.exportSauvegarde));
        // A job already finished when its continuation was attached answers at once, before the
        // application existed: a failure has shown the page, a success is shown now.
        if (echoue_) application_.reset();
        else if (jobsEnCours_ == 0) afficher();
    }

    template <typename T>
    void attendreJob(QFuture<T> futur) {
        ++jobsEnCours_;
        const auto fini = [this, essai = essai_] {
            if (essai == essai_ && --jobsEnCours_ == 0 && application_) afficher();
        };
        if constexpr (std::is_void_v<T>)
            surEchec(futur.then(this, fini));
        else
            surEchec(futur.then(this, [fini](T) { fini(); }));
    }

    void afficher() {
        affiche_ = true;
        reglages().definirDernierCabinet(base_->chemin());
        moteur_.definirRacine(application_.release());
    }

    // The database's error, on the file it names (the practice's when it names none).
    void echecBase(const ErreurBase& e) {
        echec(PageErreurDemarrage::Cause::base, e.chemin().isEmpty() ? base_->chemin() : e.chemin(), e.message(),
              e.codeSqlite(), e.cause());
    }

    void echec(PageErreurDemarrage::Cause cause, const QString& chemin, const QString& message, int codeSqlite,
               ErreurBase::Cause causeFichier = ErreurBase::Cause::autre) {
        if (echoue_) return;  // the second job's failure after the first's
        echoue_ = true;
        application_.reset();
        catalogueActif().appliquer(reglages().langue());
        // A try that fails again for the same cause leaves the page as it is and says so there.
        if (page_ && page_->essaiEnCours() && page_->causeFichier() == causeFichier) {
            page_->finEssai(texteEncore(causeFichier));
            return;
        }
        // A cause that may pass (a lock, an input/output error, the file gone): opened again on request.
        std::function<void(QWidget*)> reessayer;
        if (cause == PageErreurDemarrage::Cause::base && PageErreurDemarrage::passagere(causeFichier, codeSqlite, chemin)) {
            QPointer<Sequence> moi = this;
            reessayer = [moi](QWidget*) {
                if (moi) moi->reessayer();
            };
        }
        const bool offrirNouveau = reessayer && !affiche_ && causeFichier == ErreurBase::Cause::fichierDisparu;
        page_ = new PageErreurDemarrage(cause, chemin, message, codeSqlite, causeFichier, options_.quitter,
                                        std::move(reessayer));
        if (offrirNouveau) {
            QPointer<Sequence> moi = this;
            page_->proposerNouveauCabinet([moi](QWidget*) {
                if (moi) moi->nouveauCabinet();
            });
        }
        moteur_.definirRacine(page_);
    }

    static QString texteEncore(ErreurBase::Cause cause) {
        const AppLocalizations& l = catalogueActif().catalogue();
        switch (cause) {
        case ErreurBase::Cause::fichierOccupe: return l.reessaiToujoursOccupe();
        case ErreurBase::Cause::fichierDisparu: return l.reessaiToujoursAbsent();
        default: return l.reessaiToujoursImpossible();
        }
    }

    void reessayer() {
        if (!echoue_) return;
        // Opening a path where nothing is would start an empty practice in place of the one that
        // went: the try waits until a file is back.
        if (page_ && page_->causeFichier() == ErreurBase::Cause::fichierDisparu && !QFileInfo::exists(base_->chemin())) {
            QPointer<PageErreurDemarrage> page = page_;
            // Later, as every other try ends: the ring is seen to turn, and the answer comes after.
            QMetaObject::invokeMethod(
                this, [page] { if (page) page->finEssai(texteEncore(ErreurBase::Cause::fichierDisparu)); },
                Qt::QueuedConnection);
            return;
        }
        relancer();
    }

    // Asked for in so many words: an empty practice is created where the old one was.
    void nouveauCabinet() {
        if (!echoue_) return;
        base_->exigerFichierExistant(false);
        relancer();
    }

    void relancer() {
        echoue_ = false;
        ++essai_;
        // The page stays, its button turning, until the jobs answer: the application, or the page
        // again with what the try found.
        semerActes();
    }

    moteur::InterfaceMoteur& moteur_;
    OptionsDemarrage options_;
    BaseDeDonnees* base_;
    std::optional<QString> sectionDepart_;
    QString code_;
    std::unique_ptr<ApplicationSuiviPatients> application_;  // built, not yet shown
    QPointer<PageErreurDemarrage> page_;  // the error page shown, while it is
    int jobsEnCours_ = 0;
    int essai_ = 0;
    bool echoue_ = false;
    bool affiche_ = false;  // the application was shown once
};

}  // namespace

void demarrer(moteur::InterfaceMoteur& moteur, OptionsDemarrage options) {
    // 1. The engine's services are reachable before the first screen; quit requests go to the
    // root window's listener once it exists (exit at once until then).
    definirMoteurApplication(&moteur);
    appliquerModeV2DepuisEnvironnement();
    reglages().definirMoteur(&moteur);
    EcouteurCycle::brancher(moteur);
    preparerApparence();
    // The window shows a progress indicator until the application is shown.
    moteur.definirRacine(pageAttente());

    // 2. The one database object; nothing is opened before its first statement.
    QObject* proprietaire = options.proprietaireBase;
    auto* base = options.cheminBase ? new BaseDeDonnees(*options.cheminBase, proprietaire)
                                    : new BaseDeDonnees(proprietaire);
    if (!proprietaire) {
        // It lasts until the event loop has ended: the worker finishes its jobs and closes the
        // file then, while the application object can still run the worker's last turn.
        QPointer<BaseDeDonnees> garde = base;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
                         [garde] { delete garde.data(); });
    }

    // 3 to 9, each step waiting for the one before.
    (new Sequence(moteur, std::move(options), base))->chargerReglages();
}
