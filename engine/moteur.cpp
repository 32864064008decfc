#include "moteur.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QVBoxLayout>

namespace moteur {

class Moteur::CanalNomme : public Canal {
public:
    CanalNomme(Moteur* moteur, QString nom) : moteur_(moteur), nom_(std::move(nom)) {}

    void invoquer(const QString& methode, const QVariant& arguments, Reponse reponse) override {
        QPointer<Moteur> moteur = moteur_;
        const QString nom = nom_;
        // The service runs on the next turn of the event loop and its answer is delivered on a
        // later turn again, so a caller never sees its answer inside its own call.
        QMetaObject::invokeMethod(
            moteur_,
            [moteur, nom, methode, arguments, reponse = std::move(reponse)]() mutable {
                if (!moteur) return;
                auto livrer = [moteur, reponse = std::move(reponse)](const QVariant& resultat) mutable {
                    if (!reponse) return;
                    auto une = std::move(reponse);
                    reponse = nullptr;
                    QMetaObject::invokeMethod(
                        moteur ? static_cast<QObject*>(moteur) : QCoreApplication::instance(),
                        [une = std::move(une), resultat]() { une(resultat); }, Qt::QueuedConnection);
                };
                auto it = moteur->services_.constFind(nom);
                if (it == moteur->services_.constEnd()) {
                    livrer(QVariant());
                    return;
                }
                (*it)(methode, arguments, std::move(livrer));
            },
            Qt::QueuedConnection);
    }

private:
    Moteur* moteur_;
    QString nom_;
};

Moteur::Moteur(QObject* parent) : QObject(parent), vue_(new QWidget) {
    auto* disposition = new QVBoxLayout(vue_);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    actionSortie_ = [] { QCoreApplication::quit(); };
}

Moteur::~Moteur() {
    // The view belongs to the window once the host has placed it; delete it only if it has not.
    if (vue_ && !vue_->parent()) delete vue_.data();
    // App is never unloaded: its widgets and static objects may outlive the engine object.
    if (bibliotheque_) bibliotheque_->setLoadHints(QLibrary::PreventUnloadHint);
}

void Moteur::enregistrerService(const QString& nom, Service service) { services_.insert(nom, std::move(service)); }

QString Moteur::cheminApplicationParDefaut() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libApp.so"));
}

QString Moteur::chargerApplication(const QString& chemin) {
    const QFileInfo info(chemin);
    if (!info.isAbsolute()) return QStringLiteral("the application library path must be absolute: %1").arg(chemin);
    if (!info.isFile()) return QStringLiteral("the application library is missing: %1").arg(chemin);
    // An absolute file name: the loader never searches the current folder or a library path.
    auto bibliotheque = std::make_unique<QLibrary>(info.absoluteFilePath());
    bibliotheque->setLoadHints(QLibrary::PreventUnloadHint);
    if (!bibliotheque->load()) return bibliotheque->errorString();
    auto identite = reinterpret_cast<FonctionIdentiteApp>(bibliotheque->resolve(SORELVIN_APP_IDENTITE));
    if (!identite || QByteArray(identite()) != SORELVIN_APP_IDENTITE_ATTENDUE)
        return QStringLiteral("%1 is not the Sorelvin application library").arg(chemin);
    auto entree = reinterpret_cast<FonctionEntreeApp>(bibliotheque->resolve(SORELVIN_APP_ENTREE));
    if (!entree) return QStringLiteral("%1 has no entry point").arg(chemin);
    bibliotheque_ = std::move(bibliotheque);
    const int code = entree(this);
    if (code != 0) return QStringLiteral("the application entry point failed (%1)").arg(code);
    return {};
}

void Moteur::demanderSortie() {
    // Requests that arrive while one is unanswered are merged into it.
    if (sortieEnAttente_) return;
    if (!gestionnaireSortie_) {
        sortir();
        return;
    }
    sortieEnAttente_ = true;
    const quint64 generation = ++generationSortie_;
    QPointer<Moteur> moi = this;
    gestionnaireSortie_([moi, generation](bool sortir) {
        if (!moi || !moi->sortieEnAttente_ || moi->generationSortie_ != generation) return;
        moi->sortieEnAttente_ = false;
        if (sortir) moi->sortir();
    });
}

void Moteur::sortir() {
    sortieAccordee_ = true;
    if (actionSortie_) actionSortie_();
}

void Moteur::definirRacine(QWidget* racine) {
    if (racine_ == racine) return;
    if (racine_) {
        vue_->layout()->removeWidget(racine_);
        racine_->deleteLater();
    }
    racine_ = racine;
    if (racine) {
        racine->setParent(vue_);
        vue_->layout()->addWidget(racine);
        racine->show();
    }
}

void Moteur::definirGestionnaireSortie(GestionnaireSortie gestionnaire) { gestionnaireSortie_ = std::move(gestionnaire); }

Canal& Moteur::canal(const QString& nom) {
    auto& canal = canaux_[nom];
    if (!canal) canal = std::make_shared<CanalNomme>(this, nom);
    return *canal;
}

}  // namespace moteur
