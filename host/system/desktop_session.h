#pragma once

#include <QProcessEnvironment>

namespace orvel::host {

// A Wayland session, also when this app runs through XWayland: the X server then sees only the other
// X11 apps' windows and input, so it cannot tell idle time or the front window.
bool isWaylandSession(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace orvel::host
