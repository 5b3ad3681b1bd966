#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/app_database.h"
#include "app/core/database/tables/calendar_accounts.h"
#include "app/core/database/tables/calendar_subscriptions.h"
#include "app/core/database/tables/meeting_attendances.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/projects.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// A meeting for the schedule: the row (start and end in UTC), its project, and whether its calendar
// counts its meetings as optional by default (false for a meeting of no calendar). Merging and
// recurrence expansion build these too, so the three fields are the whole contract.
struct MeetingWithProject {
    Meeting meeting;
    std::optional<Project> project;
    bool optionalAttendanceDefault = false;
    bool operator==(const MeetingWithProject&) const = default;
};

// One calendar's copy of a meeting: the row (start and end in UTC) with the calendar and account it
// was mirrored from, none for a meeting created in the app.
struct MeetingCalendarCopyRow {
    Meeting meeting;
    std::optional<CalendarSubscription> subscription;
    std::optional<CalendarAccount> account;
};

// Meetings and the attendance intent of their occurrences.
//
// Meeting start and end times are written and returned as UTC date-times (the stored instant is the
// same either way); bounds of range queries are compared as UTC. A meeting counts for the schedule when
// it belongs to no calendar or its calendar is enabled; series masters and their exceptions come only
// through the two recurring queries, and the schedule expands them itself.
class MeetingsDao {
public:
    explicit MeetingsDao(AppDatabase& db);

    // ---- Schedule reads (live) ----
    // Standalone meetings overlapping the local day named by `day`: local midnight to 24 hours later.
    Stream<std::vector<MeetingWithProject>> watchTodayWithProject(const QDateTime& day) const;
    // Standalone meetings overlapping [start, end), by start time.
    Stream<std::vector<MeetingWithProject>> watchInRangeWithProject(const QDateTime& start,
                                                                    const QDateTime& end) const;
    Stream<std::vector<MeetingWithProject>> watchRecurringMastersWithProject() const;
    Stream<std::vector<MeetingWithProject>> watchRecurringExceptionsWithProject() const;
    // The same, read once.
    QCoro::Task<std::vector<MeetingWithProject>> getInRangeWithProject(const QDateTime& start,
                                                                       const QDateTime& end) const;
    QCoro::Task<std::vector<MeetingWithProject>> getRecurringMastersWithProject() const;
    QCoro::Task<std::vector<MeetingWithProject>> getRecurringExceptionsWithProject() const;
    // Every per-occurrence intent, occurrence starts in local time.
    Stream<std::vector<MeetingAttendance>> watchOccurrenceAttendance() const;

    // ---- Single-meeting reads ----
    QCoro::Task<std::optional<Meeting>> getMeetingById(const QString& meetingId) const;
    QCoro::Task<std::optional<Project>> getProjectForMeeting(const QString& meetingId) const;
    // The changed or cancelled instances of a series, times as stored (local).
    QCoro::Task<std::vector<Meeting>> getExceptionsForMaster(const QString& masterMeetingId) const;
    // None when the meeting is missing or its calendar is disabled.
    QCoro::Task<std::optional<MeetingCalendarCopyRow>>
    getMeetingCalendarCopyById(const QString& meetingId) const;
    // The copies of one event on the enabled calendars (series instances left out), by calendar name;
    // empty for no UID.
    QCoro::Task<std::vector<MeetingCalendarCopyRow>>
    getMeetingCopiesByICalUid(const std::optional<QString>& iCalUid) const;

    // ---- Calendar mirrors (calendar sync) ----
    // Inserts the event's meeting, or updates the present columns of the one already mirrored under
    // (calendarSubscriptionId, externalId), keeping its id. Returns the new rowid after an insert, the
    // update count otherwise. Both keys are required (ArgumentError).
    QCoro::Task<qint64> upsertGoogleMirror(const MeetingsCompanion& mirror) const;
    QCoro::Task<std::optional<QString>> findGoogleMirrorId(const QString& subscriptionId,
                                                           const QString& externalId) const;
    QCoro::Task<int> deleteGoogleMirror(const QString& subscriptionId, const QString& externalId) const;
    // Deletes the calendar's meetings whose event id is not in the set; an empty set deletes them all.
    QCoro::Task<int> deleteMirrorsNotIn(const QString& subscriptionId,
                                        const QSet<QString>& externalIds) const;
    // Deletes the calendar's meetings that ended before the cutoff; series masters and meetings a
    // recording refers to always stay (deleting them would take the recording and its transcript along).
    QCoro::Task<int> pruneMirrorsEndingBefore(const QString& subscriptionId, const QDateTime& cutoff) const;

