#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/tables/meeting_attendances.h"
#include "app/core/database/tables/meetings.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// Where a meeting's attendance answer lives: on the meeting row for a single meeting or an exception
// row, per occurrence (meeting id and occurrence start) for an occurrence of a recurring series, and
// nowhere for an all-day event. Every surface that shows or records an answer (schedule, Today, the
// join overlay, the companion, reports, replay) goes through these rules, so one occurrence keeps one
// answer whichever surface recorded it. Pure functions over values.

namespace orvel {

// An instant as whole UTC epoch seconds: epoch milliseconds divided by 1000, truncated.
qint64 utcEpochSeconds(const QDateTime& instant);

// The key of one occurrence's answer: the meeting id, "@" and the start in whole UTC epoch seconds
// ("m1@1736953200"). The join overlay names its cards with the same key.
QString attendanceOccurrenceKey(const QString& meetingId, const QDateTime& occurrenceStart);

// Recorded per-occurrence answers by attendanceOccurrenceKey.
using OccurrenceAttendanceMap = QHash<QString, AttendanceIntent>;

// The per-occurrence rows by key; a later row with the same key wins.
OccurrenceAttendanceMap buildOccurrenceAttendanceMap(const std::vector<MeetingAttendance>& rows);

// Where one meeting's answer lives, and the answer recorded there.
struct AttendanceTarget {
    QString meetingId;
    QDateTime occurrenceStart; // the meeting's (or occurrence's) start
    // The answer is per occurrence (MeetingsDao::setOccurrenceAttendance), not on the row.
    bool isOccurrence = false;
    std::optional<AttendanceIntent> intent;

    bool operator==(const AttendanceTarget&) const = default;
};

// None for an all-day meeting. A meeting with a recurrence (a series master, or an occurrence of one,
// which keeps the master's id and recurrence) answers per occurrence from the map; any other meeting,
// exception rows included, from its own attendance intent.
std::optional<AttendanceTarget> attendanceTargetFor(const Meeting& meeting,
                                                    const OccurrenceAttendanceMap& occurrenceAttendance);

struct ResolvedAttendance {
    std::optional<AttendanceIntent> intent;
    bool inferred = false; // the intent is a suggestion, not the user's answer

    bool operator==(const ResolvedAttendance&) const = default;
};

// The answer to show: the recorded one when there is one, else the suggestion in `inferredIntents`
// (keyed by attendanceOccurrenceKey, single meetings included), flagged as inferred.
ResolvedAttendance resolveAttendance(const Meeting& meeting,
                                     const OccurrenceAttendanceMap& occurrenceAttendance,
                                     const OccurrenceAttendanceMap& inferredIntents);

// The user is not committed to the meeting: they answered the invitation "maybe", or said they will not
// attend. No answer at all counts as committed.
bool isUncommittedMeeting(const Meeting& meeting, const OccurrenceAttendanceMap& occurrenceAttendance);

} // namespace orvel
