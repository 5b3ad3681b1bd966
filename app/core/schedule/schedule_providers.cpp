#include "app/core/schedule/schedule_providers.h"

#include "app/core/database/daos/work_sessions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/meetings/recurrence_expander.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/core/time/local_days.h"

#include <QHash>
#include <algorithm>

namespace orvel {

namespace {

constexpr auto autoDispose = Lifetime::autoDispose;

bool isOpen(TaskStatus status) {
    return status == TaskStatus::todo || status == TaskStatus::inProgress;
}

// A live list's current value, or an empty one while it loads or after it failed, without copying it: the
// reference is good for the rest of the build that watched it.
template <typename T> const T& loadedOrEmpty(const AsyncValue<T>& value) {
    static const T empty;
    const T* loaded = value.valueOrNull();
    return loaded ? *loaded : empty;
}

} // namespace

std::pair<int, int> businessHours(Ref& ref) {
    const auto& settings = ref.watch(settingsProvider);
    if (const Setting* row = settings.valueOrNull(); row && !settings.hasError())
        return {int(row->businessDayStartHour), int(row->businessDayEndHour)};
    return {8, 17};
}

const StreamProviderFamily<std::vector<TaskWithProject>, DateRange> rangeTaskRowsProvider{
    "rangeTaskRowsProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(tasksDaoProvider)->watchInRangeWithProject(range.start, range.end);
    },
    autoDispose};

const StreamProvider<std::vector<TaskWithProject>> backlogTaskRowsProvider{
    "backlogTaskRowsProvider",
    [](Ref& ref) {
        return ref.watch(tasksDaoProvider)->watchBacklogWithProject(ref.watch(currentDayProvider));
    },
    autoDispose};

const StreamProviderFamily<std::vector<TimeEntryWithTaskAndProject>, DateRange> rangeTimeEntryRowsProvider{
    "rangeTimeEntryRowsProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(timeEntriesDaoProvider)->watchInRangeWithTaskAndProject(range.start, range.end);
    },
    autoDispose};

const StreamProviderFamily<std::vector<MeetingWithProject>, DateRange> rangeMeetingRowsProvider{
    "rangeMeetingRowsProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(meetingsDaoProvider)->watchInRangeWithProject(range.start, range.end);
    },
    autoDispose};

const StreamProviderFamily<std::vector<TaskWorkInterval>, DateRange> rangeWorkedTaskRowsProvider{
    "rangeWorkedTaskRowsProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(tasksDaoProvider)->watchWorkedOnInRange(range.start, range.end);
    },
    autoDispose};

const StreamProviderFamily<std::vector<WorkSession>, DateRange> rangeWorkSessionRowsProvider{
    "rangeWorkSessionRowsProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(workSessionsDaoProvider)->watchInRange(range.start, range.end);
    },
    autoDispose};

const StreamProviderFamily<std::vector<Task>, QDateTime> openTasksDueBeforeProvider{
    "openTasksDueBeforeProvider",
    [](Ref& ref, const QDateTime& before) { return ref.watch(tasksDaoProvider)->watchOpenDueBefore(before); },
    autoDispose};

const StreamProviderFamily<TaskWorkSummaries, DateRange> rangeTaskWorkSummariesProvider{
    "rangeTaskWorkSummariesProvider",
    [](Ref& ref, const DateRange& range) -> Stream<TaskWorkSummaries> {
        // Until both lists of capacity tasks have loaded their ids are only part of the set: a read for
        // them would be thrown away as soon as the rest arrive.
        const auto hasLoaded = [](const auto& value) { return value.hasValue(); };
        const bool scheduledLoaded = ref.watch(rangeTaskRowsProvider(range).select(hasLoaded));
        const bool dueLoaded = ref.watch(openTasksDueBeforeProvider(range.end).select(hasLoaded));
        if (!scheduledLoaded || !dueLoaded)
            return Stream<TaskWorkSummaries>([](auto) -> std::function<void()> { return {}; });
        const QStringList ids =
            ref.watch(rangeCapacityTasksProvider(range).select([](const std::vector<Task>& tasks) {
                QStringList ids;
                ids.reserve(qsizetype(tasks.size()));
                for (const auto& t : tasks)
                    ids << t.id;
                return ids;
            }));
        return ref.watch(timeEntriesDaoProvider)->watchWorkSummaryForTasks(ids);
    },
    autoDispose};

