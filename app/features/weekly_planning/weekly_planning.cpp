#include "app/features/weekly_planning/weekly_planning.h"

#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/planning_week.h"
#include "app/core/time/local_day.h"
#include "app/core/time/work_duration.h"

#include <QLocale>
#include <QStringList>

namespace orvel {

namespace {

const QString separator = QStringLiteral(" · ");

QString usDate(const QDateTime& day, const char* pattern) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(localDate(day), QString::fromLatin1(pattern));
}

} // namespace

QString planWeekStepLabel(PlanWeekStep step) {
    switch (step) {
    case PlanWeekStep::replay:
        return QStringLiteral("Last week");
    case PlanWeekStep::carryOver:
        return QStringLiteral("Carry-over");
    case PlanWeekStep::capacity:
        return QStringLiteral("Capacity");
    case PlanWeekStep::backlog:
        return QStringLiteral("Backlog");
    case PlanWeekStep::intention:
        return QStringLiteral("Intention");
    }
    return {};
}

QString planWeekStepChipLabel(PlanWeekStep step) {
    return QStringLiteral("%1. %2").arg(int(step) + 1).arg(planWeekStepLabel(step));
}

QString planWeekStepCounter(PlanWeekStep step) {
    return QStringLiteral("Step %1 of %2").arg(int(step) + 1).arg(planWeekStepCount);
}

std::optional<QDateTime> weeklyPlanningPromptWeek(const std::optional<QDateTime>& plannedWeek, qint64 weekday,
                                                  const QDateTime& today) {
    if (weekday < 1 || weekday > 7) return std::nullopt;
    const QDate t = localDate(today);
    const int back = int(((t.dayOfWeek() - weekday) % 7 + 7) % 7);
    const QDateTime week = planningWeekFor(localMidnight(t.addDays(-back)));
    if (!(addWeeks(week, 1) > localMidnight(t))) return std::nullopt;
    if (plannedWeek && localDayOf(*plannedWeek) == week) return std::nullopt;
    return week;
}

std::vector<TaskWithProject> slippedFrom(const std::vector<TaskWithProject>& rows) {
    std::vector<TaskWithProject> open;
    for (const TaskWithProject& row : rows)
        if (row.task.status == TaskStatus::todo || row.task.status == TaskStatus::inProgress)
            open.push_back(row);
    return open;
}

std::optional<QString> intentionNoteIdFor(const Setting& settings, const QDateTime& week) {
    if (!settings.weeklyPlannedWeek || localDayOf(*settings.weeklyPlannedWeek) != localDayOf(week))
        return std::nullopt;
    return settings.weeklyIntentionNoteId;
}

std::vector<QDateTime> weekDays(const QDateTime& week) {
    const QDate first = localDate(week);
    std::vector<QDateTime> days;
    for (int i = 0; i < 7; ++i)
        days.push_back(localMidnight(first.addDays(i)));
    return days;
}

std::vector<QDateTime> daysAhead(const QDateTime& week, const QDateTime& today) {
    const QDateTime from = carryOverFrom(week, today);
    std::vector<QDateTime> days;
    for (const QDateTime& day : weekDays(week))
        if (day >= from) days.push_back(day);
    return days;
}

QString planningWeekLabel(const QDateTime& weekStart) {
    const QDate first = localDate(weekStart);
    const QDate last = first.addDays(6);
    const QString end =
        first.month() == last.month() ? QString::number(last.day()) : usDate(localMidnight(last), "MMM d");
    return QStringLiteral("%1 – %2, %3").arg(usDate(weekStart, "MMM d"), end).arg(last.year());
}

QString planWeekPromptText(const QDateTime& week) {
    return QStringLiteral("Week of ") + usDate(week, "MMMM d") +
           QStringLiteral(" · last week, carry-over, capacity, backlog");
}

QString replaySummary(int finished, int slipped, std::chrono::seconds recorded) {
    return QStringLiteral("%1 finished · %2 slipped · %3 recorded")
        .arg(finished)
        .arg(slipped)
        .arg(formatWorkDuration(std::chrono::duration_cast<std::chrono::milliseconds>(recorded)));
}

QString carryOverSubtitle(bool hasRows, const QDateTime& from) {
    if (!hasRows)
        return QStringLiteral("Nothing left open from before ") + formatScheduleDay(from) + QLatin1Char('.');
    return QStringLiteral("Decide where each unfinished task goes: a day this week, the backlog, waiting on "
                          "someone, or deleted.");
}

QString capacitySubtitle(const std::vector<DayCapacity>& daysFromToday) {
    int planned = 0;
    int room = 0;
    int overfull = 0;
    for (const DayCapacity& day : daysFromToday) {
        planned += day.plannedMinutes;
        room += day.roomMinutes();
        if (day.isOverfull()) ++overfull;
    }
    QString text = QStringLiteral("%1 planned of %2 free for tasks")
                       .arg(formatCapacityMinutes(planned), formatCapacityMinutes(room));
    if (overfull > 0)
        text +=
            separator + QStringLiteral("%1 overfull %2").arg(overfull).arg(overfull == 1 ? "day" : "days");
    return text;
}

QString capacityDetails(const DayCapacity& capacity) {
    QStringList parts;
    if (capacity.meetingMinutes > 0)
        parts << formatCapacityMinutes(capacity.meetingMinutes) + QStringLiteral(" meetings");
    if (capacity.unestimatedTaskCount > 0)
        parts << QStringLiteral("%1 unestimated").arg(capacity.unestimatedTaskCount);
    return parts.join(separator);
}

QString deleteTaskConfirmation(const QString& title, qint64 trackedSeconds) {
    const qint64 minutes = trackedSeconds / 60;
    const QString quoted = QLatin1Char('"') + title + QLatin1Char('"');
    if (minutes <= 0) return quoted + QStringLiteral(" will be permanently removed.");
    return quoted + QStringLiteral(" will be permanently removed, with its %1 of tracked time.")
                        .arg(formatCapacityMinutes(int(minutes)));
}

QString intentionNoteTitle(const QDateTime& week) {
    return QStringLiteral("Week of ") + usDate(week, "MMM d") + QStringLiteral(" — intention");
}

QString weekPlannedMessage(const QDateTime& week) {
    return QStringLiteral("Week of ") + usDate(week, "MMM d") + QStringLiteral(" planned");
}

bool backlogBesideDays(double width) {
    return width >= 760;
}

} // namespace orvel
