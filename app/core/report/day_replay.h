#pragma once

#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/notes.h"
#include "app/core/meetings/attendance.h"
#include "app/core/report/weekly_report.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

// The Work Day Replay: one local day looked back on. Its project rows and working time are the day's row
// of the week's report, and its meetings count with the same rule, so the replay and the report agree.
// A pure computation; day_replay_providers.h feeds it.

namespace orvel {

// Lets a live list of runs skip values equal to the last one.
inline bool operator==(const AgentRunWithTask& a, const AgentRunWithTask& b) {
    return a.run == b.run && a.task == b.task;
}

struct MeetingReplayItem {
    QString title;
    QDateTime start; // local
    QDateTime end;   // local
    std::optional<QString> projectName;
    std::optional<QString> projectColor;
    std::chrono::seconds contribution{0}; // counted in the day; zero for out-of-office items
    bool isAllDay = false;
    bool attendanceInferred = false; // counted on an inferred intent rather than the user's answer
    bool operator==(const MeetingReplayItem&) const = default;
};

struct TaskReplayItem {
    QString id;
    QString title;
    QString projectName; // "Inbox" for a task without a project
    std::optional<QString> projectColor;
    bool operator==(const TaskReplayItem&) const = default;
};

struct NoteReplayItem {
    QString id;
    QString title;
    bool isNew = false; // created that day, not only edited
    bool operator==(const NoteReplayItem&) const = default;
};

struct AgentWorkReplayItem {
    QString taskTitle;
    QString agent;
    std::optional<std::chrono::seconds> runtime; // only for a run that finished that day
    bool finished = false;                       // the run ended that day
    std::optional<QString> progress;
    bool operator==(const AgentWorkReplayItem&) const = default;
};

struct DayReplay {
    QDateTime day; // local midnight
    std::vector<MeetingReplayItem> meetings;
    std::vector<ProjectTime> projects;
    std::chrono::seconds workingTime{0};
    std::vector<TaskReplayItem> completedTasks;
    std::vector<TaskReplayItem> carriedTasks;
    std::vector<NoteReplayItem> notes;
    QString whatMattered;
    std::vector<MeetingReplayItem> outOfOffice;
    std::vector<AgentWorkReplayItem> agentWork;

    // Nothing happened that day; an out-of-office block alone leaves it empty.
    bool isEmpty() const;
    bool isOutOfOffice() const { return !outOfOffice.empty(); }
    // Rows of real projects, "Unassigned" not counted.
    int projectCount() const;
    bool operator==(const DayReplay&) const = default;
};

// The replay of the local day holding `day`, from the week's meetings (those that count that day are
// kept, by start) and the day's rows. Pure.
DayReplay buildDayReplay(const std::vector<AgentRunWithTask>& agentRuns, const QDateTime& day,
                         const OccurrenceAttendanceMap& inferredAttendance,
                         const std::vector<MeetingWithProject>& meetings, const std::vector<Note>& notes,
                         const OccurrenceAttendanceMap& occurrenceAttendance,
                         const std::vector<ProjectTime>& projects,
                         const std::vector<TaskWithProject>& carriedTasks,
                         const std::vector<TaskWithProject>& completedTasks, const QString& whatMattered,
                         std::chrono::seconds workingTime);

// "/replay/" and the local date as yyyy-MM-dd.
QString dayReplayRouteForDate(const QDateTime& date);

} // namespace orvel
