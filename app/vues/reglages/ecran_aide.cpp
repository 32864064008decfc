/*
 * Builds the help page: an introduction and a column of sections that open and close, made from a
 * fixed table of subjects. Each section keeps pointers to catalogue methods rather than texts, so
 * a language change only calls them again on the new catalogue. VueAide::actualiser passes that
 * catalogue to each section, which sets its title and hands the body to a painted text widget.
 * That widget's height depends on its width, which its size policy and its resize handling report
 * to the layout.
 */
#include "vues/reglages/ecran_aide.h"

#include "l10n/langue.h"
#include "vues/kit/controles.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/icones.h"
#include "vues/kit/page_section.h"
#include "vues/kit/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTransform>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kLargeurMaxAide = 720;
constexpr int kInterlignePourcent = 145;

// A plain text with a line height of 1.45 times the font size, which QLabel cannot give. The text
// is set as plain text: nothing in it is read as markup.
class TexteInterligne : public QWidget {
public:
    // The layout asks for heightForWidth only if the size policy announces it. The document's own
    // margin is removed so that the surrounding layout alone sets the spacing.
    explicit TexteInterligne(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("corpsRubrique"));
        document_.setDocumentMargin(0);
        document_.setDefaultFont(styles::corps());
        QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
        politique.setHeightForWidth(true);
        setSizePolicy(politique);
    }

    void definirTexte(const QString& texte) {
        texte_ = texte;
        // Painted: a screen reader reads it through its name.
        setAccessibleName(texte);
        document_.setPlainText(texte);
        // The line height belongs to the text blocks, so it is merged after setPlainText has
        // created them, and again for each new text.
        QTextCursor curseur(&document_);
        curseur.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setLineHeight(kInterlignePourcent, QTextBlockFormat::ProportionalHeight);
        // AlignAbsolute keeps the text on the left even in a right-to-left layout.
        format.setAlignment(Qt::AlignLeading | Qt::AlignAbsolute);
        curseur.mergeBlockFormat(format);
        // Another text may need another height, so the layout is told as well as the painting.
        updateGeometry();
        update();
    }
    const QString& texte() const { return texte_; }

    bool hasHeightForWidth() const override { return true; }
    // Lays the document out at the given width to measure it, and leaves it at that width. The
    // height is rounded up so that the last line is not cut: 87.2 gives 88.
    int heightForWidth(int largeur) const override {
        document_.setTextWidth(largeur);
        return int(std::ceil(document_.size().height()));
    }
    QSize sizeHint() const override { return QSize(kLargeurMaxAide, heightForWidth(kLargeurMaxAide)); }
    // No minimum height of its own, since the height needed depends on the width and comes from
    // heightForWidth.
    QSize minimumSizeHint() const override { return QSize(120, 0); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Measuring may have left the document at another width, such as the 720 of sizeHint, so
        // the real one is set again before drawing.
        document_.setTextWidth(width());
        QAbstractTextDocumentLayout::PaintContext contexte;
        // Read at each painting, so the text takes the colour scheme in force at that moment.
        contexte.palette.setColor(QPalette::Text, schema().surSurfaceVariante);
        document_.documentLayout()->draw(&p, contexte);
    }
    // A new width changes the line breaks and so the height; the layout has to ask again.
    void resizeEvent(QResizeEvent*) override { updateGeometry(); }

private:
    QString texte_;
    // Mutable because measuring, in const methods, sets the document's text width.
    mutable QTextDocument document_;
};

// One row of the table below: an icon name and the two catalogue methods that give the title and
// the body in the current language.
struct Sujet {
    const char* icone;
    RubriqueAide::Texte titre;
    RubriqueAide::Texte corps;
};

// The order here is the order on the page, and the first entry is the one that starts open.
const Sujet kSujets[] = {
    {"drapeau", &AppLocalizations::aideObjectifsTitre, &AppLocalizations::aideObjectifsCorps},
    {"fusee", &AppLocalizations::aidePriseEnMainTitre, &AppLocalizations::aidePriseEnMainCorps},
    {"personne_plus", &AppLocalizations::aidePatientTitre, &AppLocalizations::aidePatientCorps},
    {"recu", &AppLocalizations::aideDevisTitre, &AppLocalizations::aideDevisCorps},
    {"etiquette", &AppLocalizations::aideStatutsTitre, &AppLocalizations::aideStatutsCorps},
    {"livre_ouvert", &AppLocalizations::aideSectionsTitre, &AppLocalizations::aideSectionsCorps},
    {"courbe_montante", &AppLocalizations::aideConseilsTitre, &AppLocalizations::aideConseilsCorps},
    {"bouclier", &AppLocalizations::aideSauvegardeTitre, &AppLocalizations::aideSauvegardeCorps},
};

QPixmap pixmapChevron(bool ouvert) {
    QPixmap p = pixmapIcone(QStringLiteral("chevron_bas"), 20, schema().surSurfaceVariante);
    if (!ouvert) return p;
    // The ratio is put back on the rotated copy so that it keeps its logical size: at a ratio of
    // 2, 40 device pixels take up 20.
    const qreal ratio = p.devicePixelRatio();
    QPixmap tourne = p.transformed(QTransform().rotate(180));
    tourne.setDevicePixelRatio(ratio);
    return tourne;
}

}  // namespace

// --- RubriqueAide -----------------------------------------------------------------------------

