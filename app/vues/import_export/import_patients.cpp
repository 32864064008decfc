/*
 * Takes a patient file from the chooser to the database in steps linked by callbacks.
 * importerPatients() reads the file into a table and opens the mapping dialog, where each field is
 * given a column. Its import button starts lancerExecution(): a preview to confirm, one snapshot
 * of the stored patients, the sorting of duplicates with a question where needed, then a single
 * write in stocker(). The steps after the snapshot share one Execution, kept alive by the
 * callbacks that capture it. Each step first checks that the dialog is still open, and the
 * dialog's enCours_ flag locks its controls while work is running.
 */
#include "vues/import_export/import_patients.h"

#include "donnees/base_de_donnees.h"
#include "l10n/langue.h"
#include "modeles/outils.h"
#include "vues/import_export/import_calculs.h"
#include "services/format.h"
#include "vues/kit/attente.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/notifications.h"
#include "vues/kit/progression.h"
#include "vues/kit/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int kLargeurContenu = 560;
constexpr int kLargeurLibelle = 160;
constexpr int kLargeurCelluleApercu = 140;
constexpr int kLignesApercu = 4;

// The weight is set last, so a positive graisse wins over gras; -1 leaves the weight as it is.
QFont policeAvec(QFont police, bool gras = false, bool italique = false, int graisse = -1) {
    if (gras) police.setBold(true);
    if (italique) police.setItalic(true);
    if (graisse > 0) police.setWeight(QFont::Weight(graisse));
    return police;
}

// A label on one line, its font shrunk until the text fits the width.
QLabel* libelleAjuste(const QString& texte, int largeur, QWidget* parent) {
    auto* l = etiquetteTexte(texte, parent);
    l->setWordWrap(false);
    QFont police = styles::corps();
    // A QFont is sized either in pixels or in points and answers -1 for the other unit, so only
    // one branch applies to a given font. Shrinking stops at about 8 pixels or 6 points, even if
    // the text is still too wide; without that last break the loop would never end.
    while (QFontMetrics(police).horizontalAdvance(texte) > largeur) {
        if (police.pixelSize() > 8) police.setPixelSize(police.pixelSize() - 1);
        else if (police.pointSizeF() > 6) police.setPointSizeF(police.pointSizeF() - 0.5);
        else break;
    }
    l->setFont(police);
    l->setFixedWidth(largeur);
    return l;
}

QLabel* texteSecondaire(const QString& texte, QWidget* parent, const QFont& police) {
    auto* l = etiquetteTexte(texte, parent);
    l->setFont(police);
    colorerTexte(l, schema().surSurfaceVariante);
    return l;
}

// A scrolling area that asks for its whole content's height: the dialog frame caps it to the window.
class DefilementPlein : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // QScrollArea limits its own hint to a modest size whatever it holds, which would open the
    // dialog with a short scrolling area. The frame is counted twice, for the top and the bottom.
    QSize sizeHint() const override {
        const QSize base = QScrollArea::sizeHint();
        return widget() ? QSize(base.width(), widget()->sizeHint().height() + 2 * frameWidth()) : base;
    }
};

// --- The preview ------------------------------------------------------------------------------

