#include "app/core/database/daos/meeting_recordings_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/recording_session.h"
#include "app/core/state/clock.h"
#include "app/core/state/state_error.h"

namespace orvel {

MeetingRecordingsDao& AppDatabase::meetingRecordingsDao() const {
    return daoOf<MeetingRecordingsDao>();
}

namespace {

Expr isActive(const MeetingRecordingsTable& recordings) {
    return recordings.status.isIn({RecordingStatus::recording, RecordingStatus::processing});
}

// Newest first; of two sessions started in the same second, the one inserted later.
std::vector<OrderTerm> newestFirst(const MeetingRecordingsTable& recordings) {
    return {recordings.startedAt.desc(), Expr(QStringLiteral("rowid")).desc()};
}

std::optional<MeetingRecording> activeSession(SqlConnection& c, const MeetingRecordingsTable& recordings) {
    return c.select(recordings)
        .where(isActive(recordings))
        .orderBy(newestFirst(recordings))
        .limit(1)
        .getSingleOrNull();
}

Expr forMeeting(const MeetingRecordingsTable& recordings, const QString& meetingId,
                const std::optional<QDateTime>& occurrenceStart) {
    Expr where = recordings.meetingId == meetingId;
    if (occurrenceStart) where = where && recordings.occurrenceStart == *occurrenceStart;
    return where;
}

[[noreturn]] void sessionGone(const QString& id) {
    throw StateError(QStringLiteral("Recording session ") + id + QStringLiteral(" no longer exists"));
}

MeetingRecording readBack(SqlConnection& c, const MeetingRecordingsTable& recordings, const QString& id) {
    auto row = c.selectByKey(recordings, id);
    if (!row) sessionGone(id);
    return std::move(*row);
}

// `calendars` selects calendar subscription ids, with one parameter.
MirroredMeetingRecordings recordingsOfCalendars(SqlConnection& c, const QString& calendars,
                                                const QString& key) {
    const SqlRows rows = c.query(
        QStringLiteral("SELECT r.status AS status, r.audio_path AS audio, r.transcript AS transcript "
                       "FROM meeting_recordings r JOIN meetings m ON m.id = r.meeting_id "
                       "LEFT JOIN meetings master ON master.id = m.recurring_meeting_id "
                       "WHERE m.calendar_subscription_id IN (%1) OR master.calendar_subscription_id IN (%1) "
                       "ORDER BY r.started_at, r.rowid")
            .arg(calendars),
        {key, key});
    const QString recording = enumName(RecordingStatus::recording);
    const QString processing = enumName(RecordingStatus::processing);
    MirroredMeetingRecordings found;
    for (const SqlRow& row : rows) {
        ++found.recordings;
        if (!row.textOrNull(u"transcript").value_or(QString()).trimmed().isEmpty()) ++found.transcripts;
        const QString audio = row.textOrNull(u"audio").value_or(QString());
        if (!audio.isEmpty() && !found.audioPaths.contains(audio)) found.audioPaths << audio;
        const QString status = row.text(u"status");
        if (status == recording || status == processing) found.active = true;
    }
    return found;
}

} // namespace

MeetingRecordingsDao::MeetingRecordingsDao(AppDatabase& db) : db_(db) {}

QCoro::Task<std::optional<MeetingRecording>> MeetingRecordingsDao::getById(const QString& id) const {
    return db_.run([this, id](SqlConnection& c) {
        const auto& recordings = db_.meetingRecordings();
        return c.selectByKey(recordings, id);
    });
}

QCoro::Task<std::optional<MeetingRecording>> MeetingRecordingsDao::getActiveSession() const {
    return db_.run([this](SqlConnection& c) { return activeSession(c, db_.meetingRecordings()); });
}

Stream<std::optional<MeetingRecording>> MeetingRecordingsDao::watchActiveSession() const {
    return db_.watch([this](SqlConnection& c) { return activeSession(c, db_.meetingRecordings()); });
}

QCoro::Task<std::vector<MeetingRecording>> MeetingRecordingsDao::getAllActiveSessions() const {
    return db_.run([this](SqlConnection& c) {
        const auto& recordings = db_.meetingRecordings();
        return c.select(recordings).where(isActive(recordings)).get();
    });
}

Stream<std::vector<MeetingRecording>>
MeetingRecordingsDao::watchForMeeting(const QString& meetingId,
                                      const std::optional<QDateTime>& occurrenceStart) const {
    const Expr where = forMeeting(db_.meetingRecordings(), meetingId, occurrenceStart);
    return db_.watch([this, where](SqlConnection& c) { return sessionsWhere(c, where); });
}

QCoro::Task<std::vector<MeetingRecording>>
MeetingRecordingsDao::getForMeeting(const QString& meetingId,
                                    const std::optional<QDateTime>& occurrenceStart) const {
    const Expr where = forMeeting(db_.meetingRecordings(), meetingId, occurrenceStart);
    return db_.run([this, where](SqlConnection& c) { return sessionsWhere(c, where); });
}

std::vector<MeetingRecording> MeetingRecordingsDao::sessionsWhere(SqlConnection& c, const Expr& where) const {
    const auto& recordings = db_.meetingRecordings();
    return c.select(recordings).where(where).orderBy(newestFirst(recordings)).get();
}

QCoro::Task<std::optional<MeetingRecording>>
MeetingRecordingsDao::latestForMeeting(const QString& meetingId,
                                       const std::optional<QDateTime>& occurrenceStart) const {
    const Expr where = forMeeting(db_.meetingRecordings(), meetingId, occurrenceStart);
    return db_.run([this, where](SqlConnection& c) {
        const auto& recordings = db_.meetingRecordings();
        return c.select(recordings).where(where).orderBy(newestFirst(recordings)).limit(1).getSingleOrNull();
    });
}

Stream<std::vector<MeetingRecording>> MeetingRecordingsDao::watchStartedInRange(const QDateTime& start,
                                                                                const QDateTime& end) const {
    const auto& recordings = db_.meetingRecordings();
    const Expr where = recordings.startedAt >= start && recordings.startedAt < end;
    return db_.watch(
        [this, where](SqlConnection& c) { return c.select(db_.meetingRecordings()).where(where).get(); });
}

QCoro::Task<MirroredMeetingRecordings>
MeetingRecordingsDao::recordingsOfCalendar(const QString& subscriptionId) const {
    return db_.run([subscriptionId](SqlConnection& c) {
        return recordingsOfCalendars(c, QStringLiteral("?"), subscriptionId);
    });
}

QCoro::Task<MirroredMeetingRecordings>
MeetingRecordingsDao::recordingsOfAccount(const QString& accountId) const {
    return db_.run([accountId](SqlConnection& c) {
        return recordingsOfCalendars(
            c, QStringLiteral("SELECT id FROM calendar_subscriptions WHERE account_id = ?"), accountId);
    });
}

QCoro::Task<MeetingRecording>
MeetingRecordingsDao::startSession(const QString& meetingId,
                                   const std::optional<QDateTime>& occurrenceStart) const {
    const QDateTime now = clockNow();
    // The check and the insert share one transaction, so two starts can never both succeed.
    return db_.transaction([this, meetingId, occurrenceStart, now](SqlConnection& c) {
        const auto& recordings = db_.meetingRecordings();
        if (const auto active = activeSession(c, recordings))
            throw StateError(QStringLiteral("A recording session is already active (") + active->id +
                             QStringLiteral("); stop it before starting another."));
        auto session = MeetingRecordingsCompanion::insert(meetingId);
        const QString id = genId();
        session.id = id;
        session.occurrenceStart = occurrenceStart;
        session.startedAt = now;
        session.createdAt = now;
        session.updatedAt = now;
        return c.insertReturning(recordings, session);
    });
}

QCoro::Task<MeetingRecording>
MeetingRecordingsDao::setCaptureDetails(const QString& id, const std::optional<QString>& audioPath,
                                        const std::optional<QString>& locale) const {
    MeetingRecordingsCompanion changes;
    changes.audioPath = audioPath;
    changes.locale = locale;
    changes.updatedAt = clockNow();
    return db_.transaction([this, id, changes](SqlConnection& c) {
        const auto& recordings = db_.meetingRecordings();
        c.update(recordings, changes, recordings.id == id);
        return readBack(c, recordings, id);
    });
}

QCoro::Task<MeetingRecording> MeetingRecordingsDao::transitionStatus(const QString& id,
                                                                     RecordingStatus to) const {
    return transitionStatus(id, to, RecordingTransition());
}

QCoro::Task<MeetingRecording>
MeetingRecordingsDao::transitionStatus(const QString& id, RecordingStatus to,
                                       const RecordingTransition& details) const {
    const QDateTime now = clockNow();
    // Read, check and write in one transaction: the check always sees the status it is about to change.
    return db_.transaction([this, id, to, details, now](SqlConnection& c) {
        const auto& recordings = db_.meetingRecordings();
        const auto session = c.selectByKey(recordings, id);
        if (!session) sessionGone(id);
        if (!RecordingSession::canTransition(session->status, to))
            throw InvalidRecordingTransition(session->status, to);

        MeetingRecordingsCompanion changes;
        changes.status = to;
        changes.updatedAt = now;
        // A retry after a failure keeps the time recording first stopped.
        if (to == RecordingStatus::processing) changes.stoppedAt = session->stoppedAt.value_or(now);
        if (to == RecordingStatus::completed) changes.completedAt = now;
        if (details.clearAudioPath || to == RecordingStatus::completed || to == RecordingStatus::cancelled)
            changes.audioPath = std::nullopt;
        if (details.transcript) changes.transcript = details.transcript;
        if (details.summary) changes.summary = details.summary;
        if (details.actionItems) changes.actionItems = details.actionItems;
        if (details.decisions) changes.decisions = details.decisions;
        if (details.clearError)
            changes.errorMessage = std::nullopt;
        else if (details.errorMessage)
            changes.errorMessage = details.errorMessage;
        c.update(recordings, changes, recordings.id == id);
        return readBack(c, recordings, id);
    });
}

QCoro::Task<int> MeetingRecordingsDao::deleteSession(const QString& id) const {
    return db_.run([this, id](SqlConnection& c) {
        const auto& recordings = db_.meetingRecordings();
        return c.deleteWhere(recordings, recordings.id == id);
    });
}

} // namespace orvel
