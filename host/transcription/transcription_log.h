#pragma once

#include <QLoggingCategory>

namespace orvel::host::TranscriptionLog {
// Shared by everything that records and transcribes meetings: informational lines for what happened,
// critical ones for what went wrong.
Q_DECLARE_LOGGING_CATEGORY(log)
} // namespace orvel::host::TranscriptionLog