namespace {
// The range's occurrences of every series, expanded once: the standalone meetings arrive later and would
// otherwise expand every series again.
const ProviderFamily<std::vector<MeetingWithProject>, DateRange> rangeOccurrencesProvider{
    "rangeOccurrencesProvider",
    [](Ref& ref, const DateRange& range) {
        const auto& masters = loadedOrEmpty(ref.watch(recurringMastersProvider));
        const auto& exceptions = loadedOrEmpty(ref.watch(recurringExceptionsProvider));
        return expandRecurringOccurrences(masters, exceptions, {range.start, range.end});
    },
    autoDispose};

// The range's meeting events, and the stored instants of those that take up capacity: the events hold
// local times, and turning thousands of them back into instants at every capacity build would look up
// the time zone for each.
struct RangeMeetings {
    std::vector<CalEvent> events;
    std::vector<InstantSpan> capacitySpans;
    bool operator==(const RangeMeetings&) const = default;
};

const ProviderFamily<RangeMeetings, DateRange> rangeMeetingsProvider{
    "rangeMeetingsProvider",
    [](Ref& ref, const DateRange& range) {
        const auto& standalone = loadedOrEmpty(ref.watch(rangeMeetingRowsProvider(range)));
        const auto& occurrences = ref.watch(rangeOccurrencesProvider(range));
        std::vector<const MeetingWithProject*> rows;
        rows.reserve(standalone.size() + occurrences.size());
        for (const auto& row : standalone)
            rows.push_back(&row);
        for (const auto& row : occurrences)
            rows.push_back(&row);
        const std::vector<MergedMeeting> merged = dedupeMeetings(rows);

        // In order of the stored instants: the events' local times would convert time zones again for
        // every comparison.
        std::vector<std::pair<qint64, size_t>> order;
        order.reserve(merged.size());
        for (size_t i = 0; i < merged.size(); ++i)
            order.emplace_back(merged[i].row.meeting.startTime.toMSecsSinceEpoch(), i);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto& attendance = ref.watch(occurrenceAttendanceProvider);
        RangeMeetings meetings;
        meetings.events.reserve(merged.size());
        for (const auto& [start, i] : order) {
            meetings.events.push_back(meetingRowToCalEvent(merged[i], attendance));
            if (meetingConsumesCapacity(meetings.events.back()))
                meetings.capacitySpans.push_back({start, merged[i].row.meeting.endTime.toMSecsSinceEpoch()});
        }
        return meetings;
    },
    autoDispose};
} // namespace

const ProviderFamily<std::vector<CalEvent>, DateRange> rangeEventsProvider{
    "rangeEventsProvider",
    [](Ref& ref, const DateRange& range) { return ref.watch(rangeMeetingsProvider(range)).events; },
    autoDispose};

const ProviderFamily<std::vector<CalEvent>, DateRange> rangeTimeEntryEventsProvider{
    "rangeTimeEntryEventsProvider",
    [](Ref& ref, const DateRange& range) {
        const QDateTime now = clockNow();
        const auto& rows = loadedOrEmpty(ref.watch(rangeTimeEntryRowsProvider(range)));
        // In order of the stored instants, as for meetings: comparing local times converts each time.
        std::vector<std::pair<qint64, size_t>> order;
        order.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            order.emplace_back(rows[i].entry.startedAt.toMSecsSinceEpoch(), i);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<CalEvent> events;
        events.reserve(rows.size());
        for (const auto& [start, i] : order)
            events.push_back(timeEntryToCalEvent(rows[i], now));
        return events;
    },
    autoDispose};

// The capacities need no more of the month's thousands of entries than when they ran.
const StreamProviderFamily<std::vector<TrackedSpan>, DateRange> rangeTrackedSpanRowsProvider{
    "rangeTrackedSpanRowsProvider",
    [](Ref& ref, const DateRange& range) {
        return ref.watch(timeEntriesDaoProvider)->watchSpansInRange(range.start, range.end);
    },
    autoDispose};

