/*
 * Turns a start-up failure into a page: a title, the file's path, an explanation, and buttons to
 * close and, for causes that may pass, to try again. The constructor picks the texts once;
 * passagere tells the caller beforehand whether a retry is worth offering. A click puts the page
 * in its trying state and then runs the caller's callback, and the caller ends that state with
 * finEssai or replaces the page. The retry button's enabled state is the only record of a running
 * try, and labels are found again by their object names.
 */
#include "vues/cadre/page_erreur.h"

#include "l10n/langue.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <sqlite3.h>

namespace {
// The catalogue has no text for these failures: Qt's own translated texts say it in the language
// of its loaded translation (English without one).
QString texteQt(const char* contexte, const char* source) { return QCoreApplication::translate(contexte, source); }

// What the user can understand of a file that cannot be opened, from what the database layer found
// of it, else from SQLite's primary code; none when neither tells anything precise.
std::optional<QString> causeBase(const AppLocalizations& l, ErreurBase::Cause causeFichier, int codeSqlite) {
    // The causes found by the database layer come first, because they say more than the code: a
    // missing file, for instance, could otherwise be reported only as one that cannot be opened.
    if (causeFichier == ErreurBase::Cause::fichierDisparu) return l.erreurBaseDisparue();
    if (causeFichier == ErreurBase::Cause::fichierModifie) return l.erreurBaseModifiee();
    if (causeFichier == ErreurBase::Cause::erreurDisque) return l.erreurBaseDisque();
    if (causeFichier == ErreurBase::Cause::disquePlein) return l.erreurBaseDisquePlein();
    // A file shorter than its pages is no failure of the disk.
    if ((codeSqlite & 0xFF) == SQLITE_IOERR && codeSqlite != SQLITE_IOERR_SHORT_READ) return l.erreurBaseDisque();
    // An extended code carries its primary code in the low byte: SQLITE_CANTOPEN_ISDIR is 526, and
    // 526 & 0xFF gives 14, SQLITE_CANTOPEN. SQLITE_IOERR_SHORT_READ, set apart above, matches no
    // case here and ends in the default.
    switch (codeSqlite & 0xFF) {
    case SQLITE_FULL: return l.erreurBaseDisquePlein();
    case SQLITE_NOTADB: return l.erreurBaseNonReconnue();
    case SQLITE_CORRUPT: return l.erreurBaseEndommagee();
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return l.erreurBaseInaccessible();
    // No precise text: the constructor then shows the general explanation and adds the error's own
    // message.
    default: return std::nullopt;
    }
}
}  // namespace

// Decides whether the page should offer another try. The tests go from the cause to the code and
// the path, since only a refused write needs these last two to be settled.
bool PageErreurDemarrage::passagere(ErreurBase::Cause cause, int codeSqlite, const QString& chemin) {
    // The data layer's rule, but for two differences. A file gone from its path is opened again
    // once a file is back there, so a try may work.
    if (cause == ErreurBase::Cause::fichierDisparu) return true;
    if (!ErreurBase::passagere(cause)) return false;
    if (cause != ErreurBase::Cause::ecritureInterdite) return true;
    // A folder in the file's place stays so; a file that cannot be opened (its volume gone, not
    // yet mounted) may be there at the next try.
    if (codeSqlite == SQLITE_CANTOPEN_ISDIR || (!chemin.isEmpty() && QFileInfo(chemin).isDir())) return false;
    // Among refused writes, these four codes are worth another try. SQLITE_PERM on an ordinary
    // file gives true; the same code on a path that is a folder was already turned down above.
    const int primaire = codeSqlite & 0xFF;
    return primaire == SQLITE_IOERR || primaire == SQLITE_READONLY || primaire == SQLITE_PERM ||
           primaire == SQLITE_CANTOPEN;
}

// For callers that have only SQLite's code: the file's cause is derived from it, and the
// constructor below does the rest.
PageErreurDemarrage::PageErreurDemarrage(Cause cause, const QString& chemin, const QString& message, int codeSqlite,
                                         std::function<void(QWidget* page)> quitter,
                                         std::function<void(QWidget* page)> reessayer, QWidget* parent)
    : PageErreurDemarrage(cause, chemin, message, codeSqlite, ErreurBase::causeDuCode(codeSqlite), std::move(quitter),
                          std::move(reessayer), parent) {}

