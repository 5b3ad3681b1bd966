#include "app/core/database/daos/work_sessions_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/argument_error.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"
#include "app/core/time/work_duration.h"

namespace orvel {

WorkSessionsDao& AppDatabase::workSessionsDao() const {
    return daoOf<WorkSessionsDao>();
}

namespace {
qint64 roundedSecondsBetween(const QDateTime& start, const QDateTime& end) {
    return roundSecondsToQuarterHour(start.msecsTo(end) / 1000);
}
} // namespace

WorkSessionsDao::WorkSessionsDao(AppDatabase& db) : db_(db) {}

const WorkSessionsTable& WorkSessionsDao::workSessions() const {
    return db_.workSessions();
}

QCoro::Task<QString> WorkSessionsDao::startWork() const {
    const WorkSessionsTable* sessions = &db_.workSessions();
    const QDateTime now = clockNow();
    const QDateTime today = localDayOf(now);
    return db_.transaction([sessions, now, today](SqlConnection& c) {
        const auto open = c.select(*sessions)
                              .where(sessions->date == today && sessions->endedAt.isNull())
                              .orderBy({sessions->startedAt.desc()})
                              .limit(1)
                              .get();
        if (!open.empty()) return open.front().id;
        auto session = WorkSessionsCompanion::insert(today, now);
        const QString id = genId();
        session.id = id;
        c.insert(*sessions, session);
        return id;
    });
}

QCoro::Task<void> WorkSessionsDao::stopWork() const {
    const WorkSessionsTable* sessions = &db_.workSessions();
    const QDateTime now = clockNow();
    return db_.transaction([sessions, now](SqlConnection& c) {
        const auto open = c.select(*sessions)
                              .where(sessions->endedAt.isNull())
                              .orderBy({sessions->startedAt.desc()})
                              .limit(1)
                              .get();
        if (open.empty()) return;
        WorkSessionsCompanion change;
        change.endedAt = now;
        change.roundedDurationSeconds = roundedSecondsBetween(open.front().startedAt, now);
        change.updatedAt = now;
        c.update(*sessions, change, sessions->id == open.front().id);
    });
}

QCoro::Task<void> WorkSessionsDao::updateTimes(const QString& id, const QDateTime& startedAt,
                                               const std::optional<QDateTime>& endedAt) const {
    const WorkSessionsTable* sessions = &db_.workSessions();
    const QDateTime now = clockNow();
    return db_.run([sessions, id, startedAt, endedAt, now](SqlConnection& c) {
        if (endedAt && *endedAt <= startedAt)
            throw ArgumentError(QStringLiteral("Stop time must be after the start time."));
        WorkSessionsCompanion change;
        change.date = localDayOf(startedAt);
        change.startedAt = startedAt;
        change.endedAt = endedAt;
        change.roundedDurationSeconds =
            endedAt ? std::optional<qint64>(roundedSecondsBetween(startedAt, *endedAt)) : std::nullopt;
        change.updatedAt = now;
        c.update(*sessions, change, sessions->id == id);
    });
}

QCoro::Task<int> WorkSessionsDao::deleteSession(const QString& id) const {
    const WorkSessionsTable* sessions = &db_.workSessions();
    return db_.run([sessions, id](SqlConnection& c) { return c.deleteWhere(*sessions, sessions->id == id); });
}

namespace {

auto forDayIncludingActive(const WorkSessionsTable* sessions, const QDateTime& day) {
    const QDateTime start = localDayOf(day);
    const QDateTime end = start.addSecs(24 * 60 * 60);
    return [sessions, start, end](SqlConnection& c) {
        return c.select(*sessions)
            .where(sessions->date == start || (sessions->endedAt.isNull() && sessions->startedAt < end))
            .orderBy({sessions->startedAt.desc()})
            .limit(1)
            .getSingleOrNull();
    };
}

} // namespace

Stream<std::optional<WorkSession>> WorkSessionsDao::watchForDayIncludingActive(const QDateTime& day) const {
    return db_.watch(forDayIncludingActive(&db_.workSessions(), day));
}

QCoro::Task<std::optional<WorkSession>>
WorkSessionsDao::getForDayIncludingActive(const QDateTime& day) const {
    return db_.run(forDayIncludingActive(&db_.workSessions(), day));
}

Stream<std::vector<WorkSession>> WorkSessionsDao::watchOverlappingRange(const QDateTime& from,
                                                                        const QDateTime& to) const {
    const WorkSessionsTable* sessions = &db_.workSessions();
    return db_.watch([sessions, from, to](SqlConnection& c) {
        return c.select(*sessions)
            .where(sessions->startedAt < to && (sessions->endedAt.isNull() || sessions->endedAt > from))
            .orderBy({sessions->startedAt.asc()})
            .get();
    });
}

Stream<std::vector<WorkSession>> WorkSessionsDao::watchInRange(const QDateTime& from,
                                                               const QDateTime& to) const {
    const WorkSessionsTable* sessions = &db_.workSessions();
    const QDateTime start = localDayOf(from);
    const QDateTime end = localDayOf(to);
    return db_.watch([sessions, start, end](SqlConnection& c) {
        return c.select(*sessions)
            .where(sessions->date >= start && sessions->date < end)
            .orderBy({sessions->date.asc(), sessions->startedAt.asc()})
            .get();
    });
}

} // namespace orvel