void demanderApercu(DialogueMappage* mappage, std::function<void(bool)> fin) {
    // fin receives true only for the confirming action; the other action, or a dialog closed
    // without an answer, gives false.
    const AppLocalizations l = AppLocalizations::actif();
    auto* dialogue = new DialogueActions(
        l.importVerifTitre(), QString(),
        {{l.importAnnulerImport(), false, false, {}}, {l.importValiderImport(), true, true, {}}},
        [fin = std::move(fin)](std::optional<QVariant> v) { fin(v && v->toBool()); }, OptionsDialogue{true, 280, 1200});
    dialogue->setObjectName(QStringLiteral("dialogueApercuImport"));
    dialogue->corps()->addWidget(texteSecondaire(l.importVerifIntro(), dialogue, styles::corpsPetit()));

    // Only mapped fields get a column, so the preview shows what the import will read. A file of
    // two lines gives two rows, a longer one stops at kLignesApercu.
    const QList<ChampImport> champs = champsMappes(mappage->mappage());
    const qsizetype n = qMin<qsizetype>(kLignesApercu, mappage->lignes().size());
    auto* table = new QTableWidget(int(n), int(champs.size()), dialogue);
    table->setObjectName(QStringLiteral("tableApercu"));
    table->setAccessibleName(l.importVerifTitre());
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No vertical bar is needed because the height is fixed below to the sum of the rows; only the
    // width may scroll.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    // The kit's table look: no grid, a flat header over a rule, a rule between the rows.
    const SchemaCouleurs& s = schema();
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setStyleSheet(feuilleDefilementFin() +
                         QStringLiteral("QTableWidget { background: transparent; border: none; color: %1; }"
                                        "QTableWidget::item { border-bottom: 1px solid %2; }"
                                        "QHeaderView { background: transparent; border: none; }"
                                        "QHeaderView::section { background: transparent; color: %3; border: none;"
                                        " border-bottom: 1px solid %4; padding: 4px 3px; }")
                             .arg(css(s.surSurface), css(s.contourVariante), css(s.surSurfaceVariante), css(s.contour)));
    const QFontMetrics mesure(styles::corps());
    const QFont gras = policeAvec(styles::corps(), true);
    for (int c = 0; c < champs.size(); ++c) {
        // Titles on at most two lines, so that more columns show without scrolling.
        auto* entete = new QTableWidgetItem(enteteColonne(libelleChampImport(l, champs[c])));
        entete->setFont(gras);
        entete->setToolTip(libelleChampImport(l, champs[c]));
        table->setHorizontalHeaderItem(c, entete);
        int largeurTitre = 0;
        // The title may hold a line break, so its widest line decides the width and not the whole
        // text.
        for (const QString& ligne : entete->text().split(u'\n'))
            largeurTitre = qMax(largeurTitre, QFontMetrics(gras).horizontalAdvance(ligne) + 14);
        int largeur = largeurTitre;
        for (int r = 0; r < n; ++r) {
            const QString texte = texteApercuImport(mappage->lignes().at(r), mappage->mappage(), champs[c], mappage->aujourdhui());
            auto* item = new QTableWidgetItem(texte);
            item->setToolTip(infobulleTexteBrut(texte));
            table->setItem(r, c, item);
            largeur = qMax(largeur, mesure.horizontalAdvance(texte) + 10);
        }
        // The widest text sets the width, capped at 140 or at the title if that is wider. With a
        // title of 60, a cell of 200 gives 140 and a cell of 90 gives 90; a title of 180 keeps its
        // 180.
        table->setColumnWidth(c, qMin(largeur, qMax(kLargeurCelluleApercu, largeurTitre)));
    }
    table->horizontalHeader()->setStretchLastSection(false);
    // Must come before the sum below, which reads the row heights it sets.
    table->resizeRowsToContents();
    int hauteur = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth() + 16;
    for (int r = 0; r < n; ++r) hauteur += table->rowHeight(r);
    table->setFixedHeight(hauteur);
    int largeurTable = 2 * table->frameWidth();
    for (int c = 0; c < champs.size(); ++c) largeurTable += table->columnWidth(c);
    // Columns adding up to 200 still ask for 360, and 1600 asks for 1150, the rest being reached
    // by scrolling.
    table->setMinimumWidth(qBound(360, largeurTable, 1150));
    dialogue->corps()->addWidget(table);
    // Counts all the lines of the file, not just the rows previewed, and before any duplicate or
    // nameless line is set aside.
    auto* total = etiquetteTexte(l.importVerifTotal(mappage->lignes().size()), dialogue);
    total->setObjectName(QStringLiteral("totalApercu"));
    dialogue->corps()->addWidget(total);
    dialogue->afficher(mappage);
}

// --- The duplicate question -----------------------------------------------------------------------

