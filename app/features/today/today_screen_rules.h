#pragma once

#include "app/core/database/tables/settings.h"
#include "app/core/meetings/day_marker.h"
#include "app/core/schedule/schedule_filters.h"
#include "app/core/state/provider.h"
#include "app/core/timer/work_session_controller.h"
#include "app/core/today/today_values.h"
#include "app/features/today/today_timeline.h" // BusinessHours

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

// The rules of the Today screen, as pure functions over what it reads: which layout, what the header
// says, what the filters leave, when the idle prompt shows and when it must be looked at again.

namespace orvel {

// Narrower than this, or in the shell's phone form, the screen is one scrolling column.
inline constexpr double todayWideMinWidth = 560;
// The wide toolbar drops the long date, then the title, as it narrows.
inline constexpr double toolbarDateMinWidth = 360;
inline constexpr double toolbarTitleMinWidth = 260;
inline constexpr double sidePanelShare = 0.31;
inline constexpr double sidePanelMinWidth = 232;
inline constexpr double sidePanelMaxWidth = 280;
inline constexpr int idleSnoozeSeconds = 1800;

bool isWideTodayLayout(double width, bool phone);
// 31 % of the width, within 232 to 280.
double todaySidePanelWidth(double width);

// "Good morning" before noon, "Good afternoon" before five, then "Good evening".
QString todayGreeting(const QTime& time);
// "Tue, Mar 10" (narrow header) and "Tuesday, March 10" (wide toolbar).
QString todayShortDate(const QDate& day);
QString todayLongDate(const QDate& day);

// The groups with only the tasks the filters let through.
TaskGroups filterTaskGroups(const TaskGroups& groups, const ScheduleFilters& filters, const QDateTime& today);

// The schedule as the screen shows it: working-location and out-of-office events become day markers,
// the rest that passes the filters goes on the timeline.
struct TodayScheduleSplit {
    std::vector<DayMarker> markers;
    std::vector<ScheduleItem> timelineItems;
};
TodayScheduleSplit splitTodaySchedule(const std::vector<ScheduleItem>& schedule,
                                      const ScheduleFilters& filters);

// Completing one of these keeps it in view a moment: the query drops done overdue, waiting and backlog
// tasks at once, while done tasks of today stay anyway.
QSet<QString> lingerEligibleIds(const TaskGroups& filtered);
// The first open task of today, review, overdue and backlog, in that order; waiting tasks never.
std::optional<TodayTask> idleSuggestion(const TaskGroups& filtered);
int doneCount(const std::vector<TodayTask>& tasks);

// A timed (not all-day) meeting of the timeline under way at `now`.
bool timedMeetingInProgress(const std::vector<ScheduleItem>& timelineItems, const QDateTime& now);

struct IdlePromptInputs {
    bool timerRunning = false;
    bool hasSuggestion = false;
    std::optional<QDateTime> dismissedDay;
    std::optional<QDateTime> snoozedUntil;
};
bool idlePromptShown(const IdlePromptInputs& inputs, const std::vector<ScheduleItem>& timelineItems,
                     const QDateTime& now);
// The next instant the prompt's conditions may change by themselves: the end of the snooze, the start
// of a timed meeting ahead or the end of one under way; none when nothing is ahead.
std::optional<QDateTime> nextIdleRefresh(const std::vector<ScheduleItem>& timelineItems,
                                         const std::optional<QDateTime>& snoozedUntil, const QDateTime& now);

// The hours the timeline shows; 8 to 17 while the settings are unknown.
BusinessHours businessHoursOf(const Setting* settings);
// The hour a forgotten day is proposed to have ended at.
int forgottenStopEndHour(const Setting* settings);

// What the work-day control shows for the clock's state.
enum class WorkDayState { none, open, ended };
struct WorkSessionControlText {
    WorkDayState state = WorkDayState::none;
    QString tooltip;
    QString title;
    QString detail;
    QString compact;
    bool editable = false; // a double click edits the times
    bool operator==(const WorkSessionControlText&) const = default;
};
WorkSessionControlText workSessionControlText(const std::optional<WorkSessionState>& session);

// The day the idle prompt was dismissed on: it stays hidden for the rest of that day, for as long as the
// app runs.
class IdlePromptDismissedDay : public Notifier<std::optional<QDateTime>> {
public:
    std::optional<QDateTime> build() override { return std::nullopt; }
    void set(const QDateTime& day) { setState(day); }
};
inline const NotifierProvider<IdlePromptDismissedDay> idlePromptDismissedDayProvider{
    "idlePromptDismissedDayProvider"};

// Today's groups as the schedule filters leave them; what the Today list and the screen show.
extern const Provider<TaskGroups> filteredTodayTaskGroupsProvider;

} // namespace orvel
