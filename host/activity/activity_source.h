#pragma once

#include "engine/protocol/activity.h"
#include "host/x11/x11_desktop.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel::host {

// Which application and document are in front, and whether this app may look.
class ActivitySource {
public:
    virtual ~ActivitySource() = default;
    virtual bool isTrusted() = 0;
    // May show the desktop's own prompt for the permission.
    virtual bool requestAccess() = 0;
    // None when no application is in front.
    virtual QCoro::Task<std::optional<protocol::activity::Reading>> read() = 0;
};

// May not look, and sees nothing in front.
std::unique_ptr<ActivitySource> nullActivitySource();

// What the X11 reading looks at. The defaults are this machine's; tests give folders of their own.
struct X11ActivitySources {
    std::shared_ptr<X11Desktop> x11; // null: no X server to ask
    bool waylandSession = false;
    std::int64_t ownPid = 0;
    QString procRoot = QStringLiteral("/proc");
    QStringList applicationFolders; // where desktop entries are installed, the user's first
    QString home;
};

// The X11 window with the focus: its desktop entry's id and name (else its class) and, standing in for
// its document, the working folder of its newest child process (a terminal's shell) or its own. In a
// Wayland session, where the X server sees only some windows, it may not look and reads nothing.
std::unique_ptr<ActivitySource> x11ActivitySource(X11ActivitySources sources);

// This machine's sources but for the X server, which the caller shares: the session's kind, this process,
// /proc, the installed applications and the home folder.
X11ActivitySources systemActivitySources();

// The working folder the front window stands for: that of the process's newest child where one can be
// read, else the process's own; none for "/" and the home folder, which say nothing of the work.
std::optional<QString> workingFolder(const QString& procRoot, std::int64_t pid, const QString& home);

} // namespace orvel::host