void demanderDoublon(QWidget* contexte, const QString& nomComplet, std::function<void(bool aTous, bool ajouter)> fin) {
    const AppLocalizations l = AppLocalizations::actif();
    // The answer callback is handed to the dialog's constructor, before the check box exists. This
    // shared slot lets the callback read a box that is stored in it afterwards, and the QPointer
    // inside reads as null if the box has been destroyed by then.
    auto tous = std::make_shared<QPointer<QCheckBox>>();
    auto* dialogue = new DialogueActions(
        l.importDoublonTitre(), l.importDoublonMessage(nomComplet),
        {{l.importDoublonNePasAjouter(), false, false, {}}, {l.importDoublonAjouterDouble(), true, true, {}}},
        [fin = std::move(fin), tous](std::optional<QVariant> v) {
            // A missing box counts as not ticked, and a missing answer as not adding the line.
            const bool aTous = *tous && (*tous)->isChecked();
            fin(aTous, v && v->toBool());
        },
        OptionsDialogue{false, 280, 480});
    dialogue->setObjectName(QStringLiteral("dialogueDoublon"));
    auto* boite = new QCheckBox(texteBouton(l.importDoublonAppliquerTous()), dialogue);
    boite->setObjectName(QStringLiteral("doublonAppliquerTous"));
    *tous = boite;
    dialogue->corps()->addWidget(boite, 0, Qt::AlignLeft);
    // Index 0 is the action that does not add the line, so Escape cannot create a double.
    dialogue->definirActionEchap(0);
    dialogue->afficher(contexte);
}

// --- The run -------------------------------------------------------------------------------------

bool ouvert(const QPointer<DialogueMappage>& d) { return d && d->estOuvert(); }

// State of one import run, held by shared_ptr because the run is spread over callbacks that return
// to the event loop in between. The dialog is only watched, not owned, so the run can outlive it
// and notice that it has gone.
struct Execution {
    QPointer<DialogueMappage> dialogue;
    std::unique_ptr<TriLignesImport> tri;
    // Empty while each duplicate must be asked about; set once the user ticks the box that applies
    // the answer to the rest.
    std::optional<bool> reponseRetenue;
    Abonnement instantane;
    // Set by the first delivery of the live query, so that later ones are ignored.
    bool instantaneRecu = false;
};

// Last step of the run and its only write: leaving the run before this point stores nothing.
void stocker(const std::shared_ptr<Execution>& ex) {
    if (!ouvert(ex->dialogue)) return;
    DialogueMappage* d = ex->dialogue;
    d->definirEnCours(true);
    const QList<LigneImport> gardees = ex->tri->gardees();
    // Copied out now because the callback below does not keep the Execution.
    const qint64 ignores = ex->tri->doublonsIgnores();
    QPointer<DialogueMappage> garde = d;
    // The success messages are shown after the dialog has ended, so they need its window, taken
    // while the dialog is still there.
    QPointer<QWidget> fenetre = d->window();
    apres(d->base().creerLignesImport(gardees), d, [garde, fenetre, ignores](QFuture<ResultatImport> futur) {
        if (!ouvert(garde)) return;
        const AppLocalizations l = AppLocalizations::actif();
        const std::optional<ResultatImport> fait = valeurDe(futur);
        // Unlocked on failure as well as success: after a failed write the dialog stays open with
        // its mapping, and the import can be started again.
        garde->definirEnCours(false);
        if (!fait) {
            afficherNotification(garde, l.importEchec());
            return;
        }
        const ResultatImport& resultat = *fait;
        // Ends the dialog before the messages, which then go to the window. The count of skipped
        // duplicates gets its own message, and only when there are any.
        garde->terminer();
        if (fenetre) {
            afficherNotification(fenetre, l.importResume(resultat.patients, resultat.devis));
            if (ignores > 0) afficherNotification(fenetre, l.importDoublonsIgnores(ignores));
        }
    });
}

// Sorts lines until a duplicate needs the user, then returns; the answer's callback calls this
// method again and the sorting resumes from the position kept in tri. When no duplicate is left,
// it goes on to stocker().
void poursuivre(const std::shared_ptr<Execution>& ex) {
    if (!ouvert(ex->dialogue)) return;
    while (ex->tri->prochainDoublon()) {
        // With a remembered answer the loop settles the duplicate itself. If the user ticks the
        // box on the first of five duplicates, the other four pass through here without a
        // question.
        if (ex->reponseRetenue) {
            ex->tri->decider(*ex->reponseRetenue);
            continue;
        }
        const LigneImport& l = ex->tri->doublon();
        // Trimmed so that a missing name or first name leaves no stray space in the question.
        const QString nom = rogner(l.nom + u' ' + l.prenom);
        // The ring stops while the question waits for the user.
        ex->dialogue->definirEnCours(false);
        demanderDoublon(ex->dialogue, nom, [ex](bool aTous, bool ajouter) {
            // If the dialog closed while the question was waiting, the run stops here and the kept
            // lines are dropped unwritten.
            if (!ouvert(ex->dialogue)) return;
            ex->dialogue->definirEnCours(true);
            // Only a ticked box is remembered; otherwise the answer holds for this line alone and
            // the next duplicate is asked about.
            if (aTous) ex->reponseRetenue = ajouter;
            ex->tri->decider(ajouter);
            poursuivre(ex);
        });
        return;
    }
    stocker(ex);
}

