// The advice section: for the last 1, 3 or 12 months, a synthesis paragraph, the advice lines
// grouped by category and one trend card per indicator, all written by the advice generators from
// every quote. It only presents; it writes nothing. "Now" and the window are taken when the
// screen builds (creation, a window change, a language change); a delivery alone reuses them.
// New content of the same shape (the same cards, lines, tones and marks) keeps the cards in place
// and changes only the texts that changed: most saves change no advice at all.
#pragma once

#include "donnees/base_de_donnees.h"
#include "vues/kit/calcul_arriere_plan.h"
#include "vues/conseils/conseils_calculs.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class CadreEcranListe;
class EchecLecture;
class QLabel;
class QPushButton;
class QVBoxLayout;

class VueConseils : public QWidget {
    Q_OBJECT
public:
    explicit VueConseils(BaseDeDonnees& base, QWidget* parent = nullptr);

    // Tests: the clock that gives "now" (the current time by default).
    void definirHorloge(std::function<QDateTime()> horloge);
    void choisirFenetre(FenetreAnalyse fenetre);
    FenetreAnalyse fenetre() const { return fenetre_; }

    // Tests, screenshots and benchmarks.
    CadreEcranListe* cadre() const { return cadre_; }
    QWidget* corps() const { return corps_; }
    QPushButton* puce(FenetreAnalyse f) const { return puces_[std::size_t(f)]; }
    const ContenuConseils& contenu() const { return contenu_; }
    // Generates and lays out the last delivery now (what a window, clock or language change does;
    // a delivery generates it off the interface thread, calculEnCours until it is laid out).
    void reconstruire();
    bool calculEnCours() const { return calcul_->enCours(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void construire();  // takes "now" and the window again, then rebuilds
    void calculer();
    void generer(bool enArrierePlan);
    void montrer(ContenuConseils contenu);
    void retraduire();
    void actualiserPuces();
    QWidget* creerCorps();
    // The texts shown, in the order the body lays them out, and the body's shape without them.
    static QStringList textesDe(const ContenuConseils& c);
    static QString formeDe(const ContenuConseils& c);
    // The labels of textesDe's texts in the body in place; a phrase keeps its line spacing.
    struct TexteEnPlace {
        QLabel* label;
        std::optional<double> interligne;  // a generated sentence; none: a plain text
    };
    QList<TexteEnPlace> textesEnPlace_;
    QString langueCorps_;  // of the body's fixed texts

    BaseDeDonnees& base_;
    std::function<QDateTime()> horloge_;
    FenetreAnalyse fenetre_ = FenetreAnalyse::douzeMois;
    QDateTime maintenant_;
    std::optional<ListePartagee<LigneDevis>> livraison_;
    bool aJour_ = false;
    ContenuConseils contenu_;
    CadreEcranListe* cadre_;
    QVBoxLayout* colonne_;
    QWidget* bandeau_;
    QWidget* ligneFenetres_;
    std::array<QPushButton*, 3> puces_{};
    QWidget* periode_;
    QWidget* corps_ = nullptr;
    Abonnement abonnement_;
    EchecLecture* echec_ = nullptr;
    CalculArrierePlan* calcul_ = new CalculArrierePlan(this);
    // Shared with the computation in flight, which may outlive the screen.
    std::shared_ptr<ConseilsCourants> courants_ = std::make_shared<ConseilsCourants>();
};
