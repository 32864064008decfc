#include "vues/cadre/racine.h"

#include "config.h"
#include "donnees/base_de_donnees.h"
#include "l10n/langue.h"
#include "services/reglages.h"
#include "vues/cadre/barre_laterale.h"
#include "vues/cadre/cycle_application.h"
#include "vues/cadre/ecrans_sections.h"
#include "vues/kit/controles.h"
#include "vues/kit/reprendre_ecran.h"
#include "vues/kit/notifications.h"
#include "vues/kit/theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <optional>

Racine::Racine(BaseDeDonnees& base, const std::optional<QString>& sectionDepart, ExportSauvegarde exportSauvegarde,
               QWidget* parent)
    : QWidget(parent), base_(base), exportSauvegarde_(std::move(exportSauvegarde)),
      section_(sectionInitiale(sectionDepart)), provenanceSeule_(estProvenanceSeule(sectionDepart)) {
    setObjectName(QStringLiteral("racine"));
    setAutoFillBackground(true);

    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(0);

    barre_ = new BarreLaterale(this);
    ligne->addWidget(barre_);
    auto* trait = new QWidget(this);
    trait->setObjectName(QStringLiteral("separateurBarre"));
    trait->setFixedWidth(1);
    trait->setAutoFillBackground(true);
    QPalette p = trait->palette();
    p.setColor(QPalette::Window, schema().contourVariante);
    trait->setPalette(p);
    ligne->addWidget(trait);

    // The screens built after the start screen subscribe as they are built and are hidden before
    // their queries leave: those wait until their screen is shown.
    std::optional<BaseDeDonnees::Regroupement> regroupement;
    if (provenanceSeule_) {
        contenu_ = creerVueProvenanceSeule(base_);
    } else {
        pile_ = new QStackedWidget(this);
        pile_->setObjectName(QStringLiteral("pileSections"));
        // The start screen first, its queries sent at once: the worker reads its rows while the
        // other screens are built.
        QWidget* depart = creerEcranSection(section_, base_);
        regroupement.emplace(base_);
        for (Section s : kSections) pile_->addWidget(s == section_ ? depart : creerEcranSection(s, base_));
        contenu_ = pile_;
    }
    contenu_->setParent(this);
    ligne->addWidget(contenu_, 1);
    // Notifications take their room from the page, never from the side bar.
    definirZoneNotifications(contenu_);

    barre_->construire(modeV2().valeur());
    connect(barre_, &BarreLaterale::sectionChoisie, this, &Racine::choisirSection);
    connect(&modeV2(), &ModeV2::change, this, &Racine::surBasculeV2);
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { barre_->retraduire(); });
    afficherSection();
    regroupement.reset();
    // As the window's close button: the quit request, with its backup reminder.
    raccourciStandard(this, QKeySequence::Quit, [this] { window()->close(); });

    QPointer<Racine> moi = this;
    ecouteurCycle_ = new EcouteurCycle(
        [moi](std::function<void(bool)> repondre) {
            if (!moi) {
                repondre(true);
                return;
            }
            moi->surFermeture(std::move(repondre));
        },
        this);
}

Racine::~Racine() {
    // The listener goes with the root: later quit requests exit at once.
    delete ecouteurCycle_;
}

QWidget* Racine::ecran(Section section) const { return pile_ ? pile_->widget(indexSection(section)) : nullptr; }

void Racine::choisirSection(Section section) {
    section_ = section;
    afficherSection();
}

void Racine::afficherSection() {
    barre_->selectionner(section_);
    if (!pile_) return;
    // Hidden screens keep their latest delivery and rebuild from it when shown.
    // One that missed writes meanwhile shows the ring until it is current again.
    reprendreEcran(base_, pile_->widget(indexSection(section_)));
    pile_->setCurrentIndex(indexSection(section_));
    for (Section s : kSections)
        if (s != section_) base_.suspendreLivraisons(pile_->widget(indexSection(s)), true);
}

void Racine::surBasculeV2(bool actif) {
    // The V2 rows come and go; the screens stay where they are and follow the switch themselves.
    barre_->construire(actif);
    afficherSection();
}

void Racine::surFermeture(std::function<void(bool)> repondre) {
    if (reglages().rappelSauvegardeMasque()) {
        repondre(true);
        return;
    }
    if (attentes_) {
        // The reminder is already open: this request gets the same answer.
        attentes_->push_back(std::move(repondre));
        return;
    }
    attentes_ = std::make_shared<std::vector<std::function<void(bool)>>>();
    attentes_->push_back(std::move(repondre));
    auto attentes = attentes_;
    QPointer<Racine> moi = this;
    auto repondreTous = [moi, attentes](bool sortir) {
        if (moi && moi->attentes_ == attentes) moi->attentes_.reset();
        auto liste = std::move(*attentes);
        attentes->clear();
        for (auto& r : liste)
            if (r) r(sortir);
    };

    dialogueRappelSauvegarde(this, [moi, repondreTous](const ResultatRappel& resultat) {
        auto agir = [moi, repondreTous, action = resultat.action] {
            if (action == kActionFermer) {
                repondreTous(true);
            } else if (action == kActionSauver) {
                if (!moi) {
                    repondreTous(true);
                    return;
                }
                moi->exportSauvegarde_(moi, moi->base_, [repondreTous](bool ecrit) { repondreTous(ecrit); });
            } else {
                repondreTous(false);
            }
        };
        if (resultat.masquer) {
            // Saved before the action is looked at; a failed save still lets the action run.
            reglages().definirRappelSauvegardeMasque(true, [agir](bool) { agir(); });
        } else {
            agir();
        }
    });
}
