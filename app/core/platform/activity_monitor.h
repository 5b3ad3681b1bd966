#pragma once

#include "engine/method_channel.h"
#include "engine/protocol/activity.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// One reading of the frontmost application; its bundle id is never empty.
using ActivityReading = protocol::activity::Reading;

// Asks the native host which application and document are in front, and whether the app may look.
// Refused or unanswered questions give false or none.
class ActivityMonitor {
public:
    explicit ActivityMonitor(engine::BinaryMessenger& messenger);

    QCoro::Task<bool> isTrusted() const;
    // The native side shows the system's accessibility prompt.
    QCoro::Task<bool> requestAccess() const;
    // None when nothing is in front or the front application has no bundle id. A "document" or "url"
    // that is not text fails the call.
    QCoro::Task<std::optional<ActivityReading>> read() const;

    // Nothing to release: the native side never calls this client. Here so every client is disposed alike.
    void dispose() {}

private:
    engine::MethodChannel channel_;
};

} // namespace orvel
