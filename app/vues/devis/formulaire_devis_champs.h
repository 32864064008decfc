// Small controls of the quote form: the titled card of each block, a read-only box, a drop-down
// in the outlined frame, a multi-line text field and the box of the quote's acts.
#pragma once

#include "vues/kit/champs.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// A card headed by a title, holding a block's fields.
class BlocFormulaire : public QFrame {
    Q_OBJECT
public:
    explicit BlocFormulaire(const QString& nom, QWidget* parent = nullptr);
    void definirTitre(const QString& titre);
    QString titre() const;
    QVBoxLayout* champs() const { return champs_; }

private:
    QLabel* titre_;
    QVBoxLayout* champs_;
};

// A read-only value in the outlined frame; `rempli` fills it with the container colour.
class ChampLecture : public CadreChamp {
    Q_OBJECT
public:
    ChampLecture(const QString& libelle, bool rempli, QWidget* parent = nullptr);
    void definirTexte(const QString& texte);
    QString texte() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* texte_;
    bool rempli_;
};

// A text of several lines in the outlined frame, with a hint; it grows with its text up to
// `lignesMax` lines, then scrolls.
class ChampMultiligne : public CadreChamp {
    Q_OBJECT
public:
    ChampMultiligne(const QString& indication, int lignesMax, QWidget* parent = nullptr);
    QPlainTextEdit* edition() const { return edition_; }
    QString texte() const;
    void definirTexte(const QString& texte);

private:
    void ajusterHauteur();
    QPlainTextEdit* edition_;
    int lignesMax_;
};

// The acts of a quote: a framed box with a checklist symbol at its end, showing one small label per
// act with a remove cross, or "No procedure selected". A click on the box, Space or Enter asks to
// choose; a screen reader meets a button whose value is the acts shown.
class ChampActes : public CadreChamp {
    Q_OBJECT
public:
    explicit ChampActes(QWidget* parent = nullptr);
    // Shown in the order of comparerActes.
    void definirSelection(const QStringList& selection);
    QStringList libellesAffiches() const;
    // The acts shown, one after the other, or "No procedure selected".
    QString texteAccessible() const;
    // The remove cross of the chip of `libelle`; none when no chip shows it.
    QPushButton* croixDe(const QString& libelle) const;
    std::function<void()> surOuverture;
    std::function<void(const QString& libelle)> surRetrait;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QWidget* puces_;
    QLabel* aucun_;
    QList<QWidget*> elements_;
};
