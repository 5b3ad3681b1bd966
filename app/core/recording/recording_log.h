#pragma once

#include <QLoggingCategory>

namespace orvel {

// What the recording service and the action items log: "orvel.recording".
Q_DECLARE_LOGGING_CATEGORY(lcRecording)

} // namespace orvel
