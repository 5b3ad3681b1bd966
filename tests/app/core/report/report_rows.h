#pragma once

// Small row fixtures for the report and replay computations; times are given in local time.
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/database/tables/work_sessions.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel::test {

inline TimeEntry entryRow(const std::optional<QString>& projectId, const QDateTime& start,
                          const std::optional<QDateTime>& end) {
    static int next = 0;
    TimeEntry e;
    e.id = QStringLiteral("e%1").arg(++next);
    e.projectId = projectId;
    e.startedAt = start.toUTC();
    if (end) e.endedAt = end->toUTC();
    return e;
}

inline WorkSession sessionRow(const QDateTime& start, const std::optional<QDateTime>& end) {
    static int next = 0;
    WorkSession s;
    s.id = QStringLiteral("s%1").arg(++next);
    s.date = start.toUTC();
    s.startedAt = start.toUTC();
    if (end) s.endedAt = end->toUTC();
    return s;
}

inline Project namedProject(const QString& id, const QString& name,
                            const std::optional<QString>& color = std::nullopt) {
    Project p;
    p.id = id;
    p.name = name;
    p.color = color;
    return p;
}

inline MeetingWithProject meetingWith(const QString& id, const QDateTime& start, const QDateTime& end,
                                      const std::optional<Project>& project = std::nullopt) {
    MeetingWithProject m;
    m.meeting.id = id;
    m.meeting.title = id;
    m.meeting.startTime = start.toUTC();
    m.meeting.endTime = end.toUTC();
    if (project) m.meeting.projectId = project->id;
    m.project = project;
    return m;
}

} // namespace orvel::test
