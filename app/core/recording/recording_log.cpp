#include "app/core/recording/recording_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcRecording, "orvel.recording")

} // namespace orvel
