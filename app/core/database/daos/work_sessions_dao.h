#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/tables/work_sessions.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;

// The work-day clock as stored: one session per clock-in to clock-out, dated by the local day it started
// on, its length rounded to the quarter hour once it ends.
class WorkSessionsDao {
public:
    explicit WorkSessionsDao(AppDatabase& db);

    // Clocks in: today's open session, or a new one starting now; its id. Check and insert are one
    // transaction, so two quick clock-ins leave one session.
    QCoro::Task<QString> startWork() const;
    // Clocks out the open session that started last, now; nothing when none is open. One transaction.
    QCoro::Task<void> stopWork() const;
    // Rewrites a session's times (and its day); without an end the session is open again. An end not after
    // the start fails with ArgumentError "Stop time must be after the start time." and writes nothing.
    QCoro::Task<void> updateTimes(const QString& id, const QDateTime& startedAt,
                                  const std::optional<QDateTime>& endedAt = std::nullopt) const;
    QCoro::Task<int> deleteSession(const QString& id) const;

    // The session shown for a day: the latest-started of the day's sessions and of the sessions still
    // open that started before the day ended; an open one from an earlier day is a forgotten stop.
    Stream<std::optional<WorkSession>> watchForDayIncludingActive(const QDateTime& day) const;
    QCoro::Task<std::optional<WorkSession>> getForDayIncludingActive(const QDateTime& day) const;
    // Sessions overlapping [from, to), oldest start first.
    Stream<std::vector<WorkSession>> watchOverlappingRange(const QDateTime& from, const QDateTime& to) const;
    // Sessions dated from the local day of `from` up to, not including, the local day of `to`.
    Stream<std::vector<WorkSession>> watchInRange(const QDateTime& from, const QDateTime& to) const;

    const WorkSessionsTable& workSessions() const;

private:
    AppDatabase& db_;
};

} // namespace orvel
