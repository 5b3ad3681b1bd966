#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>
#include <vector>

namespace orvel::host {

// An installed application as its desktop entry describes it.
struct DesktopEntry {
    QString id;   // the file's name without ".desktop", folders joined by "-": "org.gnome.Terminal"
    QString name; // Name, in the user's language where the entry has it

    bool operator==(const DesktopEntry&) const = default;
};

// The desktop entries of the application folders, read again when one of the folders changes. Safe to
// use from any one thread at a time.
class DesktopEntries {
public:
    // Folders in the desktop's order of precedence (the user's first), as QStandardPaths lists them.
    explicit DesktopEntries(QStringList folders);

    // The entry for an X11 window: the first whose StartupWMClass is the window's class or instance, else
    // the first whose id is one of them; case is ignored.
    std::optional<DesktopEntry> forWindow(const QString& windowClass, const QString& instance);

private:
    struct Read {
        DesktopEntry entry;
        QString startupWmClass;
    };
    void refresh();

    std::mutex mutex_;
    QStringList folders_;
    QList<QDateTime> stamps_;
    bool read_ = false;
    std::vector<Read> entries_;
};

} // namespace orvel::host
