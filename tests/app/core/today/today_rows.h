#pragma once

// Small row fixtures for the Today rules.
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace orvel::test {

inline Project project(const QString& id, const std::optional<QString>& color = std::nullopt) {
    Project p;
    p.id = id;
    p.name = QStringLiteral("Project ") + id;
    p.color = color;
    p.spaceId = QStringLiteral("space-") + id;
    return p;
}

inline TaskWithProject taskRow(const QString& id, const std::function<void(Task&)>& adjust = {},
                               std::optional<Project> withProject = std::nullopt) {
    Task t;
    t.id = id;
    t.title = id;
    t.status = TaskStatus::todo;
    t.priority = TaskPriority::medium;
    if (adjust) adjust(t);
    return {t, std::move(withProject)};
}

inline MeetingWithProject meetingRow(const QString& id, const QDateTime& start, const QDateTime& end,
                                     const std::function<void(Meeting&)>& adjust = {},
                                     std::optional<Project> withProject = std::nullopt) {
    Meeting m;
    m.id = id;
    m.title = id;
    m.startTime = start.toUTC();
    m.endTime = end.toUTC();
    if (adjust) adjust(m);
    return {m, std::move(withProject), false};
}

inline TimeEntryWithTaskAndProject entryRow(const QString& id, const QDateTime& start,
                                            const std::optional<QDateTime>& end,
                                            std::optional<Task> task = {},
                                            std::optional<Project> withProject = std::nullopt) {
    TimeEntry e;
    e.id = id;
    e.taskId = task ? std::optional(task->id) : std::nullopt;
    e.startedAt = start;
    e.endedAt = end;
    return {e, std::move(task), std::move(withProject)};
}

} // namespace orvel::test
