/*
 * Builds the settings page and its update block. The page writes each choice to the
 * application-wide settings object and follows that object's change signals, so a change made
 * elsewhere reaches the chips and the switch in the same way. Most labels and buttons are created
 * without text and filled by actualiserTextes or SectionMaj::actualiser, which run again when the
 * language changes. In the update block, verifier clears the last result and starts a check, and
 * the answer is stored before one redraw from the stored state. Answers that may come after the
 * widget is gone go through a QPointer.
 */
#include "vues/reglages/ecran_reglages.h"

#include "config.h"
#include "donnees/base_de_donnees.h"
#include "interface_moteur.h"
#include "l10n/langue.h"
#include "services/reglages.h"
#include "vues/kit/actions_sauvegarde.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/disposition_flux.h"
#include "vues/reglages/ecran_reglages_controles.h"
#include "vues/kit/icones.h"
#include "vues/kit/page_section.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The leading FF is the alpha byte: QColor::fromRgba reads it, so the colour is fully opaque.
constexpr QRgb kVertAJour = 0xFF388E3C;

// The language names are the same in every language; the system's choice comes from the catalogue.
struct Langue {
    const char* code;  // nullptr: follow the system
    // Null for the system entry, whose chip is created empty and gets its text in
    // actualiserTextes. The others are UTF-8 and are read with fromUtf8.
    const char* nom;
};
// The chips appear in this order. A code listed here becomes part of its chip's object name and is
// the value handed to choisirLangue.
constexpr Langue kLangues[] = {{nullptr, nullptr},      {"fr", "Français"}, {"en", "English"},
                               {"es", "Español"},      {"it", "Italiano"}, {"pt", "Português"}};

QLabel* entete(QWidget* parent) {
    auto* l = etiquetteTexte(QString(), parent);
    l->setFont(styles::titreMoyen());
    return l;
}

QLabel* symbole(const QString& nom, const QColor& couleur, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(pixmapIcone(nom, 18, couleur));
    l->setFixedSize(18, 18);
    return l;
}

// Sends the call `ouvrir`, with the address under the key `url`, over the engine's URL channel. If
// the address is refused or there is no engine, nothing happens; the reply is ignored.
void ouvrirAdresse(const QString& url) {
    // The manifest is untrusted: only an https page address is ever handed to the browser.
    if (!adresseTelechargementSure(url)) return;
    if (moteur::InterfaceMoteur* m = moteurApplication())
        m->canal(QString::fromLatin1(moteur::kCanalUrl))
            .invoquer(QStringLiteral("ouvrir"), QVariantMap{{QStringLiteral("url"), url}}, [](const QVariant&) {});
}

}  // namespace

// --- SectionMaj -------------------------------------------------------------------------------

