#pragma once

// What a user's hands and eyes do on the test's X server: Ctrl+Alt+Space pressed through XTest, keys and
// text sent by xdotool, and a process's window found and read back as the window manager shows it.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <optional>
#include <xcb/xcb.h>

namespace orvel::test {

// Ctrl+Alt+Space as the user's hand presses it. A held key sends Space down again `repeats` times while it
// is down, as the keyboard repeats it, and stays down a while longer so the server's own repeat comes in too.
void pressHotkey(int repeats = 0);

// Keys ("ctrl+Return") or text typed through xdotool, as a script or another tool sends them.
bool xdotoolKey(const QString& keys);
bool xdotoolType(const QString& text);

// A top-level window of the process with this title, once the window manager shows it.
struct ShownWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    QRect geometry; // on the root
    int depth = 0;
};
std::optional<ShownWindow> shownWindow(qint64 pid, const QByteArray& title);

// The window's pixels as the X server holds them; with its alpha channel for a 32-bit window. Null when it
// cannot be read.
QImage windowPixels(const ShownWindow& window);

} // namespace orvel::test
