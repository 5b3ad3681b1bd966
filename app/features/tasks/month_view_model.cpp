#include "app/features/tasks/month_view_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/converters.h"
#include "app/core/database/database_provider.h"
#include "app/core/router/router.h"
#include "app/core/router/week_routes.h"
#include "app/core/schedule/capacity_bar.h"
#include "app/core/schedule/fit_check.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/state/clock.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/work_day_editing.h"
#include "app/shared/widgets/meetings/working_location_menu.h"
#include "app/shared/widgets/tasks/task_drag.h"

#include <QLocale>
#include <QVariantMap>

namespace orvel {

namespace {

QVariantMap eventChip(const CalEvent& event, const QDateTime& now) {
    QVariantMap chip{
        {QStringLiteral("kind"), event.isAllDay ? QStringLiteral("allDay") : QStringLiteral("timed")},
        {QStringLiteral("id"), event.id},
        {QStringLiteral("title"), event.title},
        {QStringLiteral("color"), event.color},
        {QStringLiteral("responseStatus"),
         event.responseStatus ? enumText(*event.responseStatus) : QString()},
        {QStringLiteral("occurrenceStart"), event.isRecurring ? QVariant(event.start) : QVariant()},
        {QStringLiteral("hasTarget"), event.attendance.has_value()},
        {QStringLiteral("ended"), event.end <= now},
    };
    if (event.attendance) {
        chip[QStringLiteral("targetId")] = event.attendance->meetingId;
        chip[QStringLiteral("targetStart")] = event.attendance->occurrenceStart;
        chip[QStringLiteral("isOccurrence")] = event.attendance->isOccurrence;
        chip[QStringLiteral("intent")] =
            event.attendance->intent ? enumText(*event.attendance->intent) : QString();
    }
    return chip;
}

QVariantMap taskChip(const ScheduledTask& task) {
    return {
        {QStringLiteral("kind"), QStringLiteral("task")},
        {QStringLiteral("id"), task.taskId},
        {QStringLiteral("title"), task.title},
        {QStringLiteral("color"), task.color},
        {QStringLiteral("done"), task.isDone},
    };
}

QVariantMap cellMap(const MonthCell& cell, const QDateTime& now) {
    const MonthCellChips chips = monthCellChips(cell.events, cell.tasks);
    QVariantList eventChips;
    for (const CalEvent& event : chips.events)
        eventChips << eventChip(event, now);
    QVariantList taskChips;
    for (const ScheduledTask& task : chips.tasks)
        taskChips << taskChip(task);
    QVariantList markers;
    for (const DayMarker& marker : cell.markers)
        markers << QVariant::fromValue(marker);
    return {
        {QStringLiteral("day"), cell.day},
        {QStringLiteral("iso"), localDate(cell.day).toString(Qt::ISODate)},
        {QStringLiteral("dayNumber"), localDate(cell.day).day()},
        {QStringLiteral("inMonth"), cell.inMonth},
        {QStringLiteral("isToday"), cell.isToday},
        {QStringLiteral("isSelected"), cell.isSelected},
        {QStringLiteral("isWeekend"), cell.isWeekend},
        {QStringLiteral("hasTopLine"), cell.hasTopLine},
        {QStringLiteral("hasLeftLine"), cell.hasLeftLine},
        {QStringLiteral("markers"), markers},
        {QStringLiteral("capacity"), cell.capacity ? QVariant::fromValue(*cell.capacity) : QVariant()},
        {QStringLiteral("sessionStart"), cell.session ? QVariant(cell.session->startedAt) : QVariant()},
        {QStringLiteral("sessionEnd"),
         cell.session && cell.session->endedAt ? QVariant(*cell.session->endedAt) : QVariant()},
        {QStringLiteral("roundedDurationSeconds"), cell.session && cell.session->roundedDurationSeconds
                                                       ? QVariant(*cell.session->roundedDurationSeconds)
                                                       : QVariant()},
        {QStringLiteral("sessionEditable"), cell.sessionEditable},
        {QStringLiteral("eventChips"), eventChips},
        {QStringLiteral("taskChips"), taskChips},
        {QStringLiteral("more"), chips.more},
    };
}

void tellUser(const QPointer<SnackBarMessenger>& messenger, const QString& text) {
    if (messenger) messenger->showSelfDismissing(text, {}, fitWarningMs);
}

} // namespace

std::vector<QDateTime> monthGridDays(const QDateTime& month) {
    const QDateTime start = CalDate::startOfWeek(CalDate::startOfMonth(month));
    std::vector<QDateTime> days;
    days.reserve(42);
    for (int i = 0; i < 42; ++i)
        days.push_back(CalDate::addDays(start, i));
    return days;
}

DateRange monthGridRange(const QDateTime& month) {
    const QDateTime start = CalDate::startOfWeek(CalDate::startOfMonth(month));
    return {start, CalDate::addDays(start, 42)};
}

QString monthTitle(const QDateTime& month) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(localDate(month), QStringLiteral("MMMM yyyy"));
}

