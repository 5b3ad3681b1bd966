#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/sql/expr.h"
#include "app/core/database/tables/meeting_recordings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class SqlConnection;

class AppDatabase;

// The recordings that leave with a calendar's or an account's mirrored meetings, so they can be named
// before they go and their audio deleted first.
struct MirroredMeetingRecordings {
    int recordings = 0;
    // How many of them hold a transcript.
    int transcripts = 0;
    // Each audio path once.
    QStringList audioPaths;
    // One of them is still recording or processing.
    bool active = false;

    bool operator==(const MirroredMeetingRecordings&) const = default;
};

// What a status change writes besides the status. Texts left empty keep what the session holds.
struct RecordingTransition {
    std::optional<QString> transcript;
    std::optional<QString> summary;
    std::optional<QString> actionItems; // JSON array of texts
    std::optional<QString> decisions;   // JSON array of texts
    std::optional<QString> errorMessage;
    bool clearAudioPath = false;
    // Removes the stored error; errorMessage is then ignored.
    bool clearError = false;
};

// Recording and transcription sessions of meetings. At most one session is active (recording or
// processing) at a time, and every status change follows RecordingSession::canTransition. Dates are
// written and returned in local time.
class MeetingRecordingsDao {
public:
    explicit MeetingRecordingsDao(AppDatabase& db);

    QCoro::Task<std::optional<MeetingRecording>> getById(const QString& id) const;
    // The active session started last, or none.
    QCoro::Task<std::optional<MeetingRecording>> getActiveSession() const;
    Stream<std::optional<MeetingRecording>> watchActiveSession() const;
    QCoro::Task<std::vector<MeetingRecording>> getAllActiveSessions() const;
    // The meeting's sessions, newest first: of one occurrence when occurrenceStart is given, else all.
    Stream<std::vector<MeetingRecording>>
    watchForMeeting(const QString& meetingId,
                    const std::optional<QDateTime>& occurrenceStart = std::nullopt) const;
    QCoro::Task<std::vector<MeetingRecording>>
    getForMeeting(const QString& meetingId,
                  const std::optional<QDateTime>& occurrenceStart = std::nullopt) const;
    QCoro::Task<std::optional<MeetingRecording>>
    latestForMeeting(const QString& meetingId,
                     const std::optional<QDateTime>& occurrenceStart = std::nullopt) const;
    // Sessions started in [start, end).
    Stream<std::vector<MeetingRecording>> watchStartedInRange(const QDateTime& start,
                                                              const QDateTime& end) const;

    // The recordings of the calendar's meetings, and of an account's calendars' (a series' exceptions go
    // with it).
    QCoro::Task<MirroredMeetingRecordings> recordingsOfCalendar(const QString& subscriptionId) const;
    QCoro::Task<MirroredMeetingRecordings> recordingsOfAccount(const QString& accountId) const;

    // A new session in status recording. Raises StateError, writing nothing, while another is active.
    QCoro::Task<MeetingRecording>
    startSession(const QString& meetingId,
                 const std::optional<QDateTime>& occurrenceStart = std::nullopt) const;
    // Writes both values (none clears). Raises StateError for a session that no longer exists.
    QCoro::Task<MeetingRecording> setCaptureDetails(const QString& id,
                                                    const std::optional<QString>& audioPath,
                                                    const std::optional<QString>& locale) const;
    // Moves the session to `to`: the first move to processing stamps stopped_at, completion stamps
    // completed_at, and completion or cancelling drops the audio path. Raises StateError for a missing
    // session and InvalidRecordingTransition for a refused move, writing nothing.
    // (Name the RecordingTransition before a co_await: braces inside one trip GCC 12.)
    QCoro::Task<MeetingRecording> transitionStatus(const QString& id, RecordingStatus to,
                                                   const RecordingTransition& details) const;
    QCoro::Task<MeetingRecording> transitionStatus(const QString& id, RecordingStatus to) const;
    QCoro::Task<int> deleteSession(const QString& id) const;

private:
    std::vector<MeetingRecording> sessionsWhere(SqlConnection& c, const Expr& where) const;

    AppDatabase& db_;
};

} // namespace orvel