RubriqueAide::RubriqueAide(const QString& nomIcone, Texte titre, Texte corps, bool ouverte, QWidget* parent)
    : QFrame(parent), cleTitre_(titre), cleCorps_(corps), ouverte_(ouverte) {
    const SchemaCouleurs& s = schema();
    setObjectName(QStringLiteral("rubriqueAide"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this frame, so its border and background do not spread to the labels and
    // the button inside.
    setStyleSheet(QStringLiteral("#rubriqueAide { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(css(s.conteneurSurfaceBas), css(s.contourVariante)));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    entete_ = new QPushButton(this);
    entete_->setObjectName(QStringLiteral("enteteRubrique"));
    entete_->setCursor(Qt::PointingHandCursor);
    entete_->setFocusPolicy(Qt::TabFocus);  // a click leaves no focus highlight behind
    entete_->setMinimumHeight(56);
    entete_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 12px; }"
                                          "QPushButton:hover { background: %1; }"
                                          "QPushButton:focus { background: %2; }")
                               .arg(css(avecOpacite(s.surSurface, 0.05)), css(avecOpacite(s.surSurface, 0.08))));
    // The button has no text of its own; its icon, title and chevron are labels in a layout placed
    // inside it.
    auto* ligne = new QHBoxLayout(entete_);
    ligne->setContentsMargins(16, 8, 16, 8);
    ligne->setSpacing(16);
    auto* symbole = new QLabel(entete_);
    symbole->setPixmap(pixmapIcone(nomIcone, 24, s.primaire));
    symbole->setFixedSize(24, 24);
    titre_ = etiquetteTexte(QString(), entete_);
    titre_->setFont(police(15, 600));
    // Inside a styled button a palette would be overridden: the colour goes in a style sheet.
    titre_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(css(s.surSurface)));
    chevron_ = new QLabel(entete_);
    chevron_->setFixedSize(20, 20);
    // Without this the labels would take the mouse, and a click on the title or the icon would not
    // reach the button.
    for (QWidget* w : {static_cast<QWidget*>(symbole), static_cast<QWidget*>(titre_), static_cast<QWidget*>(chevron_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    ligne->addWidget(symbole);
    ligne->addWidget(titre_, 1);
    ligne->addWidget(chevron_);
    colonne->addWidget(entete_);
    connect(entete_, &QPushButton::clicked, this, [this] { basculer(); });

    auto* texte = new TexteInterligne(this);
    corps_ = texte;
    // The text sits in a wrapper that carries the margins, so closing the section removes the
    // margins together with the text.
    auto* enveloppe = new QWidget(this);
    auto* marges = new QVBoxLayout(enveloppe);
    // The left margin of 56 lines the text up with the title: 16 of header margin, 24 of icon and
    // 16 of spacing.
    marges->setContentsMargins(56, 0, 16, 16);
    marges->addWidget(texte);
    corps_ = enveloppe;
    colonne->addWidget(enveloppe);

    enveloppe->setVisible(ouverte_);
    chevron_->setPixmap(pixmapChevron(ouverte_));
    definirDeplie(entete_, ouverte_);
    // Comes last because it writes into the title and body widgets created above.
    actualiser(catalogueActif().catalogue());
}

// The body, the chevron and the state given to the header all follow ouverte_, as in the
// constructor; a change to one of them has to be made in both places.
void RubriqueAide::basculer() {
    ouverte_ = !ouverte_;
    corps_->setVisible(ouverte_);
    chevron_->setPixmap(pixmapChevron(ouverte_));
    definirDeplie(entete_, ouverte_);
}

QString RubriqueAide::titre() const { return titre_->text(); }

void RubriqueAide::actualiser(const AppLocalizations& l) {
    // Calls the stored method on the catalogue received, so the section holds no text tied to one
    // language.
    titre_->setText((l.*cleTitre_)());
    // The title is a label laid inside the button: a screen reader reads the button's own name.
    entete_->setAccessibleName(titre_->text());
    if (auto* texte = corps_->findChild<TexteInterligne*>()) texte->definirTexte((l.*cleCorps_)());
}

// --- VueAide ----------------------------------------------------------------------------------

VueAide::VueAide(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("page_aide"));
    // titre_ is passed in here and used by actualiser, so the page is created before any text is
    // set.
    QWidget* contenu = pageDefilanteSection(this, titre_);
    auto* ligne = new QHBoxLayout(contenu);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(0);

    colonne_ = new QWidget(contenu);
    colonne_->setObjectName(QStringLiteral("colonneAide"));
    // On a wide window the column stops at 720, which leaves 672 for its contents after the two
    // margins of 24; the stretch added after it takes the rest.
    colonne_->setMaximumWidth(kLargeurMaxAide);
    colonne_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* liste = new QVBoxLayout(colonne_);
    liste->setContentsMargins(24, 8, 24, 24);
    liste->setSpacing(12);
    intro_ = etiquetteTexte(QString(), colonne_);
    intro_->setObjectName(QStringLiteral("introAide"));
    intro_->setFont(police(16, 400));
    liste->addWidget(intro_);
    liste->addSpacing(4);
    bool premiere = true;
    for (const Sujet& sujet : kSujets) {
        // The section fills its own texts when it is created; rubriques_ keeps it for later
        // language changes.
        auto* r = new RubriqueAide(QString::fromLatin1(sujet.icone), sujet.titre, sujet.corps, premiere, colonne_);
        premiere = false;
        rubriques_.append(r);
        liste->addWidget(r);
    }
    liste->addStretch(1);
    ligne->addWidget(colonne_, 0, Qt::AlignTop | Qt::AlignLeft);
    ligne->addStretch(1);

    // Sets the title and the introduction, still empty at this point.
    actualiser();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { actualiser(); });
}

void VueAide::actualiser() {
    const AppLocalizations& l = catalogueActif().catalogue();
    titre_->setText(l.titreAide());
    intro_->setText(l.aideIntro());
    // Only texts are replaced, so sections the user has opened or closed stay as they are.
    for (RubriqueAide* r : rubriques_) r->actualiser(l);
}
