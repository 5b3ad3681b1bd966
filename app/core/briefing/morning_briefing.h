#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/agent_runs.h"
#include "app/core/schedule/cal_event.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// What the day holds, as the morning briefing lays it out: the pure rules that sort today's meetings and
// the open, carried, dated and waiting tasks into the briefing's lists. Days are local midnights.

namespace orvel {

enum class DeadlineRisk { overdue, dueToday, scheduledAfterDue };

struct BriefingDeadline {
    TaskWithProject task;
    DeadlineRisk risk{};
    bool operator==(const BriefingDeadline&) const = default;
};

struct BriefingFollowUp {
    TaskWithProject task;
    QString waitingOn;
    // Whole calendar days since the follow-up day; 0 when it is today.
    int daysLate = 0;
    bool operator==(const BriefingFollowUp&) const = default;
};

struct BriefingAgentWork {
    TaskWithProject task;
    QString agentName;
    std::optional<QString> progress;
    bool operator==(const BriefingAgentWork&) const = default;
};

struct MorningBriefing {
    QDateTime day;
    std::vector<BriefingFollowUp> followUps;
    std::vector<BriefingAgentWork> agentWork;
    std::vector<BriefingDeadline> deadlines;
    std::vector<CalEvent> meetings;
    std::vector<TaskWithProject> carriedOver;
    std::vector<TaskWithProject> planned;

    // Agent work alone does not make a briefing worth showing: it needs nothing from the user.
    bool isEmpty() const {
        return meetings.empty() && carriedOver.empty() && planned.empty() && deadlines.empty() &&
               followUps.empty();
    }
    bool operator==(const MorningBriefing&) const = default;
};

// What the briefing is built from, as the live lists give them.
struct MorningBriefingInput {
    QDateTime today;
    std::vector<CalEvent> events;
    // Open tasks scheduled before today, by scheduled date then sort order.
    std::vector<TaskWithProject> earlierScheduled;
    std::vector<TaskWithProject> todayScheduled;
    // Open tasks with a due date, by due date.
    std::vector<TaskWithProject> openDated;
    std::vector<TaskWithProject> waiting;
    QHash<QString, AgentRun> openAgentRuns;
};

// To do or in progress.
bool isOpenTask(const Task& task);

// How the task's due date stands on the day, compared on local calendar dates; none without a due date
// or when it is neither late, due today nor scheduled past it.
std::optional<DeadlineRisk> deadlineRiskOf(const Task& task, const QDateTime& today);

MorningBriefing buildMorningBriefing(const MorningBriefingInput& input);

// The same lists as the live values hold them, read in place: a rebuild copies none of them.
struct MorningBriefingSources {
    const QDateTime& today;
    const std::vector<CalEvent>& events;
    const std::vector<TaskWithProject>& earlierScheduled;
    const std::vector<TaskWithProject>& todayScheduled;
    const std::vector<TaskWithProject>& openDated;
    const std::vector<TaskWithProject>& waiting;
    const QHash<QString, AgentRun>& openAgentRuns;
};
MorningBriefing buildMorningBriefing(const MorningBriefingSources& sources);

} // namespace orvel
