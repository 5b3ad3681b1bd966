#include "app/core/database/daos/meetings_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/argument_error.h"
#include "app/core/database/sql/select.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/state/clock.h"
#include "app/core/time/meeting_time.h"

namespace orvel {

MeetingsDao& AppDatabase::meetingsDao() const {
    return daoOf<MeetingsDao>();
}

namespace {

// Argument errors reach the caller through the task, like every other failure.
template <typename T> QCoro::Task<T> failWith(ArgumentError error) {
    throw error;
    co_return T{};
}

// Meeting start and end go to the database as UTC; absent values stay absent.
MeetingsCompanion normalizeMeetingWrite(MeetingsCompanion companion) {
    if (const auto& start = companion.startTime.value())
        companion.startTime = MeetingTime::storeTimedInstant(*start);
    if (const auto& end = companion.endTime.value()) companion.endTime = MeetingTime::storeTimedInstant(*end);
    return companion;
}

Meeting withStoredUtcTimes(Meeting meeting) {
    meeting.startTime = MeetingTime::storeTimedInstant(meeting.startTime);
    meeting.endTime = MeetingTime::storeTimedInstant(meeting.endTime);
    return meeting;
}

std::optional<Meeting> withStoredUtcTimes(std::optional<Meeting> meeting) {
    if (meeting) *meeting = withStoredUtcTimes(std::move(*meeting));
    return meeting;
}

// Neither a series master nor an exception of one.
Expr isStandalone(const MeetingsTable& meetings) {
    return meetings.recurrence.isNull() && meetings.recurringMeetingId.isNull();
}

// A meeting of no calendar always counts; a mirrored one only while its calendar is enabled. Needs
// calendar_subscriptions left-joined on the meeting's subscription.
Expr belongsOnSchedule(const MeetingsTable& meetings, const CalendarSubscriptionsTable& subscriptions) {
    return meetings.calendarSubscriptionId.isNull() || subscriptions.enabled == true;
}

Expr overlaps(const MeetingsTable& meetings, const QDateTime& start, const QDateTime& end) {
    return meetings.startTime < MeetingTime::storeTimedInstant(end) &&
           meetings.endTime > MeetingTime::storeTimedInstant(start);
}

std::vector<MeetingCalendarCopyRow> selectCopies(SqlConnection& c, const AppDatabase& db, const Expr& where,
                                                 bool byCalendarName) {
    const auto& meetings = db.meetings();
    const auto& subscriptions = db.calendarSubscriptions();
    const auto& accounts = db.calendarAccounts();
    auto query = c.select(meetings);
    query.leftJoin(subscriptions, subscriptions.id == meetings.calendarSubscriptionId)
        .leftJoin(accounts, accounts.id == subscriptions.accountId)
        .where(where && belongsOnSchedule(meetings, subscriptions));
    if (byCalendarName) query.orderBy({subscriptions.displayName.asc()});
    return query.map([&](const SqlRow& r) {
        return MeetingCalendarCopyRow{withStoredUtcTimes(meetings.mapJoined(r)),
                                      subscriptions.mapJoinedOrNull(r), accounts.mapJoinedOrNull(r)};
    });
}

int setOccurrenceAttendanceOn(SqlConnection& c, const MeetingAttendancesTable& attendances,
                              const QString& meetingId, const QDateTime& occurrenceStart,
                              std::optional<AttendanceIntent> intent, const QDateTime& now) {
    const QDateTime start = MeetingTime::storeTimedInstant(occurrenceStart);
    if (!intent)
        return c.deleteWhere(attendances,
                             attendances.meetingId == meetingId && attendances.occurrenceStart == start);
    auto row = MeetingAttendancesCompanion::insert(meetingId, start, *intent);
    row.updatedAt = now;
    c.upsert(attendances, row);
    return 1;
}

} // namespace

MeetingsDao::MeetingsDao(AppDatabase& db) : db_(db) {}

// ---- Schedule reads -----------------------------------------------------------------------------

std::vector<MeetingWithProject> MeetingsDao::readWithProject(SqlConnection& c, const Expr& where,
                                                             bool byStart) const {
    const auto& meetings = db_.meetings();
    const auto& projects = db_.projects();
    const auto& subscriptions = db_.calendarSubscriptions();
    auto query = c.select(meetings);
    query.leftJoin(projects, projects.id == meetings.projectId)
        .leftJoin(subscriptions, subscriptions.id == meetings.calendarSubscriptionId)
        .where(where && belongsOnSchedule(meetings, subscriptions));
    if (byStart) query.orderBy({meetings.startTime.asc()});
    const QString optionalDefault =
        subscriptions.aliasedName() + u'.' + subscriptions.optionalAttendanceDefault.name();
    return query.map([&](const SqlRow& r) {
        return MeetingWithProject{withStoredUtcTimes(meetings.mapJoined(r)), projects.mapJoinedOrNull(r),
                                  r.boolean(optionalDefault)};
    });
}

Stream<std::vector<MeetingWithProject>> MeetingsDao::watchWithProject(Expr where, bool byStart) const {
    return db_.watch([this, where = std::move(where), byStart](SqlConnection& c) {
        return readWithProject(c, where, byStart);
    });
}

QCoro::Task<std::vector<MeetingWithProject>> MeetingsDao::getWithProject(Expr where, bool byStart) const {
    return db_.run([this, where = std::move(where), byStart](SqlConnection& c) {
        return readWithProject(c, where, byStart);
    });
}

Stream<std::vector<MeetingWithProject>> MeetingsDao::watchTodayWithProject(const QDateTime& day) const {
    const auto [start, end] = MeetingTime::localDayAsStoredUtcRange(day);
    const auto& meetings = db_.meetings();
    return watchWithProject(overlaps(meetings, start, end) && isStandalone(meetings), true);
}

Stream<std::vector<MeetingWithProject>> MeetingsDao::watchInRangeWithProject(const QDateTime& start,
                                                                             const QDateTime& end) const {
    const auto& meetings = db_.meetings();
    return watchWithProject(overlaps(meetings, start, end) && isStandalone(meetings), true);
}

QCoro::Task<std::vector<MeetingWithProject>> MeetingsDao::getInRangeWithProject(const QDateTime& start,
                                                                                const QDateTime& end) const {
    const auto& meetings = db_.meetings();
    return getWithProject(overlaps(meetings, start, end) && isStandalone(meetings), true);
}

Stream<std::vector<MeetingWithProject>> MeetingsDao::watchRecurringMastersWithProject() const {
    return watchWithProject(db_.meetings().recurrence.isNotNull(), false);
}

QCoro::Task<std::vector<MeetingWithProject>> MeetingsDao::getRecurringMastersWithProject() const {
    return getWithProject(db_.meetings().recurrence.isNotNull(), false);
}

Stream<std::vector<MeetingWithProject>> MeetingsDao::watchRecurringExceptionsWithProject() const {
    return watchWithProject(db_.meetings().recurringMeetingId.isNotNull(), false);
}

QCoro::Task<std::vector<MeetingWithProject>> MeetingsDao::getRecurringExceptionsWithProject() const {
    return getWithProject(db_.meetings().recurringMeetingId.isNotNull(), false);
}

Stream<std::vector<MeetingAttendance>> MeetingsDao::watchOccurrenceAttendance() const {
    return db_.watch([this](SqlConnection& c) { return c.select(db_.meetingAttendances()).get(); });
}

// ---- Single-meeting reads -----------------------------------------------------------------------

QCoro::Task<std::optional<Meeting>> MeetingsDao::getMeetingById(const QString& meetingId) const {
    return db_.run([this, meetingId](SqlConnection& c) {
        const auto& meetings = db_.meetings();
        return withStoredUtcTimes(c.selectByKey(meetings, meetingId));
    });
}

QCoro::Task<std::optional<Project>> MeetingsDao::getProjectForMeeting(const QString& meetingId) const {
    return db_.run([this, meetingId](SqlConnection& c) -> std::optional<Project> {
        const auto& meetings = db_.meetings();
        const auto& projects = db_.projects();
        const auto meeting = c.selectByKey(meetings, meetingId);
        if (!meeting || !meeting->projectId) return std::nullopt;
        return c.selectByKey(projects, *meeting->projectId);
    });
}

QCoro::Task<std::vector<Meeting>> MeetingsDao::getExceptionsForMaster(const QString& masterMeetingId) const {
    return db_.run([this, masterMeetingId](SqlConnection& c) {
        const auto& meetings = db_.meetings();
        return c.select(meetings).where(meetings.recurringMeetingId == masterMeetingId).get();
    });
}

QCoro::Task<std::optional<MeetingCalendarCopyRow>>
MeetingsDao::getMeetingCalendarCopyById(const QString& meetingId) const {
    return db_.run([this, meetingId](SqlConnection& c) {
        return firstOrNone(selectCopies(c, db_, db_.meetings().id == meetingId, false));
    });
}

QCoro::Task<std::vector<MeetingCalendarCopyRow>>
MeetingsDao::getMeetingCopiesByICalUid(const std::optional<QString>& iCalUid) const {
    const QString uid = iCalUid.value_or(QString());
    return db_.run([this, uid](SqlConnection& c) {
        if (uid.isEmpty()) return std::vector<MeetingCalendarCopyRow>();
        const auto& meetings = db_.meetings();
        return selectCopies(c, db_, meetings.iCalUid == uid && meetings.recurringMeetingId.isNull(), true);
    });
}

// ---- Calendar mirrors ---------------------------------------------------------------------------

namespace {
void requireMirrorKeys(const MeetingsCompanion& mirror) {
    if (!mirror.calendarSubscriptionId.value() || !mirror.externalId.value())
        throw ArgumentError(
            QStringLiteral("Google mirror meetings require calendarSubscriptionId and externalId."));
}
} // namespace

qint64 MeetingsDao::upsertGoogleMirror(SqlConnection& c, const MeetingsCompanion& mirror,
                                       const QDateTime& now) const {
    requireMirrorKeys(mirror);
    const auto& meetings = db_.meetings();
    const auto existing =
        c.select(meetings)
            .where(meetings.calendarSubscriptionId == *mirror.calendarSubscriptionId.value() &&
                   meetings.externalId == *mirror.externalId.value())
            .getSingleOrNull();
    if (!existing) return c.insert(meetings, normalizeMeetingWrite(mirror));
    MeetingsCompanion changes = mirror;
    changes.id = existing->id;
    changes.updatedAt = now;
    return c.update(meetings, normalizeMeetingWrite(std::move(changes)), meetings.id == existing->id);
}

QCoro::Task<qint64> MeetingsDao::upsertGoogleMirror(const MeetingsCompanion& mirror) const {
    try {
        requireMirrorKeys(mirror);
    } catch (const ArgumentError& error) {
        return failWith<qint64>(error);
    }
    const QDateTime now = clockNow();
    // The lookup and the write run as one job on the one connection, so nothing slips in between.
    return db_.run([this, mirror, now](SqlConnection& c) { return upsertGoogleMirror(c, mirror, now); });
}

std::optional<QString> MeetingsDao::findGoogleMirrorId(SqlConnection& c, const QString& subscriptionId,
                                                       const QString& externalId) const {
    const auto& meetings = db_.meetings();
    const auto meeting =
        c.select(meetings)
            .where(meetings.calendarSubscriptionId == subscriptionId && meetings.externalId == externalId)
            .getSingleOrNull();
    if (!meeting) return std::nullopt;
    return meeting->id;
}

QCoro::Task<std::optional<QString>> MeetingsDao::findGoogleMirrorId(const QString& subscriptionId,
                                                                    const QString& externalId) const {
    return db_.run([this, subscriptionId, externalId](SqlConnection& c) {
        return findGoogleMirrorId(c, subscriptionId, externalId);
    });
}

int MeetingsDao::deleteGoogleMirror(SqlConnection& c, const QString& subscriptionId,
                                    const QString& externalId) const {
    const auto& meetings = db_.meetings();
    return c.deleteWhere(meetings, meetings.calendarSubscriptionId == subscriptionId &&
                                       meetings.externalId == externalId);
}

QCoro::Task<int> MeetingsDao::deleteGoogleMirror(const QString& subscriptionId,
                                                 const QString& externalId) const {
    return db_.run([this, subscriptionId, externalId](SqlConnection& c) {
        return deleteGoogleMirror(c, subscriptionId, externalId);
    });
}

int MeetingsDao::deleteMirrorsNotIn(SqlConnection& c, const QString& subscriptionId,
                                    const QSet<QString>& externalIds) const {
    const auto& meetings = db_.meetings();
    Expr where = meetings.calendarSubscriptionId == subscriptionId;
    // NOT IN over an empty list would keep everything; an empty set means the calendar has no events.
    if (!externalIds.isEmpty()) where = where && meetings.externalId.isNotIn(externalIds);
    return c.deleteWhere(meetings, where);
}

QCoro::Task<int> MeetingsDao::deleteMirrorsNotIn(const QString& subscriptionId,
                                                 const QSet<QString>& externalIds) const {
    return db_.run([this, subscriptionId, externalIds](SqlConnection& c) {
        return deleteMirrorsNotIn(c, subscriptionId, externalIds);
    });
}

int MeetingsDao::pruneMirrorsEndingBefore(SqlConnection& c, const QString& subscriptionId,
                                          const QDateTime& cutoff) const {
    const auto& meetings = db_.meetings();
    const auto& recordings = db_.meetingRecordings();
    const Select recorded = Select(recordings).columns({recordings.meetingId});
    return c.deleteWhere(meetings, meetings.calendarSubscriptionId == subscriptionId &&
                                       meetings.recurrence.isNull() &&
                                       meetings.endTime < MeetingTime::storeTimedInstant(cutoff) &&
                                       meetings.id.isNotInQuery(recorded));
}

QStringList MeetingsDao::recordedAudioOf(SqlConnection& c, const QString& subscriptionId,
                                         const std::function<bool(const QString&)>& doomed) const {
    // Recordings are few, so the calendar's are read whole and sorted here: a set of event ids as
    // parameters would run into SQLite's limit on a long history. Deleting a series master also deletes
    // its exceptions, and their recordings with them.
    const SqlRows rows = c.query(
        QStringLiteral(
            "SELECT r.audio_path AS audio, m.external_id AS event, master.external_id AS master "
            "FROM meeting_recordings r JOIN meetings m ON m.id = r.meeting_id "
            "LEFT JOIN meetings master ON master.id = m.recurring_meeting_id "
            "WHERE r.audio_path IS NOT NULL AND r.audio_path <> '' AND m.calendar_subscription_id = ?"),
        {subscriptionId});
    QStringList paths;
    for (const SqlRow& row : rows) {
        const bool goes =
            doomed(row.text(u"event")) || (!row.value(u"master").isNull() && doomed(row.text(u"master")));
        const QString path = row.text(u"audio");
        if (goes && !paths.contains(path)) paths << path;
    }
    return paths;
}

QStringList MeetingsDao::recordedAudioOfMirror(SqlConnection& c, const QString& subscriptionId,
                                               const QString& externalId) const {
    return recordedAudioOf(c, subscriptionId, [&](const QString& event) { return event == externalId; });
}

QStringList MeetingsDao::recordedAudioOfMirrorsNotIn(SqlConnection& c, const QString& subscriptionId,
                                                     const QSet<QString>& externalIds) const {
    return recordedAudioOf(c, subscriptionId,
                           [&](const QString& event) { return !externalIds.contains(event); });
}

QCoro::Task<int> MeetingsDao::pruneMirrorsEndingBefore(const QString& subscriptionId,
                                                       const QDateTime& cutoff) const {
    return db_.run([this, subscriptionId, cutoff](SqlConnection& c) {
        return pruneMirrorsEndingBefore(c, subscriptionId, cutoff);
    });
}

// ---- Single-column writes -----------------------------------------------------------------------

QCoro::Task<int> MeetingsDao::updateMeeting(const QString& meetingId, MeetingsCompanion changes) const {
    changes.updatedAt = clockNow();
    return db_.run([this, meetingId, changes = std::move(changes)](SqlConnection& c) {
        const auto& meetings = db_.meetings();
        return c.update(meetings, changes, meetings.id == meetingId);
    });
}

int MeetingsDao::setMeetingProject(SqlConnection& c, const QString& meetingId,
                                   const std::optional<QString>& projectId, const QDateTime& now) const {
    MeetingsCompanion changes;
    changes.projectId = projectId;
    changes.updatedAt = now;
    const auto& meetings = db_.meetings();
    return c.update(meetings, changes, meetings.id == meetingId);
}

QCoro::Task<int> MeetingsDao::setMeetingProject(const QString& meetingId,
                                                const std::optional<QString>& projectId) const {
    MeetingsCompanion changes;
    changes.projectId = projectId;
    return updateMeeting(meetingId, std::move(changes));
}

QCoro::Task<int> MeetingsDao::setMeetingNote(const QString& meetingId,
                                             const std::optional<QString>& noteId) const {
    MeetingsCompanion changes;
    changes.noteId = noteId;
    return updateMeeting(meetingId, std::move(changes));
}

QCoro::Task<int> MeetingsDao::setAttendanceIntent(const QString& meetingId,
                                                  std::optional<AttendanceIntent> intent) const {
    MeetingsCompanion changes;
    changes.attendanceIntent = intent;
    return updateMeeting(meetingId, std::move(changes));
}

QCoro::Task<int> MeetingsDao::setResponseStatus(const QString& meetingId,
                                                CalendarResponseStatus status) const {
    MeetingsCompanion changes;
    changes.responseStatus = status;
    return updateMeeting(meetingId, std::move(changes));
}

namespace {

ArgumentError negativeContribution(std::chrono::milliseconds contribution) {
    return ArgumentError(QString::number(double(contribution.count()) / 1000.0) + u's',
                         QStringLiteral("contribution"),
                         QStringLiteral("actual contribution must not be negative"));
}

MeetingsCompanion contributionChange(std::chrono::milliseconds contribution) {
    MeetingsCompanion changes;
    changes.actualContributionSeconds =
        qint64(std::chrono::duration_cast<std::chrono::seconds>(contribution).count());
    return changes;
}

} // namespace

int MeetingsDao::setActualContribution(SqlConnection& c, const QString& meetingId,
                                       std::chrono::milliseconds contribution, const QDateTime& now) const {
    if (contribution < std::chrono::milliseconds::zero()) throw negativeContribution(contribution);
    MeetingsCompanion changes = contributionChange(contribution);
    changes.updatedAt = now;
    const auto& meetings = db_.meetings();
    return c.update(meetings, changes, meetings.id == meetingId);
}

QCoro::Task<int> MeetingsDao::setActualContribution(const QString& meetingId,
                                                    std::chrono::milliseconds contribution) const {
    if (contribution < std::chrono::milliseconds::zero())
        return failWith<int>(negativeContribution(contribution));
    return updateMeeting(meetingId, contributionChange(contribution));
}

// ---- Attendance ---------------------------------------------------------------------------------

QCoro::Task<void> MeetingsDao::setOccurrenceAttendance(const QString& meetingId,
                                                       const QDateTime& occurrenceStart,
                                                       std::optional<AttendanceIntent> intent) const {
    const QDateTime now = clockNow();
    return db_.run([this, meetingId, occurrenceStart, intent, now](SqlConnection& c) {
        setOccurrenceAttendanceOn(c, db_.meetingAttendances(), meetingId, occurrenceStart, intent, now);
    });
}

QCoro::Task<std::optional<int>> MeetingsDao::setAttendance(const QString& meetingId,
                                                           std::optional<AttendanceIntent> intent,
                                                           bool isOccurrence,
                                                           const QDateTime& occurrenceStart) const {
    const QDateTime now = clockNow();
    return db_.run([this, meetingId, intent, isOccurrence, occurrenceStart,
                    now](SqlConnection& c) -> std::optional<int> {
        const auto& meetings = db_.meetings();
        if (isOccurrence) {
            setOccurrenceAttendanceOn(c, db_.meetingAttendances(), meetingId, occurrenceStart, intent, now);
            return std::nullopt;
        }
        MeetingsCompanion changes;
        changes.attendanceIntent = intent;
        changes.updatedAt = now;
        return c.update(meetings, changes, meetings.id == meetingId);
    });
}

QCoro::Task<qint64> MeetingsDao::insertMeetingWithProject(const MeetingsCompanion& meeting,
                                                          const std::optional<QString>& projectId) const {
    MeetingsCompanion row = meeting;
    row.projectId = projectId;
    return db_.run([this, row = normalizeMeetingWrite(std::move(row))](SqlConnection& c) {
        return c.insert(db_.meetings(), row);
    });
}

} // namespace orvel
