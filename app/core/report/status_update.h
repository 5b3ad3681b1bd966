#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/notes.h"
#include "app/core/report/weekly_report.h"
#include "app/core/schedule/cal_date.h"

#include <QDateTime>
#include <QString>
#include <vector>

// Status drafts: plain text the user copies into a chat or an e-mail, a standup for one day or a status
// for one week, put together from what was recorded. Nothing is sent anywhere.

namespace orvel {

enum class StatusUpdateKind { standup, weekly };

// What one draft is made of.
struct StatusUpdateInput {
    StatusUpdateKind kind = StatusUpdateKind::standup;
    QDateTime start;                             // inclusive, local midnight
    QDateTime end;                               // exclusive
    std::vector<TaskWithProject> completedTasks; // by completion time
    std::vector<Note> notesTouched;              // most recently edited first
    std::vector<ProjectTime> projectTimes;
    std::vector<TaskWithProject> waitingTasks; // by follow-up day (none last), then creation
    QString highlight;                         // standup only: the day's reflection
    std::vector<TaskWithProject> upNext;       // standup only: open tasks of the day, then of the next day
};

// Sections separated by an empty line, each a heading and "- " bullets. Pure.
QString draftStatusUpdate(const StatusUpdateInput& input);

// "Mar 2 – 8, 2025", "Feb 23 – Mar 1, 2025": the range's first and last calendar days, with the year of
// the last.
QString statusRangeLabel(const QDateTime& start, const QDateTime& end);

} // namespace orvel