MonthCellChips monthCellChips(const std::vector<CalEvent>& events, const std::vector<ScheduledTask>& tasks) {
    MonthCellChips chips;
    const int total = int(events.size() + tasks.size());
    for (const CalEvent& event : events)
        if (int(chips.events.size()) < monthCellChipLimit) chips.events.push_back(event);
    for (const ScheduledTask& task : tasks)
        if (int(chips.events.size() + chips.tasks.size()) < monthCellChipLimit) chips.tasks.push_back(task);
    chips.more = total - int(chips.events.size() + chips.tasks.size());
    return chips;
}

std::vector<MonthCell> monthCells(const QDateTime& month, const QDateTime& today, const QDateTime& selected,
                                  const MonthSectionData& data) {
    std::vector<CalEvent> events;
    for (const CalEvent& event : data.events)
        if (data.filters.matchesCalEvent(event)) events.push_back(event);

    std::vector<MonthCell> cells;
    const auto days = monthGridDays(month);
    const QDate first = localDate(days.front());
    const int shownMonth = localDate(month).month();
    const QDate todayDate = localDate(today);
    const QDate selectedDate = selected.isValid() ? localDate(selected) : QDate();
    std::vector<DayEvents> eventsOfDay = eventsByDay(events, days.front(), int(days.size()));
    for (int i = 0; i < int(days.size()); ++i) {
        MonthCell cell;
        cell.day = days[i];
        const QDate date = first.addDays(i);
        cell.inMonth = date.month() == shownMonth;
        cell.isToday = date == todayDate;
        cell.isSelected = selectedDate.isValid() && date == selectedDate;
        cell.isWeekend = i % 7 == 0 || i % 7 == 6;
        cell.hasTopLine = i >= 7;
        cell.hasLeftLine = i % 7 != 0;
        DayEvents& shown = eventsOfDay[size_t(i)];
        cell.events = std::move(shown.allDay);
        for (CalEvent& timed : shown.timed)
            cell.events.push_back(std::move(timed));
        cell.markers = std::move(shown.markers);
        if (const auto tasks = data.tasksByDay.constFind(cell.day); tasks != data.tasksByDay.cend())
            for (const ScheduledTask& task : *tasks)
                if (data.filters.matchesScheduledTask(task, today)) cell.tasks.push_back(task);
        if (const auto session = data.sessionsByDay.constFind(cell.day); session != data.sessionsByDay.cend())
            cell.session = *session;
        const auto found = data.capacities.constFind(cell.day);
        const auto capacity =
            found != data.capacities.cend() ? std::optional<DayCapacity>(*found) : std::nullopt;
        cell.dropCapacity = plannableCapacity(capacity, today);
        cell.capacity = shownCapacity(capacity, today, cell.isWeekend);
        cell.sessionEditable = cell.session.has_value() && cell.day < today;
        cells.push_back(std::move(cell));
    }
    return cells;
}

bool monthSectionFilteredEmpty(const MonthSectionData& data, const QDateTime& today) {
    if (!data.filters.hasFilters()) return false;
    for (const CalEvent& event : data.events)
        if (data.filters.matchesCalEvent(event)) return false;
    for (const auto& tasks : data.tasksByDay)
        for (const ScheduledTask& task : tasks)
            if (data.filters.matchesScheduledTask(task, today)) return false;
    return true;
}

// ---- MonthViewModel -----------------------------------------------------------------------------------

void MonthViewModel::bind(ProviderContainer& container) {
    const QDateTime day = container.read(currentDayProvider);
    setAnchor(CalDate::startOfMonth(day));
    selected_ = day;
    emit selectedChanged();
    watch(currentDayProvider, today_, &MonthViewModel::todayChanged);
}

void MonthViewModel::setMessenger(SnackBarMessenger* messenger) {
    if (messenger == messenger_) return;
    messenger_ = messenger;
    emit messengerChanged();
}

void MonthViewModel::setAnchor(const QDateTime& anchor) {
    if (anchor == anchor_ && anchor.timeSpec() == anchor_.timeSpec()) return;
    anchor_ = anchor;
    emit anchorChanged();
}

QDateTime MonthViewModel::monthAt(int index) const {
    if (!anchor_.isValid()) return {};
    return CalDate::addMonths(anchor_, index - monthListAnchorIndex);
}

void MonthViewModel::previous() {
    if (!anchor_.isValid()) return;
    setAnchor(CalDate::addMonths(anchor_, -1));
    emit returnHome();
}

void MonthViewModel::next() {
    if (!anchor_.isValid()) return;
    setAnchor(CalDate::addMonths(anchor_, 1));
    emit returnHome();
}

void MonthViewModel::goToday() {
    if (!isAttached()) return;
    const QDateTime day = container().read(currentDayProvider);
    setAnchor(CalDate::startOfMonth(day));
    select(day);
    emit returnHome();
}

void MonthViewModel::select(const QDateTime& day) {
    if (day == selected_) return;
    selected_ = day;
    emit selectedChanged();
}

void MonthViewModel::openWeekReport(const QDateTime& sunday) {
    if (!isAttached()) return;
    container().read(routerProvider)->go(reportRouteForDate(localDate(sunday)));
}