PageErreurDemarrage::PageErreurDemarrage(Cause cause, const QString& chemin, const QString& message, int codeSqlite,
                                         ErreurBase::Cause causeFichier, std::function<void(QWidget* page)> quitter,
                                         std::function<void(QWidget* page)> reessayer, QWidget* parent)
    : QWidget(parent), causeFichier_(causeFichier) {
    setObjectName(QStringLiteral("pageErreurDemarrage"));
    setAutoFillBackground(true);
    const SchemaCouleurs& s = schema();
    const AppLocalizations& l = catalogueActif().catalogue();

    auto* exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(48, 48, 48, 48);
    exterieur->addStretch(1);

    auto* carte = new QFrame(this);
    carte->setObjectName(QStringLiteral("carteErreur"));
    carte->setMaximumWidth(640);
    carte->setAttribute(Qt::WA_StyledBackground);
    // The selector limits the style to the card itself; a bare rule would also give its labels and
    // buttons the background and the round corners.
    carte->setStyleSheet(QStringLiteral("#carteErreur { background: %1; border-radius: 28px; }")
                             .arg(css(s.conteneurSurfaceHaut)));
    auto* colonne = new QVBoxLayout(carte);
    colonne->setContentsMargins(32, 32, 32, 28);
    colonne->setSpacing(14);

    auto* entete = new QHBoxLayout;
    auto* logo = new QLabel(carte);
    QPixmap image(QStringLiteral(":/assets/images/sorelvin_logo.png"));
    if (!image.isNull()) {
        QPixmap mis = image.scaledToHeight(68, Qt::SmoothTransformation);
        // 68 image pixels at a ratio of 2 take 34 pixels of layout height, and stay sharp on a
        // high-density screen.
        mis.setDevicePixelRatio(2.0);
        logo->setPixmap(mis);
    }
    entete->addWidget(logo);
    auto* produit = etiquetteTexte(l.titreApplication(), carte);
    produit->setFont(styles::titreMoyen());
    entete->addWidget(produit, 1);
    colonne->addLayout(entete);

    auto* ligneTitre = new QHBoxLayout;
    auto* symbole = new QLabel(carte);
    symbole->setPixmap(pixmapIcone(QStringLiteral("avertissement"), 24, s.erreur));
    ligneTitre->addWidget(symbole, 0, Qt::AlignTop);
    QString texteTitre;
    QString texteDetail;
    QString texteTechnique;  // the error's own words, when the cause is not known more precisely
    if (cause == Cause::base) {
        texteTitre = texteQt("QSQLiteDriver", "Error opening database");
        const std::optional<QString> connue = causeBase(l, causeFichier, codeSqlite);
        texteDetail = connue.value_or(l.erreurBaseIllisible());
        // The raw message is kept only when no precise text was found, so the user does not read
        // the same failure twice.
        if (!connue) texteTechnique = message;
    } else {
        // Both values go in through one arg call, so a percent sign in the section's name cannot
        // be taken for the second placeholder. The detail and technical texts stay empty on this
        // path, and their labels are not created.
        texteTitre = texteQt("QNetworkAccessFileBackend", "Error opening %1: %2")
                         .arg(l.sectionReglages(), texteQt("QIODevice", "Unknown error"));
    }
    auto* titre = etiquetteTexte(texteTitre, carte);
    titre->setObjectName(QStringLiteral("titreErreur"));
    titre->setFont(styles::titreGrand());
    ligneTitre->addWidget(titre, 1);
    colonne->addLayout(ligneTitre);

    if (!chemin.isEmpty()) {
        auto* fichier = etiquetteTexte(chemin, carte);
        fichier->setObjectName(QStringLiteral("cheminErreur"));
        fichier->setTextInteractionFlags(Qt::TextSelectableByMouse);
        fichier->setFont(police(13, 600));
        colonne->addWidget(fichier);
    }
    if (!texteDetail.isEmpty()) {
        auto* detail = etiquetteTexte(texteDetail, carte);
        detail->setObjectName(QStringLiteral("detailErreur"));
        detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
        colorerTexte(detail, s.surSurfaceVariante);
        colonne->addWidget(detail);
    }
    if (!texteTechnique.isEmpty()) {
        auto* technique = etiquetteTexte(texteTechnique, carte);
        technique->setObjectName(QStringLiteral("messageErreur"));
        technique->setTextInteractionFlags(Qt::TextSelectableByMouse);
        technique->setFont(styles::corpsPetit());
        colorerTexte(technique, s.surSurfaceVariante);
        colonne->addWidget(technique);
    }

    auto* actions = new QHBoxLayout;
    // Kept because proposerNouveauCabinet inserts its button into this row later.
    actions_ = actions;
    actions->addStretch(1);
    // Without a retry callback, neither the ring, the button nor the status label is created; the
    // other methods test reessayer_ to recognise such a page.
    if (reessayer) {
        // The ring takes the place of nothing: it shows beside the button while a try runs.
        auto* anneau = new IndicateurProgression(carte, 24);
        anneau->setObjectName(QStringLiteral("essaiEnCours"));
        anneau->setAccessibleName(l.reessayerOuverture());
        anneau->hide();
        anneau_ = anneau;
        actions->addWidget(anneau);
        reessayer_ = boutonContour(l.reessayerOuverture(), carte);
        reessayer_->setObjectName(QStringLiteral("reessayerErreur"));
        connect(reessayer_, &QPushButton::clicked, this, [this, reessayer = std::move(reessayer)] {
            if (essaiEnCours()) return;
            // The trying state must be set before the callback runs. The callback may fail at
            // once, and its owner looks at essaiEnCours to choose between keeping this page and
            // building a new one.
            commencerEssai();
            reessayer(this);
        });
        actions->addWidget(reessayer_);
    }
    auto* bouton = boutonRempli(texteQt("QPlatformTheme", "Close"), carte);
    bouton->setObjectName(QStringLiteral("quitterErreur"));
    connect(bouton, &QPushButton::clicked, this, [this, quitter = std::move(quitter)] {
        // Without a callback, closing the window takes the usual path of a close request.
        if (quitter) quitter(this);
        else if (QWidget* fenetre = window()) fenetre->close();
    });
    actions->addWidget(bouton);
    colonne->addSpacing(8);
    colonne->addLayout(actions);
    if (reessayer_) {
        etatEssai_ = etiquetteTexte(QString(), carte);
        etatEssai_->setObjectName(QStringLiteral("etatEssai"));
        etatEssai_->setAlignment(Qt::AlignRight);
        colorerTexte(etatEssai_, s.erreur);
        etatEssai_->hide();
        colonne->addWidget(etatEssai_);
    }

    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    // The card gets four sixths of the width, up to its maximum: about 600 pixels out of 900, and
    // 640 from about 960 on. The stretches above and below, 1 and 2, place it a little higher than
    // the middle.
    centre->addWidget(carte, 4);
    centre->addStretch(1);
    exterieur->addLayout(centre);
    exterieur->addStretch(2);
}