// Entry point of a run: asks for confirmation on the preview first, and builds the Execution only
// after a yes, so a refusal leaves the mapping dialog as it was.
void lancerExecution(DialogueMappage* dialogue) {
    QPointer<DialogueMappage> garde = dialogue;
    demanderApercu(dialogue, [garde](bool oui) {
        if (!oui || !ouvert(garde)) return;
        auto ex = std::make_shared<Execution>();
        ex->dialogue = garde;
        // From here to the end of the storing the ring turns, but while a question waits: the
        // practice's snapshot and the lines of a large file take a while.
        garde->definirEnCours(true);
        // The first delivery of the live query is the snapshot; the subscription goes right after.
        ex->instantane = garde->base().observerPatientsAvecDevis(
            garde, [ex](const Resultat<ListePartagee<GroupePatient>>& r) {
                // The cancellation below is queued, so the query may deliver again before it takes
                // effect; a second pass would sort and store the same lines twice.
                if (ex->instantaneRecu) return;
                ex->instantaneRecu = true;
                // Queued so that the subscription is not cancelled from inside its own callback,
                // and so that instantane has been assigned even if the first delivery comes before
                // the observing call returns. It hangs on qApp and precedes the check of the
                // dialog, so it runs even when the dialog has closed.
                QMetaObject::invokeMethod(
                    qApp, [ex] { ex->instantane.annuler(); }, Qt::QueuedConnection);
                if (!ouvert(ex->dialogue)) return;
                DialogueMappage* d = ex->dialogue;
                const AppLocalizations l = AppLocalizations::actif();
                // Without the snapshot, duplicates of stored patients could not be told apart, so
                // the run ends here and the dialog is unlocked.
                if (!r.ok()) {
                    d->definirEnCours(false);
                    afficherNotification(d, l.importEchec());
                    return;
                }
                const RechercheProvenance provenances =
                    construireRechercheProvenance([&l](Provenance p) { return libelleProvenance(l, p); });
                // The mapping read here cannot change under the run: definirMappage() refuses
                // changes while enCours_ is on, which it has been since the preview was confirmed.
                QList<LigneImport> lignes = construireLignesImport(d->lignes(), d->mappage(), provenances, d->aujourdhui());
                // The stored keys seed the known ones, so a line is a duplicate if it matches a
                // stored patient or an earlier line of the same file.
                ex->tri = std::make_unique<TriLignesImport>(std::move(lignes), clesStockees(r.valeur(), d->mappage()));
                poursuivre(ex);
            });
    });
}

}  // namespace

