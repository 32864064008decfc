/*
 * Turns each click or picked date into a new state built by the pure period helpers, then hands it
 * to appliquer, which stores it, refreshes the buttons and emits the change. A state set through
 * definirEtat follows the same path without the signal. Chips are created without text: actualiser
 * writes it from the active catalogue, at construction and again when the language changes.
 */
#include "vues/kit/filtre_periode.h"

#include "l10n/langue.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/kit/disposition_flux.h"
#include "vues/kit/puces.h"

#include <QPointer>
#include <QPushButton>

namespace {
QString libellePuce(const AppLocalizations& l, Periode p) {
    switch (p) {
    case Periode::tout: return l.periodeTout();
    case Periode::anneeEnCours: return l.periodeAnnee();
    case Periode::moisEnCours: return l.periodeMois();
    case Periode::personnalise: return l.periodePerso();
    }
    return {};
}
}  // namespace

FiltrePeriode::FiltrePeriode(QWidget* parent) : QWidget(parent), horloge_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("filtrePeriode"));
    auto* flux = new DispositionFlux(this, 8, 8);
    flux->setContentsMargins(0, 0, 0, 0);
    flux->definirCentrageVertical(true);
    for (Periode p : valeursPeriode) {
        QPushButton* b = puceChoix(QString(), this);
        b->setObjectName(QStringLiteral("puce_") + nomDe(p));
        connect(b, &QPushButton::clicked, this, [this, p] { appliquer(choisirPeriode(etat_, p)); });
        puces_[std::size_t(positionDe(p))] = b;
        flux->addWidget(b);
    }
    debut_ = boutonBorne(this, [this] { appliquer(definirDebutPeriode(etat_, std::nullopt)); });
    debut_->setObjectName(QStringLiteral("boutonPeriodeDebut"));
    debut_->setIconSize(QSize(16, 16));
    connect(debut_, &QPushButton::clicked, this, [this] { choisirBorne(true); });
    flux->addWidget(debut_);
    fin_ = boutonBorne(this, [this] { appliquer(definirFinPeriode(etat_, std::nullopt)); });
    fin_->setObjectName(QStringLiteral("boutonPeriodeFin"));
    fin_->setIconSize(QSize(16, 16));
    connect(fin_, &QPushButton::clicked, this, [this] { choisirBorne(false); });
    flux->addWidget(fin_);
    // Must come after both date buttons and all the chips are created, since it dereferences each
    // of them.
    actualiser();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { actualiser(); });
}

void FiltrePeriode::definirEtat(const EtatPeriode& etat) {
    etat_ = etat;
    actualiser();
}

void FiltrePeriode::definirHorloge(std::function<QDateTime()> horloge) { horloge_ = std::move(horloge); }

void FiltrePeriode::appliquer(const EtatPeriode& etat) {
    etat_ = etat;
    actualiser();
    // Emitted last, so a listener that calls etat() or looks at the buttons finds the new choice
    // already in place.
    emit change(etat_);
}

void FiltrePeriode::actualiser() {
    const AppLocalizations& l = catalogueActif().catalogue();
    for (Periode p : valeursPeriode) {
        QPushButton* b = puce(p);
        b->setText(texteBouton(libellePuce(l, p)));
        marquerPuceChoix(b, etat_.periode == p);
    }
    debut_->setText(texteBouton(texteBoutonDatePeriode(l.periodeApres(), etat_.debut)));
    fin_->setText(texteBouton(texteBoutonDatePeriode(l.periodeAvant(), etat_.fin)));
    const bool dates = datesPeriodeVisibles(etat_);
    debut_->setVisible(dates);
    fin_->setVisible(dates);
}

void FiltrePeriode::choisirBorne(bool debut) {
    const std::optional<QDate>& borne = debut ? etat_.debut : etat_.fin;
    // The callback holds a guarded pointer, which becomes null if this row is destroyed before the
    // picker answers; the answer is then dropped.
    QPointer<FiltrePeriode> moi = this;
    choisirDate(this, borne.value_or(horloge_().date()), [moi, debut](std::optional<QDate> jour) {
        if (!moi || !jour) return;
        // Starts from the state at the time of the answer, not at opening, so a chip or other
        // bound changed meanwhile is kept.
        moi->appliquer(debut ? definirDebutPeriode(moi->etat_, jour) : definirFinPeriode(moi->etat_, jour));
    });
}
