// What start-up shows instead of the root window when the practice file cannot be opened or
// upgraded, or the settings cannot be read, and what replaces the root window when the file in
// use is found cut, replaced, damaged or unreadable: what failed, where, a button to quit and,
// when another program's lock was the cause, one to try again. Nothing is written anywhere.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class PageErreurDemarrage : public QWidget {
    Q_OBJECT
public:
    enum class Cause { base, reglages };

    // `chemin`, `message` and `codeSqlite`: the database file, the error's message and SQLite's
    // extended result code (0 when not from SQLite); all empty for the settings. The page names
    // the cause in the active language; the message itself is shown only when the code says
    // nothing more precise. `quitter` receives the page; without it the button closes the
    // window, which asks to quit. With `reessayer`, a second button hands it the page.
    PageErreurDemarrage(Cause cause, const QString& chemin, const QString& message, int codeSqlite,
                        std::function<void(QWidget* page)> quitter,
                        std::function<void(QWidget* page)> reessayer = {}, QWidget* parent = nullptr);

    // Whether the failure may pass by itself: SQLite's codes of another program's lock.
    static bool passagere(int codeSqlite);

    QString titre() const;
    QString detail() const;
};
