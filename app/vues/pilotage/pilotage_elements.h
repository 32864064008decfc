// The pieces the steering screen is made of: the indicator card, the two-layer progress bar, the
// rounded boxes of the comments and of the objective analysis.
#pragma once

#include "vues/kit/graphiques.h"
#include "vues/pilotage/pilotage_calculs.h"

#include <QColor>
#include <QWidget>
#include <optional>

// A rounded box: a background, a thin border, a corner radius.
class BoitePilotage : public QWidget {
    Q_OBJECT
public:
    BoitePilotage(QColor fond, QColor bord, qreal rayon, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fond_, bord_;
    qreal rayon_;
};

// An indicator card of fixed size: the title on at most 3 lines, the value on 1, the help text on
// the lines left (5 at least), each cut with an ellipsis when too long. A colour tints the card: green when the
// colour is greener than red, blue-grey otherwise.
class CarteIndicateur : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHauteur = 210;

    CarteIndicateur(const CartePilotage& carte, int largeur, QWidget* parent = nullptr);
    const CartePilotage& carte() const { return carte_; }
    void definirLargeur(int largeur);
    // What the card had to cut with an ellipsis at its width (title, value, help text).
    bool titreCoupe() const;
    bool valeurCoupee() const;
    bool aideCoupee() const;
    // The tint's colour, none for a plain card.
    std::optional<QColor> teinte() const;
    QColor couleurValeur() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int lignesAide() const;
    CartePilotage carte_;
};

// The progress toward the objective: the two amounts over the bar, the bar with its dark
// (achieved) and light (estimated) layers, then 0 and the objective under it.
class BarreProgressionPilotage : public QWidget, public TextesPeints {
    Q_OBJECT
public:
    explicit BarreProgressionPilotage(const BarrePilotage& barre, QWidget* parent = nullptr);
    const BarrePilotage& barre() const { return barre_; }
    // The two amounts above the bar, then 0 and the objective under it.
    std::vector<LibelleGraphique> libelles() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PositionsEtiquettes positions(qreal largeur) const;
    BarrePilotage barre_;
};


// The orange warning line about pending quotes the horizon leaves out.
QWidget* avertissementPilotage(const QString& texte, QWidget* parent = nullptr);

// A comment under a group of cards: the amber box with a sparkle and the sentence.
QWidget* commentairePilotage(const QString& texte, QWidget* parent = nullptr);

// The objective analysis block: its lines in the green box, or the box that says there is not
// enough data.
QWidget* blocAnalyseObjectif(const AnalyseObjectif& analyse, QWidget* parent = nullptr);