namespace {

QCoro::Task<void> editTaskById(std::shared_ptr<RootNavigator> navigator, std::shared_ptr<TasksDao> tasks,
                               QString taskId) {
    co_await showEditTaskDialogById(std::move(navigator), std::move(tasks), std::move(taskId));
}

} // namespace

void MonthViewModel::openTask(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(editTaskById(container().read(rootNavigatorKey), container().read(tasksDaoProvider), taskId),
                QStringLiteral("Opening a task from the month"));
}

// ---- MonthSectionModel --------------------------------------------------------------------------------

void MonthSectionModel::setMonth(const QDateTime& month) {
    if (month == month_ && month.timeSpec() == month_.timeSpec()) return;
    month_ = month;
    emit monthChanged();
    if (isAttached()) follow();
    rebuild();
}

void MonthSectionModel::setSelected(const QDateTime& day) {
    if (day == selected_) return;
    selected_ = day;
    rebuild();
}

void MonthSectionModel::bind(ProviderContainer&) {
    watch(currentDayProvider, [this](const QDateTime& today) {
        today_ = today;
        rebuild();
    });
    watch(scheduleFiltersProvider, [this](const ScheduleFilters& filters) {
        data_.filters = filters;
        rebuild();
    });
    follow();
}

// Each section watches its own six weeks, so a month that scrolls in fetches only what it shows.
void MonthSectionModel::follow() {
    range_.clear();
    data_.events.clear();
    data_.tasksByDay.clear();
    data_.sessionsByDay.clear();
    data_.capacities.clear();
    if (!month_.isValid()) return;
    const DateRange range = monthGridRange(month_);
    ProviderContainer& c = container();
    const ListenOptions now{.fireImmediately = true};
    range_.push_back(c.listen(
        rangeEventsProvider(range),
        [this](const std::vector<CalEvent>& events) {
            data_.events = events;
            rebuild();
        },
        now));
    range_.push_back(c.listen(
        scheduledTasksByDayProvider(range),
        [this](const QMap<QDateTime, std::vector<ScheduledTask>>& tasks) {
            data_.tasksByDay = tasks;
            rebuild();
        },
        now));
    range_.push_back(c.listen(
        workSessionsByDayProvider(range),
        [this](const QMap<QDateTime, WorkSession>& sessions) {
            data_.sessionsByDay = sessions;
            rebuild();
        },
        now));
    range_.push_back(c.listen(
        dayCapacitiesProvider(range),
        [this](const QMap<QDateTime, DayCapacity>& capacities) {
            data_.capacities = capacities;
            rebuild();
        },
        now));
}

void MonthSectionModel::rebuild() {
    if (!month_.isValid() || !today_.isValid()) {
        if (cells_.empty()) return;
        cells_.clear();
        cellMaps_.clear();
        emit cellsChanged();
        return;
    }
    cells_ = monthCells(month_, today_, selected_, data_);
    const QDateTime now = clockNow();
    QVariantList maps;
    for (const MonthCell& cell : cells_)
        maps << cellMap(cell, now);
    cellMaps_ = std::move(maps);
    emptyNotice_ = monthSectionFilteredEmpty(data_, today_);
    emit cellsChanged();
}

const MonthCell* MonthSectionModel::cellOf(const QDateTime& day) const {
    for (const MonthCell& cell : cells_)
        if (CalDate::isSameDay(cell.day, day)) return &cell;
    return nullptr;
}

void MonthSectionModel::dropTask(const QVariant& payload, const QDateTime& day) {
    const auto task = DraggableTask::fromVariant(payload);
    const MonthCell* cell = cellOf(day);
    if (!task || !cell || !isAttached()) return;
    runDetached(runDrop(task->taskId, cell->day, cell->dropCapacity),
                QStringLiteral("Dropping a task on the month"));
}

QCoro::Task<void> MonthSectionModel::runDrop(QString taskId, QDateTime day,
                                             std::optional<DayCapacity> capacity) {
    QPointer<MonthSectionModel> self(this);
    QPointer<SnackBarMessenger> messenger = messenger_;
    const Failure failure = co_await attempt(
        dropTaskOnDay(container(), QPointer<QObject>(messenger.data()), taskId, day, capacity));
    if (failure) tellUser(messenger, exceptionMessage(failure.error));
    if (self) emit self->dropSettled();
}

void MonthSectionModel::editSession(const QDateTime& day) {
    const MonthCell* cell = cellOf(day);
    if (!cell || !cell->sessionEditable || !isAttached()) return;
    runDetached(editWorkSessionForDay(container().read(rootNavigatorKey),
                                      container().read(workSessionsDaoProvider), *cell->session,
                                      QPointer<QObject>(messenger_.data())),
                QStringLiteral("Editing a day's work session"));
}

void MonthSectionModel::showWorkingLocationMenu(const QDateTime& day, const QPointF& screenPosition) {
    const MonthCell* cell = cellOf(day);
    if (!cell || !isAttached()) return;
    runDetached(showWorkingLocationMenuForDay(workingLocationMenuContext(container(), messenger_, this),
                                              cell->day, screenPosition, cell->markers),
                QStringLiteral("The working-location menu"));
}

} // namespace orvel
