#include "app/core/today/today_rules.h"

#include "app/core/time/local_day.h"

#include <algorithm>

namespace orvel {

namespace {

enum class Group { today, review, overdue, backlog, waiting };

// An instant of the day, in local time and in UTC: a date is compared with the one of its own kind, as
// a date compared with the other kind goes through the time-zone rules on every comparison (stored dates
// are in UTC, dates made in memory mostly local), thousands of times for a long list.
struct DayInstant {
    QDateTime local;
    QDateTime utc;

    explicit DayInstant(const QDateTime& at) : local(at.toLocalTime()), utc(at.toUTC()) {}
    const QDateTime& like(const QDateTime& date) const { return date.timeSpec() == Qt::UTC ? utc : local; }
};

bool before(const std::optional<QDateTime>& date, const DayInstant& instant) {
    return date && *date < instant.like(*date);
}

bool within(const std::optional<QDateTime>& date, const DayInstant& from, const DayInstant& to) {
    return date && *date >= from.like(*date) && *date < to.like(*date);
}

Group groupOf(const Task& task, bool inReview, const DayInstant& today, const DayInstant& tomorrow) {
    if (task.status == TaskStatus::waiting) return Group::waiting;
    if (within(task.dueDate, today, tomorrow) || within(task.scheduledDate, today, tomorrow))
        return inReview ? Group::review : Group::today;
    if (before(task.dueDate, today)) return Group::overdue;
    return Group::backlog;
}

int manualOrder(const Task& a, const Task& b) {
    const auto& x = a.sortOrder;
    const auto& y = b.sortOrder;
    if (x.has_value() != y.has_value()) return x ? -1 : 1;
    if (!x || *x == *y) return 0;
    return *x < *y ? -1 : 1;
}

int openBeforeDone(const Task& a, const Task& b) {
    return int(a.status == TaskStatus::done) - int(b.status == TaskStatus::done);
}

int priorityRank(const Task& a, const Task& b) {
    return int(priorityLevelOf(a.priority)) - int(priorityLevelOf(b.priority));
}

// Missing dates go last.
int byDate(const std::optional<QDateTime>& x, const std::optional<QDateTime>& y) {
    if (x.has_value() != y.has_value()) return x ? -1 : 1;
    if (!x || *x == *y) return 0;
    return *x < *y ? -1 : 1;
}

int dueDate(const Task& a, const Task& b) {
    return byDate(a.dueDate, b.dueDate);
}
int scheduledDate(const Task& a, const Task& b) {
    return byDate(a.scheduledDate, b.scheduledDate);
}
int followUpDate(const Task& a, const Task& b) {
    return byDate(a.followUpDate, b.followUpDate);
}

// Each step gives <0, 0 or >0; a later step decides only between rows the earlier ones found equal.
using SortStep = int (*)(const Task&, const Task&);

void sortBy(std::vector<const TaskWithProject*>& rows, std::initializer_list<SortStep> steps) {
    std::stable_sort(rows.begin(), rows.end(), [&](const TaskWithProject* a, const TaskWithProject* b) {
        for (const auto step : steps)
            if (const int c = step(a->task, b->task); c != 0) return c < 0;
        return false;
    });
}

QString waitingLabelOf(const Task& task, const QHash<QString, AgentRun>& openRuns) {
    const QString who =
        task.waitingOn && !task.waitingOn->trimmed().isEmpty() ? *task.waitingOn : QStringLiteral("someone");
    if (task.waitingOnKind != WaitingOnKind::agent) return QStringLiteral("Waiting on ") + who;
    const auto run = openRuns.constFind(task.id);
    if (run == openRuns.cend() || !run->progress || run->progress->trimmed().isEmpty()) return who;
    return who + QStringLiteral(" · ") + *run->progress;
}

std::vector<TodayTask> convert(const std::vector<const TaskWithProject*>& rows) {
    std::vector<TodayTask> tasks;
    tasks.reserve(rows.size());
    for (const auto* row : rows)
        tasks.push_back(todayTaskFrom(*row));
    return tasks;
}

} // namespace

TaskGroups todayTaskGroups(const std::vector<TaskWithProject>& rows, const QSet<QString>& reviewIds,
                           const QHash<QString, AgentRun>& openRuns, const QDateTime& day) {
    const DayInstant today(day);
    const DayInstant tomorrow(localMidnight(localDate(day).addDays(1)));
    std::vector<const TaskWithProject*> todays, review, overdue, backlog, waiting;
    for (const auto& row : rows) {
        switch (groupOf(row.task, reviewIds.contains(row.task.id), today, tomorrow)) {
        case Group::today:
            todays.push_back(&row);
            break;
        case Group::review:
            review.push_back(&row);
            break;
        case Group::overdue:
            overdue.push_back(&row);
            break;
        case Group::backlog:
            backlog.push_back(&row);
            break;
        case Group::waiting:
            waiting.push_back(&row);
            break;
        }
    }
    sortBy(todays, {manualOrder, openBeforeDone, priorityRank});
    sortBy(review, {manualOrder, openBeforeDone, priorityRank});
    sortBy(overdue, {manualOrder, priorityRank});
    sortBy(backlog, {manualOrder, dueDate, scheduledDate, priorityRank});
    sortBy(waiting, {followUpDate});

    TaskGroups groups;
    groups.today = convert(todays);
    groups.review = convert(review);
    groups.overdue = convert(overdue);
    groups.backlog.reserve(backlog.size());
    for (const auto* row : backlog) {
        TodayTask task = todayTaskFrom(*row);
        if (row->task.dueDate) task.dueLabel = QStringLiteral("Due ") + formatMonthDay(*row->task.dueDate);
        groups.backlog.push_back(std::move(task));
    }
    groups.waiting.reserve(waiting.size());
    for (const auto* row : waiting) {
        const Task& t = row->task;
        groups.waiting.push_back(todayTaskFrom(*row).withWaiting(waitingLabelOf(t, openRuns),
                                                                 before(t.followUpDate, tomorrow),
                                                                 t.waitingOnKind == WaitingOnKind::agent));
    }
    return groups;
}

std::vector<ScheduleItem> todaySchedule(const std::vector<MeetingWithProject>& meetings,
                                        const std::vector<MeetingWithProject>& occurrences,
                                        const std::vector<TimeEntryWithTaskAndProject>& entries,
                                        const OccurrenceAttendanceMap& occurrenceAttendance,
                                        const QDateTime& now) {
    std::vector<MeetingWithProject> rows;
    rows.reserve(meetings.size() + occurrences.size());
    rows.insert(rows.end(), meetings.begin(), meetings.end());
    rows.insert(rows.end(), occurrences.begin(), occurrences.end());

    std::vector<ScheduleItem> items;
    for (const auto& merged : dedupeMeetings(rows))
        items.push_back(scheduleItemFrom(merged, occurrenceAttendance));
    for (const auto& entry : entries)
        items.push_back(scheduleItemFrom(entry, now));
    // QDateTime compares instants, so UTC meetings and local entries interleave correctly.
    std::stable_sort(items.begin(), items.end(),
                     [](const ScheduleItem& a, const ScheduleItem& b) { return a.start < b.start; });
    return items;
}

TodayWorkingLocation todayWorkingLocation(const std::vector<ScheduleItem>& schedule) {
    const ScheduleItem* chosen = nullptr;
    for (const auto& item : schedule) {
        if (item.eventType != MeetingEventType::workingLocation) continue;
        if (!chosen || (chosen->isRecurring && !item.isRecurring)) chosen = &item;
    }
    if (!chosen) return {};
    return {WorkingLocation::fromSubtype(chosen->location, chosen->title), chosen->meetingId};
}

} // namespace orvel
