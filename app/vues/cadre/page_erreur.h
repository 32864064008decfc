// What start-up shows instead of the root window when the practice file cannot be opened or
// upgraded, or the settings cannot be read, and what replaces the root window when the file in
// use is found cut, replaced, damaged or unreadable: what failed, where, a button to quit and,
// when the cause may pass (another program's lock, an input/output error, the file gone from its
// place), one to try again. While a try runs the button turns a progress ring and cannot be
// pressed; a try that fails again for the same cause says so under it. Nothing is written anywhere.
#pragma once

#include "donnees/erreur_base.h"

#include <QString>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;

class PageErreurDemarrage : public QWidget {
    Q_OBJECT
public:
    enum class Cause { base, reglages };

    // `chemin`, `message` and `codeSqlite`: the database file, the error's message and SQLite's
    // extended result code (0 when not from SQLite); all empty for the settings. `causeFichier`:
    // what the database layer found of the file (by default, what the code says). The page names
    // the cause in the active language; the message itself is shown only when nothing says more.
    // `quitter` receives the page; without it the button closes the window, which asks to quit.
    // With `reessayer`, a second button hands it the page.
    PageErreurDemarrage(Cause cause, const QString& chemin, const QString& message, int codeSqlite,
                        std::function<void(QWidget* page)> quitter,
                        std::function<void(QWidget* page)> reessayer = {}, QWidget* parent = nullptr);
    PageErreurDemarrage(Cause cause, const QString& chemin, const QString& message, int codeSqlite,
                        ErreurBase::Cause causeFichier, std::function<void(QWidget* page)> quitter,
                        std::function<void(QWidget* page)> reessayer = {}, QWidget* parent = nullptr);

    // Whether the failure may pass by itself or once the user has acted: another program's lock,
    // a full disk, an input/output error or a file the system would not let be written, the file
    // gone from its place. A damaged, foreign or replaced file does not.
    // `chemin`, when given: a folder there is no file a try would find.
    static bool passagere(ErreurBase::Cause cause, int codeSqlite, const QString& chemin = {});

    // A practice opened before at this path is not there at start: the page says so and offers,
    // beside Try again, to start a new empty practice there, which hands `nouveau` the page.
    void proposerNouveauCabinet(std::function<void(QWidget* page)> nouveau);

    // The try asked for by the button runs: the button shows it and waits.
    void commencerEssai();
    // The try failed again for the same cause: the page stays, `texte` says so under the button.
    void finEssai(const QString& texte);
    bool essaiEnCours() const;

    ErreurBase::Cause causeFichier() const { return causeFichier_; }
    QString titre() const;
    QString detail() const;
    // What the last try found, empty before one ended.
    QString etatEssai() const;

private:
    ErreurBase::Cause causeFichier_;
    QPushButton* reessayer_ = nullptr;
    QPushButton* nouveau_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
    QWidget* anneau_ = nullptr;
    QLabel* etatEssai_ = nullptr;
};
