#pragma once

#include "app/core/database/converters.h"
#include "app/core/schedule/cal_event.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>
#include <set>

// One filter state narrows the week grid, the month grid and the Today view alike. It lives in memory
// only: every launch starts from the defaults.

namespace orvel {

enum class ScheduleContentType { events, tasks, nonTaskWork };
enum class ScheduleDateRelation { scheduled, due, overdue };
enum class ScheduleTaskStatus { open, completed };

// Calendar filter value for what belongs to no calendar: meetings made in the app and tracked work.
inline const QString nativeCalendarSource = QStringLiteral("native");

// A schedule entry of the Today view as the filters read it.
struct ScheduleEntryView {
    bool isMeeting = false;
    std::optional<QString> taskId;
    std::optional<QString> projectId;
    QSet<QString> calendarIds;
    std::optional<CalendarResponseStatus> responseStatus;
    bool isTaskCompleted = false;
};

// A task (of the Today view or the schedule grids) as the filters read it.
struct ScheduleTaskView {
    QString taskId;
    std::optional<QString> projectId;
    bool isDone = false;
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> scheduledDate;
};

struct ScheduleFilters {
    std::set<ScheduleContentType> contentTypes{ScheduleContentType::events, ScheduleContentType::tasks,
                                               ScheduleContentType::nonTaskWork};
    QSet<QString> projectIds;
    QSet<QString> calendarSourceIds;
    std::set<ScheduleDateRelation> dateRelations;
    std::set<ScheduleTaskStatus> taskStatuses;
    bool includeDeclined = false;

    // Anything differs from the defaults.
    bool hasFilters() const;

    bool matchesCalEvent(const CalEvent& event) const;
    bool matchesScheduleItem(const ScheduleEntryView& item) const;
    bool matchesScheduledTask(const ScheduledTask& task, const QDateTime& today) const;
    bool matchesTodayTask(const ScheduleTaskView& task, const QDateTime& today) const;

    bool operator==(const ScheduleFilters&) const = default;
};

// The app's one filter state; every change replaces it with a new value.
class ScheduleFiltersController : public Notifier<ScheduleFilters> {
public:
    ScheduleFilters build() override { return {}; }

    ScheduleFilters clear();
    ScheduleFilters setIncludeDeclined(bool include);
    ScheduleFilters toggleContentType(ScheduleContentType type);
    ScheduleFilters toggleTaskStatus(ScheduleTaskStatus status);
    ScheduleFilters toggleDateRelation(ScheduleDateRelation relation);
    // A calendar subscription id, or nativeCalendarSource.
    ScheduleFilters toggleCalendarSource(const QString& sourceId);
    ScheduleFilters toggleProject(const QString& projectId);
    // A space's projects: all selected already removes them all, otherwise selects them all.
    ScheduleFilters toggleProjectGroup(const QSet<QString>& projectIds);

private:
    ScheduleFilters replace(ScheduleFilters next);
};

inline const NotifierProvider<ScheduleFiltersController> scheduleFiltersProvider{"scheduleFiltersProvider"};

} // namespace orvel
