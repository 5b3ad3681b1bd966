#include "app/core/database/recording_session.h"

namespace orvel {

bool RecordingSession::canTransition(RecordingStatus from, RecordingStatus to) {
    using S = RecordingStatus;
    switch (from) {
    case S::recording:
        return to == S::processing || to == S::cancelled;
    case S::processing:
        return to == S::completed || to == S::failed || to == S::cancelled;
    case S::failed:
        return to == S::processing || to == S::cancelled;
    case S::completed:
    case S::cancelled:
        return false;
    }
    return false;
}

InvalidRecordingTransition::InvalidRecordingTransition(RecordingStatus from, RecordingStatus to)
    : std::logic_error(QStringLiteral("InvalidRecordingTransition: %1 → %2 is not allowed")
                           .arg(enumName(from), enumName(to))
                           .toStdString()),
      from_(from), to_(to) {}

} // namespace orvel