    // ---- Single-column writes: each returns the number of meetings changed ----
    QCoro::Task<int> setMeetingProject(const QString& meetingId,
                                       const std::optional<QString>& projectId) const;
    QCoro::Task<int> setMeetingNote(const QString& meetingId, const std::optional<QString>& noteId) const;
    QCoro::Task<int> setAttendanceIntent(const QString& meetingId,
                                         std::optional<AttendanceIntent> intent) const;
    QCoro::Task<int> setResponseStatus(const QString& meetingId, CalendarResponseStatus status) const;
    // Stores the whole seconds (truncated); a negative contribution raises ArgumentError and writes nothing.
    QCoro::Task<int> setActualContribution(const QString& meetingId,
                                           std::chrono::milliseconds contribution) const;

    // ---- Attendance ----
    // Sets (or, with no intent, removes) the intent of one occurrence of a meeting.
    QCoro::Task<void> setOccurrenceAttendance(const QString& meetingId, const QDateTime& occurrenceStart,
                                              std::optional<AttendanceIntent> intent) const;
    // The intent of one occurrence (isOccurrence) or of the whole meeting. Returns the meeting update
    // count for the whole meeting, none for an occurrence.
    QCoro::Task<std::optional<int>> setAttendance(const QString& meetingId,
                                                  std::optional<AttendanceIntent> intent, bool isOccurrence,
                                                  const QDateTime& occurrenceStart) const;

    // Inserts a meeting filed under the project (none: under no project); returns the new rowid.
    QCoro::Task<qint64> insertMeetingWithProject(const MeetingsCompanion& meeting,
                                                 const std::optional<QString>& projectId) const;

    // ---- One transaction across data-access objects ----------------------------------------------
    // Runs body(connection) on the database worker as one transaction, all of it or none, and resumes
    // with its result (an exception rolls everything back and is rethrown here). The body calls the
    // synchronous forms, those taking the SqlConnection, of this and the other data-access objects.
    template <typename F> auto transaction(F body) const { return db_.transaction(std::move(body)); }

    // ---- Synchronous forms, for transactions (database worker only) -----------------------------
    // `now` is the replaceable clock's time, read by the caller on the UI thread.
    qint64 upsertGoogleMirror(SqlConnection& c, const MeetingsCompanion& mirror, const QDateTime& now) const;
    std::optional<QString> findGoogleMirrorId(SqlConnection& c, const QString& subscriptionId,
                                              const QString& externalId) const;
    int deleteGoogleMirror(SqlConnection& c, const QString& subscriptionId, const QString& externalId) const;
    int deleteMirrorsNotIn(SqlConnection& c, const QString& subscriptionId,
                           const QSet<QString>& externalIds) const;
    int pruneMirrorsEndingBefore(SqlConnection& c, const QString& subscriptionId,
                                 const QDateTime& cutoff) const;
    // The audio files of the recordings that deleting these mirrors would take along (through their
    // rows, and those of their exceptions): of one event, or of the calendar's events not in the set.
    QStringList recordedAudioOfMirror(SqlConnection& c, const QString& subscriptionId,
                                      const QString& externalId) const;
    QStringList recordedAudioOfMirrorsNotIn(SqlConnection& c, const QString& subscriptionId,
                                            const QSet<QString>& externalIds) const;
    int setMeetingProject(SqlConnection& c, const QString& meetingId, const std::optional<QString>& projectId,
                          const QDateTime& now) const;
    // Throws ArgumentError for a negative contribution, writing nothing.
    int setActualContribution(SqlConnection& c, const QString& meetingId,
                              std::chrono::milliseconds contribution, const QDateTime& now) const;

private:
    QStringList recordedAudioOf(SqlConnection& c, const QString& subscriptionId,
                                const std::function<bool(const QString&)>& doomed) const;
    std::vector<MeetingWithProject> readWithProject(SqlConnection& c, const Expr& where, bool byStart) const;
    Stream<std::vector<MeetingWithProject>> watchWithProject(Expr where, bool byStart) const;
    QCoro::Task<std::vector<MeetingWithProject>> getWithProject(Expr where, bool byStart) const;
    QCoro::Task<int> updateMeeting(const QString& meetingId, MeetingsCompanion changes) const;

    AppDatabase& db_;
};

} // namespace orvel
