#include "app/features/tasks/week_view_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/meeting_editor.h"
#include "app/core/router/router.h"
#include "app/core/router/week_routes.h"
#include "app/core/schedule/capacity_bar.h"
#include "app/core/schedule/fit_check.h"
#include "app/core/schedule/overlap_layout.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/state/clock.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/work_day_editing.h"
#include "app/shared/widgets/meetings/decline_offer.h"
#include "app/shared/widgets/meetings/meeting_attendance_menu.h"
#include "app/shared/widgets/meetings/working_location_menu.h"
#include "app/shared/widgets/tasks/task_drag.h"

#include <QLocale>
#include <QVariantMap>
#include <algorithm>

namespace orvel {

namespace {

constexpr double blockGap = 3;
constexpr double minimumBlockHeight = 22;
constexpr int failureMs = 4000;

const char* const weekdayNames[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

QString monthDay(const QDate& date) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMM d"));
}

QVariant optionalVariant(const std::optional<QDateTime>& value) {
    return value ? QVariant(*value) : QVariant();
}

QString responseStatusName(const std::optional<CalendarResponseStatus>& status) {
    return status ? enumName(*status) : QString();
}

QCoro::Task<void> openTask(std::shared_ptr<RootNavigator> navigator, std::shared_ptr<TasksDao> tasks,
                           QString id) {
    co_await showEditTaskDialogById(std::move(navigator), std::move(tasks), std::move(id));
}

QCoro::Task<void> logTime(std::shared_ptr<RootNavigator> navigator, QDateTime start, QDateTime end,
                          std::vector<BusyRange> busy) {
    co_await showLogTimeDialog(std::move(navigator), start, end, std::move(busy));
}

QCoro::Task<void> editProjectTime(std::shared_ptr<RootNavigator> navigator, CalEvent entry,
                                  std::vector<BusyRange> busy) {
    co_await showEditProjectTimeDialog(std::move(navigator), entry.id, entry.start, entry.end,
                                       std::move(busy), entry.projectId, entry.notes);
}

} // namespace

QString weekRangeLabel(const QDateTime& weekStart) {
    const QDate first = localDate(weekStart);
    const QDate last = first.addDays(6);
    const QString end = first.month() == last.month() ? QString::number(last.day()) : monthDay(last);
    return QStringLiteral("%1 – %2, %3").arg(monthDay(first), end).arg(first.year());
}

QDateTime sameWeekdayIn(const QDateTime& newWeekStart, const QDateTime& selected) {
    // dayOfWeek is 1 (Monday) to 7 (Sunday); the week starts on Sunday.
    return CalDate::addDays(newWeekStart, localDate(selected).dayOfWeek() % 7);
}

std::vector<WeekBlockGeometry> weekBlockGeometry(const std::vector<CalEvent>& blocks, int firstHour,
                                                 double columnWidth) {
    const auto laneSlots = layoutOverlaps(
        blocks, [](const CalEvent& e) { return e.start; }, [](const CalEvent& e) { return e.end; });
    std::vector<double> starts;
    starts.reserve(blocks.size());
    for (const CalEvent& block : blocks)
        starts.push_back(block.startHour());

    std::vector<WeekBlockGeometry> geometry;
    geometry.reserve(blocks.size());
    for (int i = 0; i < int(blocks.size()); ++i) {
        const CalEvent& block = blocks[i];
        const double endHour = CalDate::isSameDay(block.start, block.end) ? block.endHour() : 24;
        double height = std::max((endHour - starts[i]) * weekHourHeight - blockGap, minimumBlockHeight);
        if (const auto next = nextLaneStart(i, laneSlots, starts))
            height = std::min(height, (*next - starts[i]) * weekHourHeight - blockGap);
        // A neighbour starting within a minute and a half would leave a negative room.
        height = std::max(height, 0.0);
        const double laneWidth = (columnWidth - 6) / laneSlots[i].laneCount;
        geometry.push_back({(starts[i] - firstHour) * weekHourHeight, height,
                            laneSlots[i].lane * laneWidth + 3,
                            laneSlots[i].laneCount > 1 ? laneWidth - 2 : laneWidth});
    }
    return geometry;
}

std::vector<BusyRange> dayBusyRanges(const std::vector<CalEvent>& meetings,
                                     const std::vector<CalEvent>& tracked, const QDateTime& day,
                                     const std::optional<QString>& excludedId) {
    std::vector<BusyRange> busy;
    for (const auto* list : {&meetings, &tracked})
        for (const CalEvent& event : *list)
            if (!event.isAllDay && CalDate::isSameDay(event.start, day) && event.id != excludedId)
                busy.push_back({event.start, event.end});
    return busy;
}

std::optional<double> weekNowLineY(const std::vector<QDateTime>& days, const QDateTime& now, int firstHour,
                                   int lastHour) {
    if (std::none_of(days.begin(), days.end(),
                     [&](const QDateTime& day) { return CalDate::isSameDay(day, now); }))
        return std::nullopt;
    const QTime time = localTimeOfDay(now);
    const double hour = time.hour() + time.minute() / 60.0;
    if (hour < firstHour || hour > lastHour) return std::nullopt;
    return (hour - firstHour) * weekHourHeight;
}

WeekViewModel::WeekViewModel(QObject* parent) : SnackBarViewModel(parent) {}

WeekViewModel::~WeekViewModel() = default;

void WeekViewModel::componentComplete() {
    QMetaObject::invokeMethod(
        this, [this] { ViewModel::componentComplete(); }, Qt::QueuedConnection);
}

QString WeekViewModel::title() const {
    if (!weekStart_.isValid()) return {};
    return relativeWeekLabel(weekStart_, CalDate::startOfWeek(today_));
}

QString WeekViewModel::subtitle() const {
    return weekStart_.isValid() ? weekRangeLabel(weekStart_) : QString();
}

QStringList WeekViewModel::hourLabels() const {
    QStringList labels;
    for (int hour = firstHour_; hour < lastHour_; ++hour)
        labels.push_back(formatHour(hour));
    return labels;
}

bool WeekViewModel::showEmptyNotice() const {
    return filters_.hasFilters() && meetings_.empty() && tracked_.empty() &&
           std::all_of(tasks_.begin(), tasks_.end(), [](const auto& list) { return list.empty(); });
}

void WeekViewModel::setColumnWidth(double width) {
    if (qFuzzyCompare(width + 1, columnWidth_ + 1)) return;
    columnWidth_ = width;
    // The width arrives while the view lays itself out; rebuilding then would replace the delegates the
    // layout is placing, so the blocks move on the next turn.
    if (relayoutQueued_) return;
    relayoutQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            relayoutQueued_ = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

std::vector<QDateTime> WeekViewModel::dayDates() const {
    std::vector<QDateTime> days;
    if (!weekStart_.isValid()) return days;
    for (int i = 0; i < 7; ++i)
        days.push_back(CalDate::addDays(weekStart_, i));
    return days;
}

std::vector<CalEvent> WeekViewModel::blocksOn(const QDateTime& day) const {
    auto blocks = timedEventsOn(meetings_, day);
    const auto work = timedEventsOn(tracked_, day);
    blocks.insert(blocks.end(), work.begin(), work.end());
    return blocks;
}

void WeekViewModel::bind(ProviderContainer&) {
    watch(currentDayProvider, [this](const QDateTime& today) {
        today_ = today;
        // The week is chosen once, from the day the view opened on.
        if (!hasToday_) {
            hasToday_ = true;
            showWeek(CalDate::startOfWeek(today), today);
        } else {
            rebuild();
        }
    });
    watch(settingsProvider, [this](const AsyncValue<Setting>& settings) {
        const Setting* row = settings.valueOrNull();
        businessHours_ = row && !settings.hasError()
                             ? std::pair(int(row->businessDayStartHour), int(row->businessDayEndHour))
                             : std::pair(8, 17);
        rebuild();
    });
    watch(scheduleFiltersProvider, [this](const ScheduleFilters& filters) {
        filters_ = filters;
        rebuild();
    });
}

void WeekViewModel::showWeek(const QDateTime& weekStart, const QDateTime& selected) {
    const bool moved = weekStart != weekStart_;
    weekStart_ = weekStart;
    selected_ = selected;
    if (moved) watchWeek();
    emit weekChanged();
    rebuild();
}

void WeekViewModel::watchWeek() {
    if (!isAttached()) return;
    const DateRange range = DateRange::week(weekStart_);
    std::vector<Subscription> next;
    rebuilding_ = true;
    const ListenOptions now{.fireImmediately = true};
    next.push_back(container().listen(
        rangeEventsProvider(range),
        [this](const std::vector<CalEvent>& v) {
            allMeetings_ = v;
            rebuild();
        },
        now));
    next.push_back(container().listen(
        rangeTimeEntryEventsProvider(range),
        [this](const std::vector<CalEvent>& v) {
            allTracked_ = v;
            rebuild();
        },
        now));
    next.push_back(container().listen(
        scheduledTasksByDayProvider(range),
        [this](const QMap<QDateTime, std::vector<ScheduledTask>>& v) {
            allTasks_ = v;
            rebuild();
        },
        now));
    next.push_back(container().listen(
        workSessionsByDayProvider(range),
        [this](const QMap<QDateTime, WorkSession>& v) {
            sessions_ = v;
            rebuild();
        },
        now));
    next.push_back(container().listen(
        dayCapacitiesProvider(range),
        [this](const QMap<QDateTime, DayCapacity>& v) {
            capacities_ = v;
            rebuild();
        },
        now));
    // The old week's providers go only after the new ones are held, so shared ones are not rebuilt.
    weekSubscriptions_ = std::move(next);
    rebuilding_ = false;
}

void WeekViewModel::rebuild() {
    if (rebuilding_ || !weekStart_.isValid()) return;
    const auto days = dayDates();

    meetings_.clear();
    std::copy_if(allMeetings_.begin(), allMeetings_.end(), std::back_inserter(meetings_),
                 [&](const CalEvent& e) { return filters_.matchesCalEvent(e); });
    tracked_.clear();
    std::copy_if(allTracked_.begin(), allTracked_.end(), std::back_inserter(tracked_),
                 [&](const CalEvent& e) { return filters_.matchesCalEvent(e); });
    tasks_.clear();
    for (auto it = allTasks_.begin(); it != allTasks_.end(); ++it) {
        std::vector<ScheduledTask> kept;
        for (const ScheduledTask& task : it.value())
            if (filters_.matchesScheduledTask(task, today_)) kept.push_back(task);
        tasks_.insert(it.key(), std::move(kept));
    }

    std::vector<CalEvent> all = meetings_;
    all.insert(all.end(), tracked_.begin(), tracked_.end());
    std::tie(firstHour_, lastHour_) = weekGridHours(businessHours_.first, businessHours_.second, days, all);
    nowLine_ = weekNowLineY(days, clockNow(), firstHour_, lastHour_);

    days_.clear();
    hasAllDay_ = false;
    for (int i = 0; i < int(days.size()); ++i) {
        const QDateTime& day = days[i];
        const bool isToday = CalDate::isSameDay(day, today_);
        const bool isWeekend = CalDate::isWeekend(day);
        const auto session = sessions_.contains(day) ? std::optional(sessions_.value(day)) : std::nullopt;
        const auto capacity =
            capacities_.contains(day) ? std::optional(capacities_.value(day)) : std::nullopt;
        const auto shown = shownCapacity(capacity, today_, isWeekend);

        QVariantList markers;
        for (const DayMarker& marker : dayMarkersOn(meetings_, day))
            markers.push_back(QVariant::fromValue(marker));

        QVariantList allDay;
        for (const CalEvent& event : allDayEventsOn(meetings_, day)) {
            hasAllDay_ = true;
            allDay.push_back(
                QVariantMap{{QStringLiteral("id"), event.id},
                            {QStringLiteral("title"), event.title},
                            {QStringLiteral("color"), event.palette().base},
                            {QStringLiteral("responseStatus"), responseStatusName(event.responseStatus)}});
        }

        QVariantList tasks;
        for (const ScheduledTask& task : tasks_.value(day))
            tasks.push_back(QVariantMap{{QStringLiteral("taskId"), task.taskId},
                                        {QStringLiteral("title"), task.title},
                                        {QStringLiteral("color"), task.color},
                                        {QStringLiteral("isDone"), task.isDone}});

        const auto blocks = blocksOn(day);
        const auto geometry = weekBlockGeometry(blocks, firstHour_, columnWidth_);
        QVariantList blockList;
        for (int b = 0; b < int(blocks.size()); ++b) {
            const CalEvent& event = blocks[b];
            const WeekBlockGeometry& g = geometry[b];
            const QString notes = event.notes ? event.notes->trimmed() : QString();
            blockList.push_back(QVariantMap{
                {QStringLiteral("index"), b},
                {QStringLiteral("id"), event.id},
                {QStringLiteral("title"), event.title},
                {QStringLiteral("isMeeting"), event.isMeeting},
                {QStringLiteral("isRunning"), event.isRunning},
                {QStringLiteral("color"), event.palette().base},
                {QStringLiteral("top"), g.top},
                {QStringLiteral("height"), g.height},
                {QStringLiteral("left"), g.left},
                {QStringLiteral("width"), g.width},
                {QStringLiteral("showTime"), g.height > 30},
                {QStringLiteral("timeLabel"), formatHour(event.startHour())},
                {QStringLiteral("notes"), event.isMeeting ? QString() : notes},
                {QStringLiteral("calendarCount"), event.calendarCount},
                {QStringLiteral("copiesTooltip"),
                 event.calendarCount > 1 ? QStringLiteral("On %1 calendars").arg(event.calendarCount)
                                         : QString()},
                {QStringLiteral("responseStatus"), responseStatusName(event.responseStatus)},
            });
        }

        const bool isSelected = CalDate::isSameDay(day, selected_);
        const bool pastWithSession = session && day < today_ && !isToday;
        days_.push_back(QVariantMap{
            {QStringLiteral("date"), day},
            {QStringLiteral("key"), QStringLiteral("week-day-") + day.toString(Qt::ISODate)},
            {QStringLiteral("weekday"), QString::fromLatin1(weekdayNames[localDate(day).dayOfWeek() % 7])},
            {QStringLiteral("dayNumber"), localDate(day).day()},
            {QStringLiteral("isToday"), isToday},
            {QStringLiteral("isSelected"), isSelected},
            {QStringLiteral("isWeekend"), isWeekend},
            {QStringLiteral("markers"), markers},
            {QStringLiteral("capacity"), shown ? QVariant::fromValue(*shown) : QVariant()},
            {QStringLiteral("hasCapacity"), shown.has_value()},
            {QStringLiteral("hasSession"), session.has_value()},
            {QStringLiteral("sessionStart"), session ? QVariant(session->startedAt) : QVariant()},
            {QStringLiteral("sessionEnd"), session ? optionalVariant(session->endedAt) : QVariant()},
            {QStringLiteral("roundedDurationSeconds"), session && session->roundedDurationSeconds
                                                           ? QVariant(*session->roundedDurationSeconds)
                                                           : QVariant()},
            {QStringLiteral("canEditSession"), pastWithSession},
            {QStringLiteral("allDay"), allDay},
            {QStringLiteral("tasks"), tasks},
            {QStringLiteral("blocks"), blockList},
        });
    }
    emit contentChanged();
}

void WeekViewModel::previousWeek() {
    const QDateTime start = CalDate::addDays(weekStart_, -7);
    showWeek(start, sameWeekdayIn(start, selected_));
}

void WeekViewModel::nextWeek() {
    const QDateTime start = CalDate::addDays(weekStart_, 7);
    showWeek(start, sameWeekdayIn(start, selected_));
}

void WeekViewModel::goToday() {
    if (!isAttached()) return;
    const QDateTime today = container().read(currentDayProvider);
    showWeek(CalDate::startOfWeek(today), today);
}

void WeekViewModel::selectDay(int dayIndex) {
    if (dayIndex < 0 || dayIndex >= 7 || !weekStart_.isValid()) return;
    selected_ = CalDate::addDays(weekStart_, dayIndex);
    emit weekChanged();
    rebuild();
}

void WeekViewModel::openWeeklyReport() {
    if (isAttached()) container().read(routerProvider)->go(reportRouteForDate(localDate(weekStart_)));
}

void WeekViewModel::planWeek() {
    if (isAttached()) container().read(routerProvider)->go(planWeekRouteFor(localDate(weekStart_)));
}

void WeekViewModel::say(const QString& text) {
    if (messenger())
        QMetaObject::invokeMethod(messenger(), "showSelfDismissing", Q_ARG(QString, text),
                                  Q_ARG(QString, QString()), Q_ARG(int, failureMs));
}

void WeekViewModel::headerDoubleClicked(int dayIndex) {
    const auto days = dayDates();
    if (!isAttached() || dayIndex < 0 || dayIndex >= int(days.size())) return;
    const QDateTime day = days[dayIndex];
    if (!(day < today_) || CalDate::isSameDay(day, today_) || !sessions_.contains(day)) return;
    runDetached(editWorkSessionForDay(container().read(rootNavigatorKey),
                                      container().read(workSessionsDaoProvider), sessions_.value(day),
                                      QPointer<QObject>(messenger())),
                QStringLiteral("Editing a working day"));
}

void WeekViewModel::headerSecondaryClicked(int dayIndex, const QPointF& position) {
    const auto days = dayDates();
    if (!isAttached() || dayIndex < 0 || dayIndex >= int(days.size())) return;
    const QDateTime day = days[dayIndex];
    const auto markers = dayMarkersOn(meetings_, day);
    runDetached(showWorkingLocationMenuForDay(workingLocationMenuContext(container(), messenger(), this), day,
                                              position, markers),
                QStringLiteral("The working-location menu"));
    emit workingLocationMenuRequested(day, position, QList<DayMarker>(markers.begin(), markers.end()));
}

void WeekViewModel::taskDropped(int dayIndex, const QVariant& payload) {
    const auto days = dayDates();
    const auto task = DraggableTask::fromVariant(payload);
    if (!isAttached() || !task || dayIndex < 0 || dayIndex >= int(days.size())) return;
    const QDateTime day = days[dayIndex];
    const auto capacity = capacities_.contains(day) ? std::optional(capacities_.value(day)) : std::nullopt;
    runDetached(dropTask(container(), this, task->taskId, day, plannableCapacity(capacity, today_)),
                QStringLiteral("Scheduling a task"));
}

QCoro::Task<void> WeekViewModel::dropTask(ProviderContainer& container, QPointer<WeekViewModel> self,
                                          QString taskId, QDateTime day,
                                          std::optional<DayCapacity> capacity) {
    const Failure failure = co_await attempt(dropTaskOnDay(
        container, QPointer<QObject>(self ? self->messenger() : nullptr), taskId, day, capacity));
    if (failure && self) self->say(exceptionMessage(failure.error));
}

void WeekViewModel::taskDoubleClicked(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(openTask(container().read(rootNavigatorKey), container().read(tasksDaoProvider), taskId),
                QStringLiteral("Opening a task"));
}

void WeekViewModel::slotSelected(int dayIndex, const QDateTime& start, const QDateTime& end) {
    const auto days = dayDates();
    if (!isAttached() || dayIndex < 0 || dayIndex >= int(days.size())) return;
    runDetached(logTime(container().read(rootNavigatorKey), start, end,
                        dayBusyRanges(meetings_, tracked_, days[dayIndex])),
                QStringLiteral("Logging time"));
}

std::optional<CalEvent> WeekViewModel::blockAt(int dayIndex, int blockIndex) const {
    const auto days = dayDates();
    if (dayIndex < 0 || dayIndex >= int(days.size())) return std::nullopt;
    const auto blocks = blocksOn(days[dayIndex]);
    if (blockIndex < 0 || blockIndex >= int(blocks.size())) return std::nullopt;
    return blocks[blockIndex];
}

void WeekViewModel::blockDoubleClicked(int dayIndex, int blockIndex) {
    const auto block = blockAt(dayIndex, blockIndex);
    if (!isAttached() || !block) return;
    const auto navigator = container().read(rootNavigatorKey);
    if (block->isMeeting) {
        runDetached(showMeetingEditorById(navigator, container().read(meetingsDaoProvider), block->id,
                                          block->isRecurring ? std::optional(block->start) : std::nullopt),
                    QStringLiteral("Opening a meeting"));
        return;
    }
    // A running timer's block is still moving; it opens once stopped.
    if (block->isRunning) return;
    if (block->taskId) {
        taskDoubleClicked(*block->taskId);
        return;
    }
    runDetached(
        editProjectTime(navigator, *block, dayBusyRanges(meetings_, tracked_, block->start, block->id)),
        QStringLiteral("Editing project time"));
}

void WeekViewModel::blockSecondaryClicked(int dayIndex, int blockIndex, const QPointF& position) {
    const auto block = blockAt(dayIndex, blockIndex);
    if (!isAttached() || !block || !block->isMeeting) return;
    if (!block->attendance) {
        blockDoubleClicked(dayIndex, blockIndex);
        return;
    }
    runDetached(showMeetingAttendanceMenu(container().read(rootNavigatorKey),
                                          container().read(meetingsDaoProvider),
                                          container().read(declineOfferProvider),
                                          attendanceMenuRecording(container()), *block->attendance, position,
                                          block->end < clockNow(), messenger(), QPointer<QObject>(this)),
                QStringLiteral("The attendance menu"));
}

} // namespace orvel