namespace {
// The instants of the range's tracked blocks, as their calendar blocks show them (a running one up to
// when the list was read), taken from the stored values: converting the blocks' local times back would
// cost a time-zone lookup for each of thousands.
const ProviderFamily<std::vector<InstantSpan>, DateRange> rangeLoggedSpansProvider{
    "rangeLoggedSpansProvider",
    [](Ref& ref, const DateRange& range) {
        const qint64 now = clockNow().toMSecsSinceEpoch();
        const auto& rows = loadedOrEmpty(ref.watch(rangeTrackedSpanRowsProvider(range)));
        std::vector<InstantSpan> spans;
        spans.reserve(rows.size());
        for (const auto& row : rows)
            spans.push_back({row.startSeconds * 1000, row.endSeconds ? *row.endSeconds * 1000 : now});
        return spans;
    },
    autoDispose};
} // namespace

const ProviderFamily<QMap<QDateTime, WorkSession>, DateRange> workSessionsByDayProvider{
    "workSessionsByDayProvider",
    [](Ref& ref, const DateRange& range) {
        QMap<QDateTime, WorkSession> byDay;
        for (const auto& session : loadedOrEmpty(ref.watch(rangeWorkSessionRowsProvider(range)))) {
            const QDateTime day = localDayOf(session.date);
            const auto kept = byDay.constFind(day);
            if (kept == byDay.cend() || session.startedAt > kept->startedAt) byDay.insert(day, session);
        }
        return byDay;
    },
    autoDispose};

const ProviderFamily<QMap<QDateTime, std::vector<ScheduledTask>>, DateRange> scheduledTasksByDayProvider{
    "scheduledTasksByDayProvider",
    [](Ref& ref, const DateRange& range) {
        const auto& scheduled = loadedOrEmpty(ref.watch(rangeTaskRowsProvider(range)));
        const auto& worked = loadedOrEmpty(ref.watch(rangeWorkedTaskRowsProvider(range)));
        const QDateTime tomorrow = CalDate::addDays(ref.watch(currentDayProvider), 1);

        // Rows are placed by day index: keyed by local date-times, every hash and comparison would
        // convert time zones again.
        const LocalDays days(range.start, range.end);
        std::vector<std::vector<const TaskWithProject*>> placed(size_t(days.size()));
        std::vector<QSet<QString>> seen(size_t(days.size()));
        const auto place = [&](qsizetype day, const TaskWithProject& row) {
            if (day < 0) return;
            auto& ids = seen[size_t(day)];
            if (ids.contains(row.task.id)) return;
            ids.insert(row.task.id);
            placed[size_t(day)].push_back(&row);
        };
        // The range's reads hold only rows scheduled inside it.
        for (const auto& row : scheduled)
            if (row.task.scheduledDate) place(days.indexOf(*row.task.scheduledDate), row);
        const qint64 tomorrowMs = tomorrow.toMSecsSinceEpoch();
        for (const auto& interval : worked) {
            const qint64 startMs = interval.start.toMSecsSinceEpoch();
            const qint64 endMs = interval.end ? interval.end->toMSecsSinceEpoch() : tomorrowMs;
            qsizetype day = days.size() > 0 && startMs < days.firstInstant(0) ? 0 : days.indexOf(startMs);
            if (day < 0) continue;
            for (; day < days.size() && days.dayMSecs(day) < endMs; ++day)
                place(day, interval.taskWithProject);
        }

        QMap<QDateTime, std::vector<ScheduledTask>> byDay;
        for (qsizetype day = 0; day < days.size(); ++day) {
            auto& rows = placed[size_t(day)];
            if (rows.empty()) continue;
            std::stable_sort(rows.begin(), rows.end(),
                             [](const TaskWithProject* a, const TaskWithProject* b) {
                                 const auto& x = a->task.sortOrder;
                                 const auto& y = b->task.sortOrder;
                                 if (x.has_value() != y.has_value()) return x.has_value();
                                 if (x && *x != *y) return *x < *y;
                                 return a->task.title < b->task.title;
                             });
            std::vector<ScheduledTask> tasks;
            tasks.reserve(rows.size());
            for (const auto* row : rows)
                tasks.push_back(scheduledTaskFrom(*row));
            // In order, so each insert lands at the end.
            byDay.insert(byDay.cend(), days.day(day), std::move(tasks));
        }
        return byDay;
    },
    autoDispose};

