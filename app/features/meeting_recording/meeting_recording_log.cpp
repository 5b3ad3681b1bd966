#include "app/features/meeting_recording/meeting_recording_log.h"

namespace orvel {

Q_LOGGING_CATEGORY(lcMeetingRecording, "orvel.meeting_recording")

} // namespace orvel
