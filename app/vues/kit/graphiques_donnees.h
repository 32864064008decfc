// What the charts of kit/graphiques.h draw: plain values that a screen's pure computations build
// and its tests check without a widget.
#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <vector>

// A value range and the interval of its grid lines and labels (one at every step from min to max).
struct AxeGraphique {
    double min = 0;
    double max = 1;
    double pas = 1;
    bool operator==(const AxeGraphique&) const = default;
};

// A ring section: its share of the circle is its value over the sum of the values.
struct SectionAnneau {
    double valeur = 0;
    QColor couleur;
    QString titre;              // drawn at the middle of the ring, in white
    int taillePoliceTitre = 13;  // pixels
    bool operator==(const SectionAnneau&) const = default;
};

// The ring that a space holds: s the shorter side, outer radius s / 2 − 4, a hole of 0.3 of it, and
// the ring between them.
struct GeometrieAnneau {
    double rayon = 0;
    double rayonTrou = 0;
    double largeurAnneau = 0;
};
GeometrieAnneau geometrieAnneau(QSizeF espace);

// One bar of a group, from 0 to its value.
struct Barre {
    double valeur = 0;
    QColor couleur;
    bool operator==(const Barre&) const = default;
};
struct GroupeBarres {
    std::vector<Barre> barres;
    bool operator==(const GroupeBarres&) const = default;
};

// A line through its spots (x, y), straight between them, with a dot at each; dashed 5 on, 4 off.
struct SerieLignes {
    QColor couleur;
    bool pointillee = false;
    std::vector<QPointF> points;
    bool operator==(const SerieLignes&) const = default;
};

// A spot under the pointer: the series' position in the list given, the spot's index in it.
struct PointTouche {
    int serie = 0;
    int indice = 0;
    bool operator==(const PointTouche&) const = default;
};
// One line of a tooltip, in its colour.
struct LigneInfobulle {
    QString texte;
    QColor couleur;
    bool operator==(const LigneInfobulle&) const = default;
};

struct EntreeLegende {
    QColor couleur;
    QString libelle;
    bool operator==(const EntreeLegende&) const = default;
};
