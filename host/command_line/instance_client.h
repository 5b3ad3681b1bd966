#pragma once

// The command line's end of the instance socket. It needs Qt Core and Network only, so that a start that
// finds Orvel running forwards its request without loading the rest of the host.

#include "host/command_line/command_line_request.h"

#include <QString>
#include <chrono>
#include <optional>

namespace orvel::host {

// Where the running Orvel listens for the command line, and the lock that makes it the only one: both in
// the user's runtime folder. None where XDG_RUNTIME_DIR is not set, not absolute, or not a folder only this
// user can enter: Orvel then runs alone, reachable by nobody.
std::optional<QString> instanceFolder();
QString instanceSocketPath(const QString& folder);
QString instanceLockPath(const QString& folder);

// The command line's side: sends the request to the running Orvel and waits for its reply. None when no
// Orvel listens there; a reply saying Orvel did not answer when it took the request and closed.
std::optional<CommandLineReply>
forwardToInstance(const QString& socketPath, const CommandLineRequest& request,
                  std::chrono::milliseconds connectFor = std::chrono::seconds(1));

} // namespace orvel::host
