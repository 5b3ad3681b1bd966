#pragma once

#include "app/core/database/converters.h"

#include <stdexcept>

namespace orvel {

// The life of one recording session: recording, then processing, then completed or failed (a failed
// session may be processed again); it may be cancelled until it completes.
struct RecordingSession {
    RecordingSession() = delete;

    // Whether a session in status `from` may move to `to`. Staying in the same status never counts as
    // a move; completed and cancelled sessions never move again.
    static bool canTransition(RecordingStatus from, RecordingStatus to);
};

// A status change that RecordingSession::canTransition refuses.
class InvalidRecordingTransition : public std::logic_error {
public:
    InvalidRecordingTransition(RecordingStatus from, RecordingStatus to);

    RecordingStatus from() const { return from_; }
    RecordingStatus to() const { return to_; }
    // "InvalidRecordingTransition: recording → completed is not allowed"
    QString message() const { return QString::fromUtf8(what()); }

private:
    RecordingStatus from_;
    RecordingStatus to_;
};

} // namespace orvel