// Adds the button for an empty practice, once at most, and only on a page that can retry, since it
// shares that page's ring and status line. The detail text changes too, so that the explanation
// fits the new choice.
void PageErreurDemarrage::proposerNouveauCabinet(std::function<void(QWidget* page)> nouveau) {
    if (nouveau_ || !reessayer_) return;
    const AppLocalizations& l = catalogueActif().catalogue();
    if (auto* detail = findChild<QLabel*>(QStringLiteral("detailErreur"))) detail->setText(l.erreurBaseIntrouvable());
    nouveau_ = boutonContour(l.nouveauCabinetVide(), reessayer_->parentWidget());
    nouveau_->setObjectName(QStringLiteral("nouveauCabinet"));
    // Before the ring and Try again: Try again, the answer that keeps the practice, stays next to Close.
    actions_->insertWidget(actions_->indexOf(anneau_), nouveau_);
    // Same order as for the retry: the guard, the trying state, then the callback.
    connect(nouveau_, &QPushButton::clicked, this, [this, nouveau = std::move(nouveau)] {
        if (essaiEnCours()) return;
        commencerEssai();
        nouveau(this);
    });
}

// Both buttons are disabled together, so a retry and a new practice cannot run at the same time.
// The previous result is hidden, but its text stays in the label until finEssai replaces it.
void PageErreurDemarrage::commencerEssai() {
    if (!reessayer_) return;
    reessayer_->setEnabled(false);
    if (nouveau_) nouveau_->setEnabled(false);
    anneau_->show();
    etatEssai_->hide();
}

// Makes the page usable again and shows the result under the buttons; an empty text leaves that
// line hidden.
void PageErreurDemarrage::finEssai(const QString& texte) {
    if (!reessayer_) return;
    anneau_->hide();
    reessayer_->setEnabled(true);
    if (nouveau_) nouveau_->setEnabled(true);
    etatEssai_->setText(texte);
    etatEssai_->setVisible(!texte.isEmpty());
}

// Read from the button itself, so disabling it for another reason would count as a running try and
// make clicks do nothing.
bool PageErreurDemarrage::essaiEnCours() const { return reessayer_ && !reessayer_->isEnabled(); }

QString PageErreurDemarrage::etatEssai() const { return etatEssai_ ? etatEssai_->text() : QString(); }

QString PageErreurDemarrage::titre() const {
    auto* l = findChild<QLabel*>(QStringLiteral("titreErreur"));
    return l ? l->text() : QString();
}

// Joins the labels that exist, in their order on the page, one below the other. A settings failure
// given no path has none of the three and returns an empty string.
QString PageErreurDemarrage::detail() const {
    QStringList parties;
    for (const char* nom : {"cheminErreur", "detailErreur", "messageErreur"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(nom))) parties << l->text();
    return parties.join(u'\n');
}
