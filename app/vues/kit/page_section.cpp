/*
 * Builds the frame that section screens share, a fixed title bar above the content, and a page
 * made of that bar alone. Both barreTitreSection and pageDefilanteSection hand the title label
 * back through a reference, so the caller can set its text later. PageSection does so in
 * actualiser, which runs once at construction and again when the language changes or, for two
 * sections, when modeV2 does.
 */
#include "vues/kit/page_section.h"

#include "config.h"
#include "l10n/langue.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

QWidget* barreTitreSection(QLabel*& titre, QWidget* parent) {
    auto* barre = new QWidget(parent);
    barre->setObjectName(QStringLiteral("barreTitre"));
    barre->setFixedHeight(64);
    auto* ligne = new QHBoxLayout(barre);
    ligne->setContentsMargins(24, 0, 24, 0);
    // The label starts empty and belongs to the bar, so the caller's pointer is valid only as long
    // as the bar lives.
    titre = etiquetteTexte(QString(), barre);
    titre->setObjectName(QStringLiteral("titreSection"));
    titre->setWordWrap(false);
    titre->setFont(styles::titreGrand());
    ligne->addWidget(titre, 1);
    return barre;
}

QWidget* pageDefilanteSection(QWidget* page, QLabel*& titre) {
    // The layout is installed on the page itself, so the page must not have one yet.
    auto* colonne = new QVBoxLayout(page);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(barreTitreSection(titre, page));
    auto* defilement = new QScrollArea(page);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contenu = new QWidget(defilement);
    defilement->setWidget(contenu);
    colonne->addWidget(defilement, 1);
    return contenu;
}

namespace {
bool estSectionV2(Section s) { return s == Section::suiviPaiements || s == Section::frais; }
}  // namespace

PageSection::PageSection(Section section, bool provenanceSeule, QWidget* parent)
    : QWidget(parent), section_(section), provenanceSeule_(provenanceSeule) {
    setObjectName(QStringLiteral("page_") + nomSection(section));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(barreTitreSection(titre_, this));
    // The stretch takes the remaining height and keeps the bar at the top.
    colonne->addStretch(1);
    // Must follow barreTitreSection, which gives titre_ its value.
    actualiser();
    connect(&catalogueActif(), &CatalogueActif::langueChangee, this, [this] { actualiser(); });
    if (estSectionV2(section)) connect(&modeV2(), &ModeV2::change, this, [this] { actualiser(); });
}

// Tests isHidden rather than isVisible, so the title can be read even before the page itself is
// shown.
QString PageSection::titre() const { return titre_->isHidden() ? QString() : titre_->text(); }

void PageSection::actualiser() {
    const AppLocalizations& l = catalogueActif().catalogue();
    titre_->setText(provenanceSeule_ ? l.graphParProvenance() : titreSection(l, section_));
    // Hides only the label; the bar keeps its 64 pixels.
    titre_->setVisible(!estSectionV2(section_) || modeV2().valeur());
}
