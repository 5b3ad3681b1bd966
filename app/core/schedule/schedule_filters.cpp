#include "app/core/schedule/schedule_filters.h"

#include "app/core/time/local_day.h"

namespace orvel {

namespace {

template <typename Set, typename Value> void toggle(Set& set, const Value& value) {
    if (set.contains(value))
        set.erase(set.find(value));
    else
        set.insert(value);
}

bool projectPasses(const ScheduleFilters& f, const std::optional<QString>& projectId) {
    return f.projectIds.isEmpty() || (projectId && f.projectIds.contains(*projectId));
}

bool calendarPasses(const ScheduleFilters& f, const QSet<QString>& calendarIds) {
    if (f.calendarSourceIds.isEmpty()) return true;
    if (calendarIds.isEmpty()) return f.calendarSourceIds.contains(nativeCalendarSource);
    return f.calendarSourceIds.intersects(calendarIds);
}

bool statusPasses(const ScheduleFilters& f, bool isDone) {
    return f.taskStatuses.empty() ||
           f.taskStatuses.contains(isDone ? ScheduleTaskStatus::completed : ScheduleTaskStatus::open);
}

// The rules shared by calendar blocks and Today's schedule entries; `completed` is the status a block on
// a task counts as.
bool entryPasses(const ScheduleFilters& f, bool isMeeting, const std::optional<QString>& taskId,
                 const std::optional<QString>& projectId, const QSet<QString>& calendarIds,
                 const std::optional<CalendarResponseStatus>& responseStatus, bool completed) {
    const auto kind = isMeeting ? ScheduleContentType::events
                      : taskId  ? ScheduleContentType::tasks
                                : ScheduleContentType::nonTaskWork;
    if (!f.contentTypes.contains(kind)) return false;
    if (!projectPasses(f, projectId)) return false;
    if (!calendarPasses(f, calendarIds)) return false;
    if (!isMeeting && taskId && !statusPasses(f, completed)) return false;
    if (isMeeting && !f.includeDeclined && responseStatus == CalendarResponseStatus::declined) return false;
    return true;
}

} // namespace

bool ScheduleFilters::hasFilters() const {
    return contentTypes.size() < 3 || !projectIds.isEmpty() || !calendarSourceIds.isEmpty() ||
           !dateRelations.empty() || !taskStatuses.empty() || includeDeclined;
}

bool ScheduleFilters::matchesCalEvent(const CalEvent& event) const {
    return entryPasses(*this, event.isMeeting, event.taskId, event.projectId, event.calendarIds,
                       event.responseStatus, false);
}

bool ScheduleFilters::matchesScheduleItem(const ScheduleEntryView& item) const {
    return entryPasses(*this, item.isMeeting, item.taskId, item.projectId, item.calendarIds,
                       item.responseStatus, item.isTaskCompleted);
}

bool ScheduleFilters::matchesScheduledTask(const ScheduledTask& task, const QDateTime& today) const {
    return matchesTodayTask({task.taskId, task.projectId, task.isDone, task.dueDate, task.scheduledDate},
                            today);
}

bool ScheduleFilters::matchesTodayTask(const ScheduleTaskView& task, const QDateTime& today) const {
    if (!contentTypes.contains(ScheduleContentType::tasks)) return false;
    if (!projectPasses(*this, task.projectId)) return false;
    if (!statusPasses(*this, task.isDone)) return false;
    if (dateRelations.empty()) return true;
    const QDate todayDate = localDate(today);
    const auto due = task.dueDate ? std::optional(localDate(*task.dueDate)) : std::nullopt;
    return (dateRelations.contains(ScheduleDateRelation::scheduled) && task.scheduledDate) ||
           (dateRelations.contains(ScheduleDateRelation::due) && due && *due >= todayDate) ||
           (dateRelations.contains(ScheduleDateRelation::overdue) && due && *due < todayDate);
}

ScheduleFilters ScheduleFiltersController::replace(ScheduleFilters next) {
    setState(next);
    return next;
}

ScheduleFilters ScheduleFiltersController::clear() {
    return replace({});
}

ScheduleFilters ScheduleFiltersController::setIncludeDeclined(bool include) {
    auto next = state();
    next.includeDeclined = include;
    return replace(std::move(next));
}

ScheduleFilters ScheduleFiltersController::toggleContentType(ScheduleContentType type) {
    auto next = state();
    toggle(next.contentTypes, type);
    return replace(std::move(next));
}

ScheduleFilters ScheduleFiltersController::toggleTaskStatus(ScheduleTaskStatus status) {
    auto next = state();
    toggle(next.taskStatuses, status);
    return replace(std::move(next));
}

ScheduleFilters ScheduleFiltersController::toggleDateRelation(ScheduleDateRelation relation) {
    auto next = state();
    toggle(next.dateRelations, relation);
    return replace(std::move(next));
}

ScheduleFilters ScheduleFiltersController::toggleCalendarSource(const QString& sourceId) {
    auto next = state();
    toggle(next.calendarSourceIds, sourceId);
    return replace(std::move(next));
}

ScheduleFilters ScheduleFiltersController::toggleProject(const QString& projectId) {
    auto next = state();
    toggle(next.projectIds, projectId);
    return replace(std::move(next));
}

ScheduleFilters ScheduleFiltersController::toggleProjectGroup(const QSet<QString>& projectIds) {
    if (projectIds.isEmpty()) return state();
    auto next = state();
    if (next.projectIds.contains(projectIds))
        next.projectIds.subtract(projectIds);
    else
        next.projectIds.unite(projectIds);
    return replace(std::move(next));
}

} // namespace orvel
