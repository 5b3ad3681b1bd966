#include "app/core/report/day_replay.h"

#include "app/core/meetings/meeting_contribution.h"
#include "app/core/time/local_day.h"

#include <algorithm>

namespace orvel {

namespace {

MeetingReplayItem itemOf(const MeetingWithProject& meeting) {
    MeetingReplayItem item;
    item.title = meeting.meeting.title;
    item.start = meeting.meeting.startTime.toLocalTime();
    item.end = meeting.meeting.endTime.toLocalTime();
    if (meeting.project) {
        item.projectName = meeting.project->name;
        item.projectColor = meeting.project->color;
    }
    item.isAllDay = meeting.meeting.isAllDay;
    return item;
}

void sortByStart(std::vector<MeetingReplayItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const MeetingReplayItem& a, const MeetingReplayItem& b) {
        return a.start < b.start;
    });
}

std::vector<TaskReplayItem> taskItems(const std::vector<TaskWithProject>& tasks) {
    std::vector<TaskReplayItem> items;
    items.reserve(tasks.size());
    for (const TaskWithProject& t : tasks) {
        items.push_back({t.task.id, t.task.title, t.project ? t.project->name : QStringLiteral("Inbox"),
                         t.project ? t.project->color : std::nullopt});
    }
    return items;
}

} // namespace

bool DayReplay::isEmpty() const {
    return meetings.empty() && projects.empty() && completedTasks.empty() && carriedTasks.empty() &&
           notes.empty() && agentWork.empty() && workingTime == std::chrono::seconds(0) &&
           whatMattered.isEmpty();
}

int DayReplay::projectCount() const {
    return int(std::count_if(projects.begin(), projects.end(),
                             [](const ProjectTime& row) { return row.projectId.has_value(); }));
}

DayReplay buildDayReplay(const std::vector<AgentRunWithTask>& agentRuns, const QDateTime& day,
                         const OccurrenceAttendanceMap& inferredAttendance,
                         const std::vector<MeetingWithProject>& meetings, const std::vector<Note>& notes,
                         const OccurrenceAttendanceMap& occurrenceAttendance,
                         const std::vector<ProjectTime>& projects,
                         const std::vector<TaskWithProject>& carriedTasks,
                         const std::vector<TaskWithProject>& completedTasks, const QString& whatMattered,
                         std::chrono::seconds workingTime) {
    // The local calendar day: 23 or 25 hours long on the days the clocks change.
    const QDate date = localDate(day);
    const QDateTime dayStart = localMidnight(date);
    const QDateTime dayEnd = localMidnight(date.addDays(1));

    DayReplay replay;
    replay.day = dayStart;
    for (const MeetingWithProject& meeting : meetings) {
        if (meeting.meeting.eventType == MeetingEventType::outOfOffice) {
            if (meeting.meeting.isCancelled) continue;
            if (meeting.meeting.startTime >= dayEnd || meeting.meeting.endTime <= dayStart) continue;
            replay.outOfOffice.push_back(itemOf(meeting));
            continue;
        }
        const qint64 s = meetingContributionSecondsInWindow(meeting, dayStart, dayEnd, occurrenceAttendance,
                                                            inferredAttendance);
        if (s <= 0) continue;
        MeetingReplayItem item = itemOf(meeting);
        item.contribution = std::chrono::seconds(s);
        item.attendanceInferred =
            resolveAttendance(meeting.meeting, occurrenceAttendance, inferredAttendance).inferred;
        replay.meetings.push_back(std::move(item));
    }
    sortByStart(replay.meetings);
    sortByStart(replay.outOfOffice);

    for (const Note& note : notes)
        replay.notes.push_back({note.id, note.title, dayStart <= note.createdAt && note.createdAt < dayEnd});
    replay.completedTasks = taskItems(completedTasks);
    replay.carriedTasks = taskItems(carriedTasks);

    for (const AgentRunWithTask& entry : agentRuns) {
        const AgentRun& run = entry.run;
        AgentWorkReplayItem item;
        item.taskTitle = entry.task.title;
        item.agent = run.agent;
        item.finished = run.endedAt && *run.endedAt >= dayStart && *run.endedAt < dayEnd;
        if (item.finished && run.runtimeSeconds) item.runtime = std::chrono::seconds(*run.runtimeSeconds);
        item.progress = run.progress;
        replay.agentWork.push_back(std::move(item));
    }

    replay.projects = projects;
    replay.workingTime = workingTime;
    replay.whatMattered = whatMattered;
    return replay;
}

QString dayReplayRouteForDate(const QDateTime& date) {
    return QStringLiteral("/replay/") + localDate(date).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace orvel
