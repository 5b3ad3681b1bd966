#pragma once

#include "app/core/async/stream.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;

// The tasks whose day-plan proposal the user dismissed, per local day.
class DayPlanDismissalsDao {
public:
    explicit DayPlanDismissalsDao(AppDatabase& db);

    // The ids of the tasks dismissed on the local day of `day`.
    Stream<QSet<QString>> watchDismissedOn(const QDateTime& day) const;
    QCoro::Task<QSet<QString>> dismissedOn(const QDateTime& day) const;
    // Dismisses each task once for the day, all in one batch; an id that names no task fails the
    // batch with SQLite's foreign-key error and writes nothing.
    QCoro::Task<void> dismiss(const std::vector<QString>& taskIds, const QDateTime& day) const;
    // Forgets the dismissals of the days before the local day of `day`.
    QCoro::Task<void> pruneBefore(const QDateTime& day) const;

private:
    AppDatabase& db_;
};

} // namespace orvel
