#include "app/core/schedule/cal_event.h"

#include "app/core/schedule/cal_date.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/time/local_day.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

double hourOf(const QDateTime& time) {
    const QTime t = localTimeOfDay(time);
    return t.hour() + t.minute() / 60.0;
}

QColor projectColor(const std::optional<Project>& project, const QColor& fallback) {
    return project ? hexColor(project->color.value_or(QString()), fallback) : fallback;
}

bool isDayMarkerType(MeetingEventType type) {
    return type == MeetingEventType::workingLocation || type == MeetingEventType::outOfOffice;
}

bool overlapsDay(const CalEvent& event, const QDateTime& day) {
    const QDateTime dayStart = localDayOf(day);
    const QDateTime dayEnd = CalDate::addDays(dayStart, 1);
    return event.start < dayEnd && event.end > dayStart;
}

} // namespace

double CalEvent::startHour() const {
    return hourOf(start);
}

double CalEvent::endHour() const {
    return hourOf(end);
}

CalEvent meetingRowToCalEvent(const MergedMeeting& merged,
                              const OccurrenceAttendanceMap& occurrenceAttendance) {
    const Meeting& m = merged.row.meeting;
    const auto& project = merged.row.project;
    CalEvent event;
    event.id = m.id;
    event.title = m.title;
    event.start = m.startTime.toLocalTime();
    event.end = m.endTime.toLocalTime();
    event.color = projectColor(project, QColor::fromRgba(calEventFallbackColor));
    event.isAllDay = m.isAllDay;
    event.isMeeting = true;
    event.eventType = m.eventType;
    event.isRecurring = m.recurrence.has_value() && !m.recurrence->isEmpty();
    event.responseStatus = m.responseStatus;
    event.optionalAttendanceDefault = merged.row.optionalAttendanceDefault;
    event.attendance = attendanceTargetFor(m, occurrenceAttendance);
    event.location = m.location;
    event.projectId = project ? std::optional(project->id) : std::nullopt;
    event.spaceId = project ? project->spaceId : std::nullopt;
    event.calendarCount = std::max<int>(1, int(merged.copies.size()));
    for (const auto& copy : merged.copies)
        if (copy.calendarSubscriptionId && !copy.calendarSubscriptionId->isEmpty())
            event.calendarIds.insert(*copy.calendarSubscriptionId);
    return event;
}

CalEvent timeEntryToCalEvent(const TimeEntryWithTaskAndProject& row, const QDateTime& now) {
    CalEvent event;
    event.id = row.entry.id;
    if (row.task)
        event.title = row.task->title;
    else if (row.project)
        event.title = row.project->name;
    else
        event.title = QStringLiteral("Tracked work");
    event.start = row.entry.startedAt.toLocalTime();
    event.end = (row.entry.endedAt ? *row.entry.endedAt : now).toLocalTime();
    event.color = projectColor(row.project, QColor::fromRgba(calEventFallbackColor));
    event.taskId = row.entry.taskId;
    event.projectId = row.project ? std::optional(row.project->id) : std::nullopt;
    event.spaceId = row.project ? row.project->spaceId : std::nullopt;
    event.notes = row.entry.notes;
    event.isRunning = !row.entry.endedAt.has_value();
    return event;
}

ScheduledTask scheduledTaskFrom(const TaskWithProject& row) {
    const Task& t = row.task;
    ScheduledTask task;
    task.taskId = t.id;
    task.title = t.title;
    task.color = row.project ? hexColor(row.project->color.value_or(QString())) : hexColor(QString());
    task.isDone = t.status == TaskStatus::done;
    task.projectId = row.project ? std::optional(row.project->id) : std::nullopt;
    task.spaceId = row.project ? row.project->spaceId : std::nullopt;
    task.scheduledDate = t.scheduledDate;
    task.dueDate = t.dueDate;
    return task;
}

