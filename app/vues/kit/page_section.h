// The page of a section whose screen is not built yet: its title, nothing else. The payment
// follow-up and expenses pages show nothing at all while modeV2 is off.
#pragma once

#include "vues/kit/sections.h"

#include <QWidget>

class QLabel;

class PageSection : public QWidget {
    Q_OBJECT
public:
    // `provenanceSeule`: the dashboard's by-source view, titled as that view.
    explicit PageSection(Section section, bool provenanceSeule = false, QWidget* parent = nullptr);
    Section section() const { return section_; }
    QString titre() const;

private:
    void actualiser();
    Section section_;
    bool provenanceSeule_;
    QLabel* titre_;
};

// The title bar of a section screen: the title in the large title style on the surface colour.
QWidget* barreTitreSection(QLabel*& titre, QWidget* parent);

// Lays out `page` as a scrolling section screen: the title bar, then a frameless scroll area over
// the rest that scrolls vertically only and sizes its content to its width. Returns that content,
// still without a layout, for the screen to fill.
QWidget* pageDefilanteSection(QWidget* page, QLabel*& titre);