const ProviderFamily<std::vector<Task>, DateRange> rangeCapacityTasksProvider{
    "rangeCapacityTasksProvider",
    [](Ref& ref, const DateRange& range) {
        std::vector<Task> tasks;
        QHash<QString, size_t> position;
        const auto add = [&](const Task& task) {
            if (const auto found = position.constFind(task.id); found != position.cend()) {
                tasks[*found] = task;
                return;
            }
            position.insert(task.id, tasks.size());
            tasks.push_back(task);
        };
        for (const auto& row : loadedOrEmpty(ref.watch(rangeTaskRowsProvider(range))))
            if (isOpen(row.task.status)) add(row.task);
        for (const auto& task : loadedOrEmpty(ref.watch(openTasksDueBeforeProvider(range.end))))
            add(task);
        return tasks;
    },
    autoDispose};

const ProviderFamily<QMap<QDateTime, DayCapacity>, DateRange> dayCapacitiesProvider{
    "dayCapacitiesProvider",
    [](Ref& ref, const DateRange& range) {
        const auto [startHour, endHour] = businessHours(ref);
        const QDateTime now = ref.watch(currentMinuteProvider);
        const QDateTime today = ref.watch(currentDayProvider);

        const auto& meetings = ref.watch(rangeMeetingsProvider(range)).capacitySpans;
        const auto& logged = ref.watch(rangeLoggedSpansProvider(range));

        const auto& summaries = loadedOrEmpty(ref.watch(rangeTaskWorkSummariesProvider(range)));
        // capacityDayFor, with the days worked out once: a task scheduled from today on weighs on its
        // scheduled day; else one due before today weighs on today, and one due later on its due day.
        const LocalDays days(range.start, range.end);
        const qint64 todayStart = firstInstantOfDate(localDate(today));
        const auto capacityDay = [&](const Task& task) -> qsizetype {
            if (task.scheduledDate) {
                const qint64 scheduled = task.scheduledDate->toMSecsSinceEpoch();
                if (scheduled >= todayStart) return days.indexOf(scheduled);
            }
            if (task.dueDate) return days.indexOf(std::max(task.dueDate->toMSecsSinceEpoch(), todayStart));
            return -1;
        };
        std::vector<std::vector<CapacityTask>> tasksByDay(size_t(days.size()));
        for (const auto& task : ref.watch(rangeCapacityTasksProvider(range))) {
            const qsizetype day = capacityDay(task);
            if (day < 0) continue;
            const auto summary = summaries.constFind(task.id);
            const int worked = summary == summaries.cend() ? 0 : int(summary->trackedSeconds / 60);
            tasksByDay[size_t(day)].push_back(
                {task.estimatedDuration ? std::optional(int(*task.estimatedDuration)) : std::nullopt,
                 worked});
        }

        QMap<QDateTime, DayCapacity> capacities;
        for (qsizetype day = 0; day < days.size(); ++day)
            capacities.insert(capacities.cend(), days.day(day),
                              buildDayCapacityFromInstants(startHour, endHour, days.day(day), logged,
                                                           meetings, now, tasksByDay[size_t(day)]));
        return capacities;
    },
    autoDispose};

const Provider<DayCapacity> todayCapacityProvider{
    "todayCapacityProvider",
    [](Ref& ref) {
        const QDateTime today = ref.watch(currentDayProvider);
        return ref.watch(dayCapacitiesProvider(DateRange::day(today))).value(today);
    },
    autoDispose};

const Provider<DayLoad> todayDayLoadProvider{
    "todayDayLoadProvider",
    [](Ref& ref) {
        const QDateTime today = ref.watch(currentDayProvider);
        const DateRange range = DateRange::day(today);
        const auto [startHour, endHour] = businessHours(ref);
        std::vector<TimeWindow> meetings;
        for (const auto& e : timedEventsOn(ref.watch(rangeEventsProvider(range)), today))
            if (e.isMeeting) meetings.push_back({e.start, e.end});
        std::vector<std::optional<int>> estimates;
        for (const auto& row : loadedOrEmpty(ref.watch(rangeTaskRowsProvider(range))))
            if (isOpen(row.task.status))
                estimates.push_back(row.task.estimatedDuration
                                        ? std::optional(int(*row.task.estimatedDuration))
                                        : std::nullopt);
        return buildDayLoad(startHour, endHour, today, meetings, clockNow(), estimates);
    },
    autoDispose};

bool BacklogOverlayOpen::toggle() {
    const bool open = !state();
    setState(open);
    return open;
}

const NotifierProvider<BacklogOverlayOpen> backlogOverlayOpenProvider{"backlogOverlayOpenProvider"};

} // namespace orvel
