// What start-up shows instead of the root window when the practice file cannot be opened or
// upgraded, or the settings cannot be read: what failed, where, and a button to quit. Nothing is
// written anywhere.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class PageErreurDemarrage : public QWidget {
    Q_OBJECT
public:
    enum class Cause { base, reglages };

    // `chemin` and `message`: the database file and SQLite's message (empty for the settings).
    // `quitter` receives the page; without it the button closes the window, which asks to quit.
    PageErreurDemarrage(Cause cause, const QString& chemin, const QString& message, std::function<void(QWidget* page)> quitter,
                        QWidget* parent = nullptr);

    QString titre() const;
    QString detail() const;
};
