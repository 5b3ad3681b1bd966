#include "app/features/today/today_screen_rules.h"

#include "app/core/time/current_time.h"
#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/core/today/today_providers.h"

#include <QLocale>
#include <algorithm>

namespace orvel {

namespace {

const QLocale& usEnglish() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

std::vector<TodayTask> matching(const std::vector<TodayTask>& tasks, const ScheduleFilters& filters,
                                const QDateTime& today) {
    std::vector<TodayTask> kept;
    kept.reserve(tasks.size());
    for (const TodayTask& task : tasks)
        if (filters.matchesTodayTask(task.filterView(), today)) kept.push_back(task);
    return kept;
}

bool isDayMarkerEvent(MeetingEventType type) {
    return type == MeetingEventType::workingLocation || type == MeetingEventType::outOfOffice;
}

bool isTimedMeeting(const ScheduleItem& item) {
    return item.isMeeting && !item.isAllDay;
}

} // namespace

bool isWideTodayLayout(double width, bool phone) {
    return !phone && width >= todayWideMinWidth;
}

double todaySidePanelWidth(double width) {
    return std::clamp(width * sidePanelShare, sidePanelMinWidth, sidePanelMaxWidth);
}

QString todayGreeting(const QTime& time) {
    if (time.hour() < 12) return QStringLiteral("Good morning");
    if (time.hour() < 17) return QStringLiteral("Good afternoon");
    return QStringLiteral("Good evening");
}

QString todayShortDate(const QDate& day) {
    return formatShortDay(day);
}

QString todayLongDate(const QDate& day) {
    return usEnglish().toString(day, QStringLiteral("dddd, MMMM d"));
}

TaskGroups filterTaskGroups(const TaskGroups& groups, const ScheduleFilters& filters,
                            const QDateTime& today) {
    if (!filters.hasFilters()) return groups;
    return TaskGroups{matching(groups.today, filters, today), matching(groups.review, filters, today),
                      matching(groups.overdue, filters, today), matching(groups.backlog, filters, today),
                      matching(groups.waiting, filters, today)};
}

TodayScheduleSplit splitTodaySchedule(const std::vector<ScheduleItem>& schedule,
                                      const ScheduleFilters& filters) {
    TodayScheduleSplit split;
    for (const ScheduleItem& item : schedule) {
        if (!filters.matchesScheduleItem(item.filterView())) continue;
        if (isDayMarkerEvent(item.eventType)) {
            DayMarker marker;
            marker.eventType = item.eventType;
            marker.label = item.title;
            marker.subtype = item.location;
            marker.meetingId = item.meetingId.value_or(QString());
            split.markers.push_back(std::move(marker));
        } else {
            split.timelineItems.push_back(item);
        }
    }
    return split;
}

QSet<QString> lingerEligibleIds(const TaskGroups& filtered) {
    QSet<QString> ids;
    for (const auto* group : {&filtered.overdue, &filtered.waiting, &filtered.backlog})
        for (const TodayTask& task : *group)
            ids.insert(task.id);
    return ids;
}

std::optional<TodayTask> idleSuggestion(const TaskGroups& filtered) {
    for (const auto* group : {&filtered.today, &filtered.review, &filtered.overdue, &filtered.backlog})
        for (const TodayTask& task : *group)
            if (!task.done) return task;
    return std::nullopt;
}

int doneCount(const std::vector<TodayTask>& tasks) {
    return int(std::count_if(tasks.begin(), tasks.end(), [](const TodayTask& t) { return t.done; }));
}

bool timedMeetingInProgress(const std::vector<ScheduleItem>& timelineItems, const QDateTime& now) {
    return std::any_of(timelineItems.begin(), timelineItems.end(), [&](const ScheduleItem& item) {
        return isTimedMeeting(item) && item.start <= now && now < item.end;
    });
}

bool idlePromptShown(const IdlePromptInputs& inputs, const std::vector<ScheduleItem>& timelineItems,
                     const QDateTime& now) {
    if (inputs.timerRunning || !inputs.hasSuggestion) return false;
    if (timedMeetingInProgress(timelineItems, now)) return false;
    if (inputs.dismissedDay && localDate(*inputs.dismissedDay) == localDate(now)) return false;
    return !(inputs.snoozedUntil && *inputs.snoozedUntil > now);
}

std::optional<QDateTime> nextIdleRefresh(const std::vector<ScheduleItem>& timelineItems,
                                         const std::optional<QDateTime>& snoozedUntil, const QDateTime& now) {
    std::optional<QDateTime> next;
    const auto consider = [&](const QDateTime& at) {
        if (at > now && (!next || at < *next)) next = at;
    };
    if (snoozedUntil) consider(*snoozedUntil);
    for (const ScheduleItem& item : timelineItems) {
        if (!isTimedMeeting(item)) continue;
        if (item.start > now)
            consider(item.start);
        else if (now < item.end)
            consider(item.end);
    }
    return next;
}

BusinessHours businessHoursOf(const Setting* settings) {
    if (!settings) return {};
    return {int(settings->businessDayStartHour), int(settings->businessDayEndHour)};
}

int forgottenStopEndHour(const Setting* settings) {
    return settings ? int(settings->businessDayEndHour) : BusinessHours{}.end;
}

WorkSessionControlText workSessionControlText(const std::optional<WorkSessionState>& session) {
    if (!session) {
        return {WorkDayState::none,           QStringLiteral("Start work"),
                QStringLiteral("Start work"), QStringLiteral("Clock in for today"),
                QStringLiteral("Start work"), false};
    }
    const QString start = formatTimeOfDay(localTimeOfDay(session->startedAt));
    const QString elapsed = session->formattedElapsed();
    if (session->isActive()) {
        const QString since = start + QStringLiteral(" · ") + elapsed;
        return {WorkDayState::open,
                QStringLiteral("Stop work"),
                QStringLiteral("Stop work"),
                QStringLiteral("Since ") + since,
                since,
                true};
    }
    const QString span = start + QStringLiteral(" – ") + formatTimeOfDay(localTimeOfDay(*session->endedAt)) +
                         QStringLiteral(" · ") + elapsed;
    return {WorkDayState::ended,
            QStringLiteral("Edit work times"),
            QStringLiteral("Work day complete"),
            span,
            span,
            true};
}

const Provider<TaskGroups> filteredTodayTaskGroupsProvider{
    "filteredTodayTaskGroupsProvider",
    [](Ref& ref) {
        return filterTaskGroups(ref.watch(todayTaskGroupsProvider), ref.watch(scheduleFiltersProvider),
                                ref.watch(currentDayProvider));
    },
    Lifetime::autoDispose};

} // namespace orvel
