#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// The task being timed. The entry id is unknown from the start until the running entry's insert is done.
struct TimerSession {
    QString taskId;
    qint64 elapsedSeconds = 0; // whole seconds since startedAt as of the last tick, never negative
    QDateTime startedAt;
    std::optional<QString> entryId;
    // Which start made the session: a late insert attaches its entry only to the session it was made for,
    // even when a newer session times the same task.
    quint64 token = 0;

    // The same session with a new elapsed value.
    TimerSession copyWith(qint64 elapsed) const;
    // "00:59", "1:02:05", "10:00:00".
    QString formatted() const;

    bool operator==(const TimerSession&) const = default;
};

// The running task's elapsed time: h:mm:ss, or mm:ss under an hour.
QString formatTimerElapsed(qint64 seconds);

} // namespace orvel