std::vector<CalEvent> timedEventsOn(const std::vector<CalEvent>& events, const QDateTime& day) {
    std::vector<CalEvent> result;
    for (const auto& e : events)
        if (!e.isAllDay && !isDayMarkerType(e.eventType) && CalDate::isSameDay(e.start, day))
            result.push_back(e);
    return result;
}

std::vector<CalEvent> allDayEventsOn(const std::vector<CalEvent>& events, const QDateTime& day) {
    std::vector<CalEvent> result;
    for (const auto& e : events)
        if (e.isAllDay && !isDayMarkerType(e.eventType) && overlapsDay(e, day)) result.push_back(e);
    return result;
}

std::vector<DayMarker> dayMarkersOn(const std::vector<CalEvent>& events, const QDateTime& day) {
    std::vector<DayMarker> markers;
    std::optional<size_t> locationIndex;
    bool locationIsRecurring = false;
    for (const auto& e : events) {
        if (!isDayMarkerType(e.eventType) || !overlapsDay(e, day)) continue;
        DayMarker marker;
        marker.eventType = e.eventType;
        marker.label = e.title;
        marker.subtype = e.location;
        marker.meetingId = e.id;
        if (e.eventType == MeetingEventType::outOfOffice) {
            markers.push_back(std::move(marker));
        } else if (!locationIndex) {
            locationIndex = markers.size();
            locationIsRecurring = e.isRecurring;
            markers.push_back(std::move(marker));
        } else if (locationIsRecurring && !e.isRecurring) {
            markers[*locationIndex] = std::move(marker);
            locationIsRecurring = false;
        }
    }
    return markers;
}

std::vector<DayEvents> eventsByDay(const std::vector<CalEvent>& events, const QDateTime& firstDay,
                                   int count) {
    std::vector<DayEvents> days(size_t(std::max(count, 0)));
    if (days.empty()) return days;
    // Checking every event against every day converts time zones for each pair: a month's grid would
    // make hundreds of thousands of conversions. Each day here spans from its local midnight to the
    // next one's, as overlapsDay reads it.
    const QDate first = localDate(firstDay);
    std::vector<qint64> midnights;
    midnights.reserve(days.size() + 1);
    for (int i = 0; i <= count; ++i)
        midnights.push_back(localMidnight(first.addDays(i)).toMSecsSinceEpoch());
    const auto overlapped = [&](const CalEvent& e, const auto& place) {
        const qint64 start = e.start.toMSecsSinceEpoch();
        const qint64 end = e.end.toMSecsSinceEpoch();
        auto day =
            size_t(std::upper_bound(midnights.begin() + 1, midnights.end(), start) - (midnights.begin() + 1));
        for (; day < days.size() && midnights[day] < end; ++day)
            place(day);
    };
    std::vector<std::vector<CalEvent>> markerEvents(days.size());
    for (const auto& e : events) {
        if (isDayMarkerType(e.eventType)) {
            overlapped(e, [&](size_t day) { markerEvents[day].push_back(e); });
        } else if (e.isAllDay) {
            overlapped(e, [&](size_t day) { days[day].allDay.push_back(e); });
        } else if (const qint64 day = first.daysTo(localDate(e.start)); day >= 0 && day < count) {
            days[size_t(day)].timed.push_back(e);
        }
    }
    for (size_t day = 0; day < days.size(); ++day)
        if (!markerEvents[day].empty())
            days[day].markers = dayMarkersOn(markerEvents[day], localMidnight(first.addDays(qint64(day))));
    return days;
}

std::pair<int, int> weekGridHours(int businessStartHour, int businessEndHour,
                                  const std::vector<QDateTime>& days, const std::vector<CalEvent>& events) {
    int first = businessStartHour;
    int last = std::min(businessEndHour + 1, 24);
    for (const auto& day : days) {
        for (const auto& e : timedEventsOn(events, day)) {
            first = std::min(first, localTimeOfDay(e.start).hour());
            const int endHour = CalDate::isSameDay(e.start, e.end) ? int(std::ceil(e.endHour())) : 24;
            last = std::max(last, endHour);
        }
    }
    return {first, last};
}

} // namespace orvel
