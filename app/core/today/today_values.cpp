#include "app/core/today/today_values.h"

#include "app/core/schedule/day_capacity.h"
#include "app/core/theme/icons.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/time/local_day.h"
#include "app/core/time/meeting_time.h"

#include <QLocale>
#include <algorithm>

namespace orvel {

namespace {

const QLocale& usEnglish() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QColor colorOr(const std::optional<Project>& project, const QColor& fallback) {
    return project ? hexColor(project->color.value_or(QString()), fallback) : fallback;
}

void append(std::vector<TodayTask>& to, const std::vector<TodayTask>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

QString formatMonthDay(const QDateTime& day) {
    return usEnglish().toString(localDate(day), QStringLiteral("MMM d"));
}

QString formatTwelveHourClock(const QDateTime& time) {
    // Qt's "h" is the 24-hour clock unless the pattern shows AM/PM, which this label leaves out.
    const QTime t = localTimeOfDay(time);
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2").arg(hour).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

TaskPriorityLevel priorityLevelOf(TaskPriority priority) {
    switch (priority) {
    case TaskPriority::urgent:
    case TaskPriority::high:
        return TaskPriorityLevel::high;
    case TaskPriority::medium:
        return TaskPriorityLevel::medium;
    case TaskPriority::low:
        return TaskPriorityLevel::low;
    }
    return TaskPriorityLevel::medium;
}

ProjectPalette TodayTask::palette() const {
    return ProjectPalette::fromColor(projectColor.value_or(QColor::fromRgba(hexColorFallback)));
}

TodayTask TodayTask::withWaiting(std::optional<QString> label, bool followUpIsDue, bool onAgent) const {
    TodayTask copy = *this;
    copy.waitingLabel = std::move(label);
    copy.followUpDue = followUpIsDue;
    copy.waitingOnAgent = onAgent;
    return copy;
}

ScheduleTaskView TodayTask::filterView() const {
    return {id, projectId, done, dueDate, scheduledDate};
}

TodayTask todayTaskFrom(const TaskWithProject& row) {
    const Task& t = row.task;
    TodayTask task;
    task.id = t.id;
    task.title = t.title;
    task.projectName = row.project ? row.project->name : QStringLiteral("Inbox");
    if (row.project) {
        const QColor color = hexColor(row.project->color.value_or(QString()), QColor());
        if (color.isValid()) task.projectColor = color;
        task.projectId = row.project->id;
        task.spaceId = row.project->spaceId;
    }
    task.done = t.status == TaskStatus::done;
    task.priority = priorityLevelOf(t.priority);
    if (t.scheduledDate) task.scheduledLabel = formatMonthDay(*t.scheduledDate);
    if (t.estimatedDuration) task.estimateLabel = formatCapacityMinutes(int(*t.estimatedDuration));
    task.scheduledDate = t.scheduledDate;
    task.dueDate = t.dueDate;
    task.isRecurring = t.seriesId.has_value();
    return task;
}

std::vector<TodayTask> TaskGroups::scheduledForToday() const {
    std::vector<TodayTask> list = today;
    append(list, review);
    append(list, overdue);
    return list;
}

std::vector<TodayTask> TaskGroups::all() const {
    std::vector<TodayTask> list = scheduledForToday();
    append(list, waiting);
    append(list, backlog);
    return list;
}

bool TaskGroups::isEmpty() const {
    return today.empty() && review.empty() && overdue.empty() && backlog.empty() && waiting.empty();
}

ScheduleItem ScheduleItem::withEndTime(const QDateTime& newEnd) const {
    ScheduleItem copy = *this;
    copy.end = newEnd;
    copy.endLabel = formatTwelveHourClock(newEnd);
    return copy;
}

ScheduleEntryView ScheduleItem::filterView() const {
    return {isMeeting, taskId, projectId, calendarIds, responseStatus, taskDone};
}

ScheduleItem scheduleItemFrom(const MergedMeeting& merged,
                              const OccurrenceAttendanceMap& occurrenceAttendance) {
    const Meeting& m = merged.row.meeting;
    const auto& project = merged.row.project;
    ScheduleItem item;
    item.start = MeetingTime::displayTimedInstant(m.startTime);
    item.end = MeetingTime::displayTimedInstant(m.endTime);
    item.startLabel = formatTwelveHourClock(item.start);
    item.endLabel = formatTwelveHourClock(item.end);
    item.title = m.title;
    item.subtitle = project ? project->name : QString();
    item.color = colorOr(project, QColor::fromRgba(scheduleItemFallbackColor));
    item.isMeeting = true;
    item.isAllDay = m.isAllDay;
    item.eventType = m.eventType;
    item.isRecurring = m.recurrence.has_value();
    item.responseStatus = m.responseStatus;
    item.attendance = attendanceTargetFor(m, occurrenceAttendance);
    item.location = m.location;
    item.meetingLink = m.meetingLink;
    item.icon = Icons::dayEvent();
    item.meetingId = m.id;
    if (project) {
        item.projectId = project->id;
        item.spaceId = project->spaceId;
    }
    item.calendarCount = std::max(1, int(merged.copies.size()));
    for (const auto& copy : merged.copies)
        if (copy.calendarSubscriptionId && !copy.calendarSubscriptionId->isEmpty())
            item.calendarIds.insert(*copy.calendarSubscriptionId);
    return item;
}

ScheduleItem scheduleItemFrom(const TimeEntryWithTaskAndProject& row, const QDateTime& now) {
    const TimeEntry& e = row.entry;
    ScheduleItem item;
    item.start = e.startedAt.toLocalTime();
    item.end = (e.endedAt ? *e.endedAt : now).toLocalTime();
    item.startLabel = formatTwelveHourClock(item.start);
    item.endLabel = formatTwelveHourClock(item.end);
    if (row.task)
        item.title = row.task->title;
    else if (row.project)
        item.title = row.project->name;
    else
        item.title = QStringLiteral("Tracked work");
    item.subtitle = row.project ? row.project->name : QString();
    item.color = colorOr(row.project, QColor::fromRgba(scheduleItemFallbackColor));
    item.taskId = row.task ? std::optional(row.task->id) : e.taskId;
    item.timeEntryId = e.id;
    if (row.project) {
        item.projectId = row.project->id;
        item.spaceId = row.project->spaceId;
    }
    item.notes = e.notes;
    item.taskDone = row.task && row.task->status == TaskStatus::done;
    item.isRunning = !e.endedAt.has_value();
    return item;
}

} // namespace orvel
