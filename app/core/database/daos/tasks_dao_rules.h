#pragma once

// Rules shared by the task reads, writes and series writes (tasks_dao_*.cpp); not part of the API.

#include "app/core/database/tables/tasks.h"

#include <QDateTime>

namespace orvel::tasks_dao_rules {

constexpr qint64 secondsPerDay = 24 * 60 * 60;

// A day window ends a fixed 24 hours after its local midnight.
inline QDateTime plusDays(const QDateTime& t, qint64 days) {
    return t.addSecs(days * secondsPerDay);
}

inline Expr notDone(const TasksTable& t) {
    return !(t.status == TaskStatus::done);
}

// The statuses a task keeps being carried to the next day in. The first term follows from the second,
// but SQLite only reads the open tasks' partial index when the query repeats its condition.
inline Expr carriesForward(const TasksTable& t) {
    return notDone(t) && t.status.isIn({TaskStatus::todo, TaskStatus::inProgress});
}

// An occurrence that still asks for work: neither done nor cancelled.
inline Expr isOpen(const TasksTable& t) {
    return !(t.status == TaskStatus::done) && !(t.status == TaskStatus::cancelled);
}

} // namespace orvel::tasks_dao_rules
