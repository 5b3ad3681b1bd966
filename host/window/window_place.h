#pragma once

#include <QRect>
#include <QString>
#include <QWindow>

namespace orvel::host {

// The main window's size and position between runs, kept in a file of the user's config folder: its
// normal geometry and whether it was maximised. A place that no screen shows any more is not restored.
class WindowPlace {
public:
    explicit WindowPlace(QString file);

    // The config folder's file ("window.ini" in the app's config location).
    static QString defaultFile();

    // Puts the window where it was, if the file has a place some screen still shows.
    void restore(QWindow& window) const;
    // Keeps the window's place for the next run.
    void save(const QWindow& window) const;

private:
    QString file_;
};

} // namespace orvel::host
