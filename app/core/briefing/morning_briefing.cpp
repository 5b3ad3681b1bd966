#include "app/core/briefing/morning_briefing.h"

#include "app/core/time/local_day.h"

#include <QSet>
#include <algorithm>

namespace orvel {

bool isOpenTask(const Task& task) {
    return task.status == TaskStatus::todo || task.status == TaskStatus::inProgress;
}

std::optional<DeadlineRisk> deadlineRiskOf(const Task& task, const QDateTime& today) {
    if (!task.dueDate) return std::nullopt;
    const QDate due = localDate(*task.dueDate);
    const QDate day = localDate(today);
    if (due < day) return DeadlineRisk::overdue;
    if (due == day) return DeadlineRisk::dueToday;
    if (task.scheduledDate && localDate(*task.scheduledDate) > due) return DeadlineRisk::scheduledAfterDue;
    return std::nullopt;
}

namespace {

std::vector<TaskWithProject> openOf(const std::vector<TaskWithProject>& rows) {
    std::vector<TaskWithProject> out;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(out),
                 [](const TaskWithProject& row) { return isOpenTask(row.task); });
    return out;
}

bool isBriefingMeeting(const CalEvent& event) {
    if (!event.isMeeting || event.isAllDay || event.eventType != MeetingEventType::standard) return false;
    if (event.responseStatus == CalendarResponseStatus::declined) return false;
    return !(event.attendance && event.attendance->intent == AttendanceIntent::notAttended);
}

QString nonEmptyOr(const std::optional<QString>& text, const QString& fallback) {
    return text && !text->isEmpty() ? *text : fallback;
}

} // namespace

MorningBriefing buildMorningBriefing(const MorningBriefingInput& input) {
    MorningBriefing briefing;
    briefing.day = input.today;
    briefing.carriedOver = openOf(input.earlierScheduled);
    briefing.planned = openOf(input.todayScheduled);

    QSet<QString> listed;
    for (const auto* list : {&briefing.carriedOver, &briefing.planned})
        for (const auto& row : *list)
            listed.insert(row.task.id);

    for (const auto& row : input.openDated) {
        if (!isOpenTask(row.task) || listed.contains(row.task.id)) continue;
        if (const auto risk = deadlineRiskOf(row.task, input.today))
            briefing.deadlines.push_back({row, *risk});
    }
    std::stable_sort(briefing.deadlines.begin(), briefing.deadlines.end(),
                     [](const BriefingDeadline& a, const BriefingDeadline& b) {
                         return *a.task.task.dueDate < *b.task.task.dueDate;
                     });

    std::copy_if(input.events.begin(), input.events.end(), std::back_inserter(briefing.meetings),
                 isBriefingMeeting);
    std::stable_sort(briefing.meetings.begin(), briefing.meetings.end(),
                     [](const CalEvent& a, const CalEvent& b) { return a.start < b.start; });

    const QDate today = localDate(input.today);
    for (const auto& row : input.waiting) {
        const Task& task = row.task;
        if (task.waitingOnKind == WaitingOnKind::agent) {
            const auto run = input.openAgentRuns.constFind(task.id);
            const bool hasRun = run != input.openAgentRuns.cend();
            const QString name = hasRun && !run->agent.isEmpty()
                                     ? run->agent
                                     : nonEmptyOr(task.waitingOn, QStringLiteral("Agent"));
            briefing.agentWork.push_back({row, name, hasRun ? run->progress : std::nullopt});
            continue;
        }
        if (!task.followUpDate) continue;
        const QDate followUp = localDate(*task.followUpDate);
        if (followUp > today) continue;
        briefing.followUps.push_back(
            {row, nonEmptyOr(task.waitingOn, QStringLiteral("someone")), int(followUp.daysTo(today))});
    }
    return briefing;
}

} // namespace orvel
