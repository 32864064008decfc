// The small user-interface engine: the view that fills the window, the loading of App, quit
// requests and the named channels to native services.
#pragma once

#include "interface_moteur.h"

#include <QHash>
#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace moteur {

// What serves a channel: receives the method, its arguments and the answer to call (once).
using Service = std::function<void(const QString& methode, const QVariant& arguments, Reponse reponse)>;

class Moteur : public QObject, public InterfaceMoteur {
    Q_OBJECT
public:
    explicit Moteur(QObject* parent = nullptr);
    ~Moteur() override;

    // The widget the host puts in its window; the application's root goes inside.
    QWidget* vue() const { return vue_; }

    void enregistrerService(const QString& nom, Service service);

    // Loads App from `chemin` (absolute), checks its identity and runs its entry point.
    // Answers an empty text on success, else what went wrong.
    QString chargerApplication(const QString& chemin);
    static QString cheminApplicationParDefaut();

    // A quit request from the platform (close button, last window closed).
    void demanderSortie();
    bool sortieEnAttente() const { return sortieEnAttente_; }
    // True once the application has answered exit: from then on the window lets itself be closed,
    // since Qt's quit() first asks every window to close and drops the quit if one refuses.
    bool sortieAccordee() const { return sortieAccordee_; }
    // What "exit" does; QCoreApplication::quit by default, replaced in tests.
    void definirActionSortie(std::function<void()> action) { actionSortie_ = std::move(action); }

    // InterfaceMoteur
    void definirRacine(QWidget* racine) override;
    void definirGestionnaireSortie(GestionnaireSortie gestionnaire) override;
    Canal& canal(const QString& nom) override;

private:
    class CanalNomme;
    void sortir();
    QPointer<QWidget> vue_;
    QPointer<QWidget> racine_;
    QHash<QString, Service> services_;
    QHash<QString, std::shared_ptr<CanalNomme>> canaux_;
    GestionnaireSortie gestionnaireSortie_;
    std::function<void()> actionSortie_;
    bool sortieEnAttente_ = false;
    bool sortieAccordee_ = false;
    quint64 generationSortie_ = 0;
    std::unique_ptr<QLibrary> bibliotheque_;
};

}  // namespace moteur
