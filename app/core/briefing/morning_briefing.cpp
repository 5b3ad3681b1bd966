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

// Sized to what it holds: the briefing is kept for as long as Today shows it, with thousands of rows.
std::vector<TaskWithProject> openOf(const std::vector<TaskWithProject>& rows) {
    const auto open = [](const TaskWithProject& row) { return isOpenTask(row.task); };
    std::vector<TaskWithProject> out;
    out.reserve(size_t(std::count_if(rows.begin(), rows.end(), open)));
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(out), open);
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
    return buildMorningBriefing(MorningBriefingSources{input.today, input.events, input.earlierScheduled,
                                                       input.todayScheduled, input.openDated, input.waiting,
                                                       input.openAgentRuns});
}

MorningBriefing buildMorningBriefing(const MorningBriefingSources& input) {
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
    briefing.deadlines.shrink_to_fit();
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
    briefing.agentWork.shrink_to_fit();
    briefing.followUps.shrink_to_fit();
    return briefing;
}

} // namespace orvel