SectionMaj::SectionMaj(VerificationMaj verification, QWidget* parent)
    : QWidget(parent), verification_(std::move(verification)) {
    setObjectName(QStringLiteral("sectionMaj"));
    // An empty function, which is the default argument, selects verifierMiseAJour. After this
    // point verification_ can be called without a test.
    if (!verification_)
        verification_ = [](std::function<void(const ResultatMaj&)> fin) { verifierMiseAJour(std::move(fin)); };
    const SchemaCouleurs& s = schema();

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(8);
    titre_ = entete(this);
    colonne->addWidget(titre_);
    version_ = etiquetteTexte(QString(), this);
    version_->setObjectName(QStringLiteral("versionInstallee"));
    version_->setFont(styles::corpsPetit());
    colorerTexte(version_, s.contour);
    colonne->addWidget(version_);

    // The tinted button whose symbol gives way to a small progress indicator during a check.
    bouton_ = boutonTonal(QString(), this);
    bouton_->setObjectName(QStringLiteral("boutonVerifierMaj"));
    auto* contenuBouton = new QHBoxLayout(bouton_);
    contenuBouton->setContentsMargins(16, 0, 24, 0);
    contenuBouton->setSpacing(8);
    iconeBouton_ = symbole(QStringLiteral("mise_a_jour"), s.surConteneurSecondaire, bouton_);
    progression_ = new IndicateurProgression(bouton_, 16);
    progression_->setFixedSize(16, 16);
    progression_->hide();
    texteBouton_ = new QLabel(bouton_);
    texteBouton_->setTextFormat(Qt::PlainText);
    QFont f = texteBouton_->font();
    f.setWeight(QFont::DemiBold);
    texteBouton_->setFont(f);
    // These three widgets lie on top of the button. With this attribute mouse events pass through
    // them, so a click on the symbol or on the text is a click on the button.
    for (QWidget* w : {static_cast<QWidget*>(iconeBouton_), static_cast<QWidget*>(progression_),
                       static_cast<QWidget*>(texteBouton_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    contenuBouton->addWidget(iconeBouton_);
    contenuBouton->addWidget(progression_);
    contenuBouton->addWidget(texteBouton_);
    auto* ligneBouton = new QHBoxLayout;
    ligneBouton->addWidget(bouton_);
    ligneBouton->addStretch(1);
    colonne->addSpacing(4);
    colonne->addLayout(ligneBouton);
    connect(bouton_, &QPushButton::clicked, this, [this] { verifier(); });

    zoneResultat_ = new QWidget(this);
    zoneResultat_->setObjectName(QStringLiteral("resultatMaj"));
    dispositionResultat_ = new QVBoxLayout(zoneResultat_);
    dispositionResultat_->setContentsMargins(0, 4, 0, 0);
    dispositionResultat_->setSpacing(8);
    colonne->addWidget(zoneResultat_);

    // The widget pointers have no initial value in the class, so this first call must come after
    // every widget that actualiser and afficherResultat use has been created.
    actualiser();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { actualiser(); });
}

// Starts a check unless one is already running. The old result is dropped first, so the redraw
// hides the result area until the new answer arrives.
void SectionMaj::verifier() {
    if (enCours_) return;
    // Set before verification_ is called: should the answer come within that call, the callback's
    // false must be the last value written, or the button would stay disabled.
    enCours_ = true;
    resultat_.reset();
    actualiser();
    // The check can outlast this widget. The pointer turns null when the widget is destroyed, and
    // the late answer is then dropped.
    QPointer<SectionMaj> moi = this;
    verification_([moi](const ResultatMaj& resultat) {
        // A hidden settings screen still exists and keeps the result.
        if (!moi) return;
        // Both fields change before the redraw, which reads enCours_ for the button and resultat_
        // for the area below it.
        moi->enCours_ = false;
        moi->resultat_ = resultat;
        moi->actualiser();
    });
}

// Redraws the whole block from enCours_, resultat_ and the active catalogue. It changes neither
// field, so a language change during a check leaves that check running.
void SectionMaj::actualiser() {
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();
    titre_->setText(l.majSection());
    version_->setText(l.majVersionActuelle(QString::fromLatin1(kVersionCourante)));
    texteBouton_->setText(l.majVerifier());
    // The text is a label laid inside the button: a screen reader reads the button's own name.
    bouton_->setAccessibleName(texteBouton_->text());
    iconeBouton_->setVisible(!enCours_);
    progression_->setVisible(enCours_);
    bouton_->setEnabled(!enCours_);
    colorerTexte(texteBouton_, enCours_ ? avecOpacite(s.surSurface, 0.38) : s.surConteneurSecondaire);
    // The symbol and the text are children laid inside the button, not its own icon and text, so
    // the width comes from the inner layout. It is read after the text and the visible symbol are
    // set, because both affect it.
    bouton_->setMinimumWidth(bouton_->layout()->sizeHint().width());
    afficherResultat();
}

void SectionMaj::afficherResultat() {
    // Nothing in the result area triggers a redraw, so its widgets can go at once.
    while (QLayoutItem* e = dispositionResultat_->takeAt(0)) {
        // takeAt gives back the item but leaves its widget alive, so both must be deleted. For a
        // nested row widget() is null and this delete does nothing.
        delete e->widget();
        // The widgets of a nested row are children of zoneResultat_, not of the row's layout.
        // Deleting the layout alone would leave the old symbol and text on the screen.
        if (QLayout* d = e->layout()) {
            while (QLayoutItem* f = d->takeAt(0)) {
                delete f->widget();
                delete f;
            }
        }
        // For a nested row, e and d are the same object, so this also frees the row's layout.
        delete e;
    }
    zoneResultat_->setVisible(resultat_.has_value());
    if (!resultat_) return;
    const AppLocalizations& l = catalogueActif().catalogue();
    const SchemaCouleurs& s = schema();

    // Draws a result that is one symbol and one sentence. The symbol is aligned to the top so that
    // it stays beside the first line if the text takes several.
    auto ligneSymbole = [&](const QString& icone, const QColor& couleur, const QString& texte, const char* nom) {
        auto* ligne = new QHBoxLayout;
        ligne->setSpacing(8);
        ligne->addWidget(symbole(icone, couleur, zoneResultat_), 0, Qt::AlignTop);
        auto* libelle = etiquetteTexte(texte, zoneResultat_);
        libelle->setObjectName(QString::fromLatin1(nom));
        ligne->addWidget(libelle, 1);
        dispositionResultat_->addLayout(ligne);
    };

    if (std::holds_alternative<MajAJour>(*resultat_)) {
        ligneSymbole(QStringLiteral("coche_cercle"), QColor::fromRgba(kVertAJour), l.majAJour(), "texteMajAJour");
    } else if (std::holds_alternative<MajErreur>(*resultat_)) {
        ligneSymbole(QStringLiteral("exclamation_cercle"), s.erreur, l.majErreur(), "texteMajErreur");
    } else {
        // The two tests above leave this alternative. std::get throws on any other, so a new kind
        // of result needs its own branch before this one.
        const MajDisponible& maj = std::get<MajDisponible>(*resultat_);
        // Everything from the manifest is shown as plain text.
        auto* annonce = etiquetteTexte(l.majDisponible(maj.version), zoneResultat_);
        annonce->setObjectName(QStringLiteral("texteMajDisponible"));
        annonce->setFont(police(14, 600));
        dispositionResultat_->addWidget(annonce);
        if (maj.notes) {
            auto* notes = etiquetteTexte(*maj.notes, zoneResultat_);
            notes->setObjectName(QStringLiteral("notesMaj"));
            notes->setFont(styles::corpsPetit());
            dispositionResultat_->addWidget(notes);
        }
        auto* telecharger =
            boutonRempli(l.majTelecharger(), zoneResultat_, icone(QStringLiteral("telechargement"), s.surPrimaire));
        telecharger->setObjectName(QStringLiteral("boutonTelechargerMaj"));
        // The click handler holds its own copy, because maj refers into resultat_, which verifier
        // resets.
        const QString url = maj.url;
        connect(telecharger, &QPushButton::clicked, telecharger, [url] { ouvrirAdresse(url); });
        auto* ligne = new QHBoxLayout;
        ligne->addWidget(telecharger);
        ligne->addStretch(1);
        dispositionResultat_->addLayout(ligne);
    }
}

// --- VueReglages ------------------------------------------------------------------------------

VueReglages::VueReglages(BaseDeDonnees& base, QWidget* parent, VerificationMaj verification)
    : QWidget(parent), base_(base) {
    setObjectName(QStringLiteral("page_reglages"));
    const SchemaCouleurs& s = schema();
    // This call also provides titre_, which is assigned nowhere else here and which
    // actualiserTextes writes to.
    QWidget* contenu = pageDefilanteSection(this, titre_);
    contenu->setObjectName(QStringLiteral("contenuReglages"));
    auto* colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(24, 8, 24, 24);
    colonne->setSpacing(12);

    // 1. The language.
    titreLangue_ = entete(contenu);
    colonne->addWidget(titreLangue_);
    auto* rangeePuces = new QWidget(contenu);
    auto* flux = new DispositionFlux(rangeePuces);
    for (const Langue& langue : kLangues) {
        const std::optional<QString> code =
            langue.code ? std::optional<QString>(QString::fromLatin1(langue.code)) : std::nullopt;
        auto* puce = puceReglages(langue.nom ? QString::fromUtf8(langue.nom) : QString(), rangeePuces);
        // The entry without a code gives "puceLangue_systeme", and "fr" gives "puceLangue_fr".
        puce->setObjectName(QStringLiteral("puceLangue_") + code.value_or(QStringLiteral("systeme")));
        flux->addWidget(puce);
        // A checkable button has already toggled itself when clicked arrives, so a tap on the
        // chosen chip would uncheck it. The chips are first set back to the stored language; the
        // new choice is marked when langueChange arrives.
        connect(puce, &QPushButton::clicked, this, [this, code] {
            actualiserPuces();  // the chosen chip is the setting's, not the click's
            choisirLangue(code);
        });
        puces_.emplace_back(code, puce);
    }
    colonne->addWidget(rangeePuces);

    // 2. Backup and restore, and the reminder.
    colonne->addSpacing(4);
    colonne->addWidget(separateur(contenu));
    colonne->addSpacing(4);
    titreSauvegarde_ = entete(contenu);
    colonne->addWidget(titreSauvegarde_);
    auto* rangeeBoutons = new QWidget(contenu);
    auto* fluxBoutons = new DispositionFlux(rangeeBoutons, 12, 8);
    sauvegarder_ = boutonTonal(QString(), rangeeBoutons, icone(QStringLiteral("disquette"), s.surConteneurSecondaire));
    sauvegarder_->setObjectName(QStringLiteral("boutonSauvegarder"));
    restaurer_ = boutonContour(QString(), rangeeBoutons, icone(QStringLiteral("restauration"), s.primaire));
    restaurer_->setObjectName(QStringLiteral("boutonRestaurer"));
    fluxBoutons->addWidget(sauvegarder_);
    fluxBoutons->addWidget(restaurer_);
    colonne->addWidget(rangeeBoutons);
    connect(sauvegarder_, &QPushButton::clicked, this, [this] { sauvegarderBase(this, base_); });
    connect(restaurer_, &QPushButton::clicked, this, [this] { restaurerBase(this, base_); });

    auto* ligneRappel = new QHBoxLayout;
    ligneRappel->setSpacing(16);
    texteRappel_ = etiquetteTexte(QString(), contenu);
    ligneRappel->addWidget(texteRappel_, 1);
    rappel_ = new Interrupteur(contenu);
    texteRappel_->setBuddy(rappel_);
    rappel_->setObjectName(QStringLiteral("interrupteurRappel"));
    ligneRappel->addWidget(rappel_);
    colonne->addLayout(ligneRappel);
    // The switch says "remind" while the setting says "hidden", hence the negation in both
    // directions. clicked is used rather than toggled because setChecked does not emit it:
    // following the setting therefore never writes it back.
    connect(rappel_, &QAbstractButton::clicked, this,
            [](bool actif) { reglages().definirRappelSauvegardeMasque(!actif); });

    // 3. Updates.
    colonne->addSpacing(4);
    colonne->addWidget(separateur(contenu));
    colonne->addSpacing(4);
    sectionMaj_ = new SectionMaj(std::move(verification), contenu);
    colonne->addWidget(sectionMaj_);
    colonne->addStretch(1);

    // The first fill comes once all the widgets exist; from then on the connections below keep
    // texts, chips and switch up to date.
    actualiserTextes();
    actualiserPuces();
    rappel_->setChecked(!reglages().rappelSauvegardeMasque());
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { actualiserTextes(); });
    connect(&reglages(), &Reglages::langueChange, this, [this] { actualiserPuces(); });
    connect(&reglages(), &Reglages::rappelSauvegardeMasqueChange, this,
            [this](bool masque) { rappel_->setChecked(!masque); });
}

void VueReglages::actualiserTextes() {
    const AppLocalizations& l = catalogueActif().catalogue();
    titre_->setText(l.titreReglages());
    titreLangue_->setText(l.langue());
    for (auto& [code, puce] : puces_)
        if (!code) puce->setText(l.langueSysteme());
    titreSauvegarde_->setText(l.sectionSauvegarde());
    sauvegarder_->setText(l.sauvegarder());
    restaurer_->setText(l.restaurer());
    texteRappel_->setText(l.reglageRappelSauvegarde());
}

void VueReglages::actualiserPuces() {
    // Two empty optionals compare equal, so the system chip is the one marked when no language is
    // stored. A stored code absent from kLangues would leave every chip unmarked.
    const std::optional<QString>& langue = reglages().langue();
    for (auto& [code, puce] : puces_) marquerPuceReglages(puce, code == langue);
}

// Works in two steps, each started by the end of the one before: store the setting, then adapt the
// default acts. If the screen is destroyed on the way, fin is not called.
void VueReglages::choisirLangue(const std::optional<QString>& code, std::function<void()> fin) {
    QPointer<VueReglages> moi = this;
    // The setting changes at once (the whole application follows), then it is saved.
    reglages().definirLangue(code, [moi, code, fin](bool) {
        if (!moi) return;
        // The system choice has no code of its own, so it is turned into an actual language before
        // the database is asked to adapt the acts.
        const QString effectif = l10n::langueEffective(code);
        // The watcher belongs to the screen and goes with it, which also removes the handler that
        // would call fin.
        auto* veilleur = new QFutureWatcher<bool>(moi);
        connect(veilleur, &QFutureWatcherBase::finished, veilleur, [veilleur, fin] {
            // The watcher is still emitting its signal here, so its deletion is left to the event
            // loop.
            veilleur->deleteLater();
            // The outcome is not used: an act list the user changed simply stays as it is.
            if (fin) fin();
        });
        // Set after the connection, so that the end of a very short task cannot be missed.
        veilleur->setFuture(moi->base_.resynchroniserActesParDefaut(effectif));
    });
}