// Builds one row per field, preset with the columns detected from the headers. The detection reads
// the member entetes_, since the parameter has already been moved from; entetes_ must therefore
// stay declared before mappage_ in the class. The final call to actualiser() sets the first state
// and needs all the widgets built before it.
DialogueMappage::DialogueMappage(BaseDeDonnees& base, QStringList entetes, QList<QStringList> lignes)
    : Dialogue(OptionsDialogue{true, kLargeurContenu + 40, kLargeurContenu + 40, 0.9}), base_(base),
      entetes_(std::move(entetes)), lignes_(std::move(lignes)), mappage_(detecterColonnes(entetes_)) {
    setObjectName(QStringLiteral("dialogueMappage"));
    const AppLocalizations l = AppLocalizations::actif();
    const SchemaCouleurs& s = schema();

    auto* titre = etiquetteTexte(l.importMappageTitre(), this);
    titre->setObjectName(QStringLiteral("titreDialogue"));
    titre->setFont(styles::titreGrand());
    contenu()->addWidget(titre);

    auto* defilement = new DefilementPlein(this);
    defilement->setObjectName(QStringLiteral("defilementMappage"));
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setWidgetResizable(true);
    defilement->verticalScrollBar()->setStyleSheet(feuilleDefilementFin());  // the fonts inside stay ours
    auto* page = new QWidget(defilement);
    page->setObjectName(QStringLiteral("pageMappage"));
    page->setAutoFillBackground(false);
    defilement->viewport()->setAutoFillBackground(false);
    auto* colonne = new QVBoxLayout(page);
    colonne->setContentsMargins(0, 0, 8, 0);
    colonne->setSpacing(10);

    auto* intro = texteSecondaire(l.importMappageIntro(), page, styles::corpsPetit());
    colonne->addWidget(intro);

    auto* entete = new QHBoxLayout;
    auto* logo = new QLabel(page);
    logo->setObjectName(QStringLiteral("logoMappage"));
    const QPixmap image(QStringLiteral(":/assets/images/sorelvin_logo.png"));
    if (!image.isNull()) {
        // Scaled to 56 pixels and marked with a ratio of 2, the logo takes 28 logical pixels in
        // height and stays sharp on dense screens.
        QPixmap reduite = image.scaledToHeight(28 * 2, Qt::SmoothTransformation);
        reduite.setDevicePixelRatio(2.0);
        logo->setPixmap(reduite);
    }
    logo->setFixedWidth(kLargeurLibelle + 56);
    entete->addWidget(logo);
    auto* votreTableau = etiquetteTexte(l.importVotreTableau(), page);
    votreTableau->setFont(policeAvec(styles::corps(), false, false, QFont::DemiBold));
    entete->addWidget(votreTableau, 1, Qt::AlignBottom);
    colonne->addLayout(entete);

    auto ajouterSection = [&](const QString& texte) {
        auto* t = etiquetteTexte(texte, page);
        t->setFont(styles::titreMoyen());
        colonne->addSpacing(4);
        colonne->addWidget(t);
    };
    auto ajouterRangee = [&](ChampImport champ) {
        auto* rangee = new QHBoxLayout;
        rangee->setSpacing(8);
        QString texte = libelleChampImport(l, champ);
        // The star is added here and not in libelleChampImport(), which also gives the preview
        // titles and the list's accessible label.
        if (champ == ChampImport::nom) texte += QStringLiteral(" *");
        auto* libelle = libelleAjuste(texte, kLargeurLibelle, page);
        libelle->setObjectName(QStringLiteral("libelleChamp%1").arg(int(champ)));
        rangee->addWidget(libelle);
        auto* fleche = new QVBoxLayout;
        fleche->setSpacing(0);
        auto* associe = texteSecondaire(l.importAssocieA(), page, styles::etiquette());
        associe->setAlignment(Qt::AlignHCenter);
        associe->setWordWrap(false);
        // Keeps the caption whole when the layout runs short of width, since it may not wrap.
        associe->setMinimumWidth(associe->sizeHint().width());
        fleche->addWidget(associe);
        auto* doubleFleche = texteSecondaire(QStringLiteral("\u21C4"), page, styles::corps());
        doubleFleche->setAlignment(Qt::AlignHCenter);
        fleche->addWidget(doubleFleche);
        rangee->addLayout(fleche);
        auto* champListe = new ChampListe(QString(), page);
        champListe->setObjectName(QStringLiteral("listeChamp%1").arg(int(champ)));
        QComboBox* liste = champListe->liste();
        // Read with the field it maps to, not by its chosen column alone.
        lierEtiquette(liste, libelleChampImport(l, champ));
        // Each entry carries its column number as data, with -1 for no column. Entry positions are
        // therefore shifted by one, column 2 being entry 3, which is why the code goes through
        // findData() and itemData() and not through the position.
        liste->addItem(l.importColonneNon(), -1);
        for (int c = 0; c < entetes_.size(); ++c) liste->addItem(texteColonneImport(entetes_, c), c);
        for (int i = 0; i < liste->count(); ++i) liste->setItemData(i, liste->itemText(i), Qt::ToolTipRole);
        liste->setCurrentIndex(liste->findData(mappage_[champ]));
        // activated is emitted for a choice by the user, not for setCurrentIndex(), so
        // definirMappage() can move the list without being called back.
        connect(liste, &QComboBox::activated, this, [this, liste, champ](int index) {
            definirMappage(champ, liste->itemData(index).toInt());
        });
        // Indexed by the field's value. actualiser() uses each entry without testing it, so a new
        // field also needs its row in one of the two groups below.
        listes_[size_t(champ)] = champListe;
        rangee->addWidget(champListe, 1);
        colonne->addLayout(rangee);
    };

    ajouterSection(l.importSectionPatient());
    for (ChampImport c : {ChampImport::nom, ChampImport::prenom, ChampImport::dateNaissance, ChampImport::provenance})
        ajouterRangee(c);
    auto* astuce = new QHBoxLayout;
    auto* info = new QLabel(page);
    info->setPixmap(icone(QStringLiteral("info"), s.surSurfaceVariante).pixmap(16, 16));
    astuce->addWidget(info, 0, Qt::AlignTop);
    astuce->addWidget(texteSecondaire(l.importAstuceNomPrenom(), page, policeAvec(styles::corpsPetit(), false, true)), 1);
    colonne->addLayout(astuce);
    ajouterSection(l.importSectionDevis());
    for (ChampImport c : {ChampImport::dateRdv, ChampImport::montantDevis, ChampImport::coutElements,
                          ChampImport::tempsEstime, ChampImport::actes, ChampImport::dateAccord,
                          ChampImport::montantAccepte, ChampImport::commentaires})
        ajouterRangee(c);
    nomRequis_ = etiquetteTexte(l.importNomRequis(), page);
    nomRequis_->setObjectName(QStringLiteral("importNomRequis"));
    colorerTexte(nomRequis_, s.erreur);
    colonne->addWidget(nomRequis_);
    colonne->addStretch(1);
    // Runs after the last label is added, as it only reaches those already on the page. The fitted
    // field labels do not wrap and keep their own fixed width.
    for (QLabel* etiquette : page->findChildren<QLabel*>())
        if (etiquette->wordWrap()) etiquette->setMaximumWidth(kLargeurContenu);
    page->setFixedWidth(kLargeurContenu);
    defilement->setWidget(page);
    // Repeated because QScrollArea::setWidget() turns the background filling on again.
    page->setAutoFillBackground(false);  // the card shows through
    defilement->setFixedWidth(kLargeurContenu + 2);
    defilement->setMinimumHeight(200);
    contenu()->addWidget(defilement, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    annuler_ = boutonTexte(l.annuler(), this);
    annuler_->setObjectName(QStringLiteral("annulerMappage"));
    importer_ = boutonRempli(l.importer(), this);
    importer_->setObjectName(QStringLiteral("importerMappage"));
    anneau_ = new IndicateurProgression(importer_, 18);
    anneau_->hide();
    auto* dansBouton = new QHBoxLayout(importer_);
    dansBouton->setContentsMargins(0, 0, 0, 0);
    dansBouton->addWidget(anneau_, 0, Qt::AlignCenter);
    // Measured while the button still has its text: actualiser() empties it during a run, and the
    // button would otherwise shrink around the ring.
    importer_->setMinimumWidth(importer_->sizeHint().width());
    actions->addWidget(annuler_);
    actions->addWidget(importer_);
    contenu()->addSpacing(8);
    contenu()->addLayout(actions);

    connect(annuler_, &QPushButton::clicked, this, [this] { if (!enCours_) fermer(); });
    // A run needs a column for the name, and column 0 is a valid one, hence the comparison with 0
    // included.
    connect(importer_, &QPushButton::clicked, this, [this] {
        if (!enCours_ && mappage_[ChampImport::nom] >= 0) lancerExecution(this);
    });
    actualiser();
}

// Called by the lists and usable from code: mappage_ holds the truth and the list is moved only if
// it shows something else, which is not the case after a choice by the user.
void DialogueMappage::definirMappage(ChampImport champ, int colonne) {
    if (enCours_) return;
    mappage_[champ] = colonne;
    if (QComboBox* l = listes_[size_t(champ)]->liste(); l->currentIndex() != l->findData(colonne))
        l->setCurrentIndex(l->findData(colonne));
    actualiser();
}

// Goes on and off several times in one run, since it is released while a duplicate question waits
// for its answer.
void DialogueMappage::definirEnCours(bool enCours) {
    enCours_ = enCours;
    actualiser();
}

// Derives the state of all the controls from enCours_ and mappage_ alone, so it must be called
// after any change to either. During a run the button's text gives way to the ring.
void DialogueMappage::actualiser() {
    for (ChampListe* l : listes_) l->setEnabled(!enCours_);
    annuler_->setEnabled(!enCours_);
    importer_->setEnabled(!enCours_ && mappage_[ChampImport::nom] >= 0);
    importer_->setText(enCours_ ? QString() : texteBouton(AppLocalizations::actif().importer()));
    anneau_->setVisible(enCours_);
    nomRequis_->setVisible(mappage_[ChampImport::nom] < 0);
}

// Ignored during a run, like a click outside and the cancel button, so that the user does not
// close the dialog halfway through a write.
void DialogueMappage::surEchap() {
    if (!enCours_) fermer();
}

void DialogueMappage::surClicExterieur() {
    if (!enCours_) fermer();
}

DialogueMappage* ouvrirDialogueImport(QWidget* ecran, BaseDeDonnees& base, const TableImport& table,
                                      std::function<void()> fin) {
    auto* dialogue = new DialogueMappage(base, table.entetes, table.lignes);
    // fin follows the dialog's closing signal, so the caller hears of the end from there and not
    // from the return of this function.
    QObject::connect(dialogue, &Dialogue::ferme, dialogue, [fin] { if (fin) fin(); });
    dialogue->afficher(ecran);
    return dialogue;
}

// Asks for a file and reads it in the background. Whatever stops it before the mapping dialog ends
// with fin, except the loss of the screen, where nothing more is called.
void importerPatients(QWidget* ecran, BaseDeDonnees& base, std::function<void()> fin) {
    if (!fin) fin = [] {};
    QPointer<QWidget> garde = ecran;
    // Kept as a pointer by the callbacks, so the database must outlive the chooser and the
    // reading.
    BaseDeDonnees* b = &base;
    choisirFichier(
        ecran, QStringLiteral("ouvrir"),
        {{QStringLiteral("extensions"), QStringList{QStringLiteral("csv"), QStringLiteral("xlsx"), QStringLiteral("xls")}}},
        [garde, b, fin](Choix choix, const QString& chemin) {
            if (!garde) return;
            const AppLocalizations l = AppLocalizations::actif();
            if (choix == Choix::annule) return fin();
            if (choix == Choix::impossible) {
                afficherNotification(garde, l.importEchec());
                return fin();
            }
            QPointer<QWidget> lecture = new AnneauTravail(garde->window(), garde, QStringLiteral("lectureImport"));
            apres(lireTableDepuisFichier(chemin), garde.data(),
                  [garde, lecture, b, fin](QFuture<TableImport> futur) {
                      // Removed before anything else, so that no outcome below leaves the ring
                      // turning. The QPointer covers a ring already destroyed with its window.
                      if (lecture) lecture->deleteLater();
                      if (!garde) return;
                      const AppLocalizations l = AppLocalizations::actif();
                      TableImport table;
                      // Not valeurDe: an unclosed quote says on which line, so the error itself is read.
                      try {
                          // result() throws again here the exception raised while reading.
                          table = futur.result();
                      } catch (const ErreurImport& e) {
                          afficherNotification(garde, e.ligneGuillemet() > 0 ? l.importGuillemetNonFerme(e.ligneGuillemet())
                                                                             : l.importEchec());
                          return fin();
                      } catch (...) {
                          afficherNotification(garde, l.importEchec());
                          return fin();
                      }
                      // A file with headers but no lines is also reported as empty, since there
                      // would be nothing to map.
                      if (table.entetes.isEmpty() || table.lignes.isEmpty()) {
                          afficherNotification(garde, l.importFichierVide());
                          return fin();
                      }
                      // fin passes to the dialog, which calls it on closing; calling it here as
                      // well would signal the end twice.
                      ouvrirDialogueImport(garde, *b, table, fin);
                  });
        });
}
