// The help screen: an introduction and eight topics that fold out, every text from the catalogue.
// Only the first topic is open when the screen is built; the user opens and closes each one, and
// the screen stays alive between visits, so what is open stays open.
#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

class AppLocalizations;
class QLabel;
class QPushButton;

// One topic: a card whose header line folds its body in and out.
class RubriqueAide : public QFrame {
    Q_OBJECT
public:
    using Texte = QString (AppLocalizations::*)() const;
    RubriqueAide(const QString& nomIcone, Texte titre, Texte corps, bool ouverte, QWidget* parent = nullptr);

    bool ouverte() const { return ouverte_; }
    void basculer();
    QPushButton* entete() const { return entete_; }
    QString titre() const;
    QWidget* corps() const { return corps_; }
    void actualiser(const AppLocalizations& l);

private:
    Texte cleTitre_;
    Texte cleCorps_;
    bool ouverte_;
    QPushButton* entete_;
    QLabel* titre_;
    QLabel* chevron_;
    QWidget* corps_;
};

class VueAide : public QWidget {
    Q_OBJECT
public:
    explicit VueAide(QWidget* parent = nullptr);

    const QList<RubriqueAide*>& rubriques() const { return rubriques_; }
    // The column that holds the introduction and the topics: at most 720 pixels wide, at the left.
    QWidget* colonne() const { return colonne_; }

private:
    void actualiser();

    QLabel* titre_;
    QLabel* intro_;
    QWidget* colonne_;
    QList<RubriqueAide*> rubriques_;
};
