#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/settings.h"
#include "app/core/schedule/day_capacity.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

// The rules of planning a week, as pure functions: which week the prompt on Today offers, the steps of the
// planner, the days still ahead in a week, and every text the planner and its prompt show. Weeks are the
// local midnights of their Sundays; days are stepped as calendar days.

namespace orvel {

enum class PlanWeekStep { replay, carryOver, capacity, backlog, intention };
inline constexpr int planWeekStepCount = 5;

// "Last week", "Carry-over", "Capacity", "Backlog", "Intention".
QString planWeekStepLabel(PlanWeekStep step);
// "1. Last week" … "5. Intention".
QString planWeekStepChipLabel(PlanWeekStep step);
// "Step 1 of 5".
QString planWeekStepCounter(PlanWeekStep step);

// The week the prompt card offers on `today`, or none: the prompt weekday (1 Monday … 7 Sunday; anything
// else turns it off) on or before today names the week to plan that day; an ended week, or the week last
// planned or skipped, offers nothing.
std::optional<QDateTime> weeklyPlanningPromptWeek(const std::optional<QDateTime>& plannedWeek, qint64 weekday,
                                                  const QDateTime& today);
// The open rows (to do or in progress), in their order.
std::vector<TaskWithProject> slippedFrom(const std::vector<TaskWithProject>& rows);
// The intention note of the week, when the week is the one last planned.
std::optional<QString> intentionNoteIdFor(const Setting& settings, const QDateTime& week);

// The seven days of the week, Sunday first.
std::vector<QDateTime> weekDays(const QDateTime& week);
// The days of the week from carryOverFrom(week, today) on: what the day menus offer and drops accept.
std::vector<QDateTime> daysAhead(const QDateTime& week, const QDateTime& today);

// "Jan 4 – 10, 2026", or "Dec 28 – Jan 3, 2026" across months: the week starting on the day.
QString planningWeekLabel(const QDateTime& weekStart);
// "Week of January 11 · last week, carry-over, capacity, backlog".
QString planWeekPromptText(const QDateTime& week);
// "3 finished · 1 slipped · 7h 15m recorded".
QString replaySummary(int finished, int slipped, std::chrono::seconds recorded);
// "Nothing left open from before Mon, Jan 5." with no rows, else what to decide.
QString carryOverSubtitle(bool hasRows, const QDateTime& from);
// "6h planned of 30h free for tasks · 1 overfull day", over the days not before today.
QString capacitySubtitle(const std::vector<DayCapacity>& daysFromToday);
// "1h 30m meetings · 2 unestimated"; empty when neither applies.
QString capacityDetails(const DayCapacity& capacity);
// The delete confirmation's text; tracked time shows from a whole minute on.
QString deleteTaskConfirmation(const QString& title, qint64 trackedSeconds);
// "Week of Jan 4 — intention".
QString intentionNoteTitle(const QDateTime& week);
// "Week of Jan 4 planned".
QString weekPlannedMessage(const QDateTime& week);
// At least 760 wide, the backlog stands beside the days; narrower, above them.
bool backlogBesideDays(double width);

} // namespace orvel
