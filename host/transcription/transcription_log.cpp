#include "host/transcription/transcription_log.h"

namespace orvel::host::TranscriptionLog {
Q_LOGGING_CATEGORY(log, "orvel.transcription", QtInfoMsg)
} // namespace orvel::host::TranscriptionLog
