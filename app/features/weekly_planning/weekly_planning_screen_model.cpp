#include "app/features/weekly_planning/weekly_planning_screen_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/notes/append_note_paragraph.h"
#include "app/core/report/report_providers.h"
#include "app/core/report/status_update_providers.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/schedule/fit_check.h"
#include "app/core/schedule/planning_week.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/state/clock.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/core/today/carry_over_message.h"
#include "app/features/weekly_planning/weekly_planning_log.h"
#include "app/features/weekly_planning/weekly_planning_settings.h"
#include "app/shared/widgets/tasks/task_drag.h"

#include <QAccessible>
#include <QLoggingCategory>
#include <algorithm>

namespace orvel {

namespace {

const QString module = QStringLiteral("Orvel.WeeklyPlanning");

QVariantMap taskRow(const TaskWithProject& row, const QString& subtitle) {
    const bool hasColor = row.project.has_value();
    return {
        {QStringLiteral("id"), row.task.id},
        {QStringLiteral("title"), row.task.title},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("hasColor"), hasColor},
        {QStringLiteral("color"), hasColor ? hexColor(row.project->color.value_or(QString())) : QColor()}};
}

QString scheduledDayOf(const Task& task) {
    return task.scheduledDate ? formatScheduleDay(*task.scheduledDate) : QString();
}

QCoro::Task<void> restoreCarried(std::shared_ptr<TasksDao> tasks, QMap<QString, QDateTime> previous,
                                 QPointer<SnackBarMessenger> messenger) {
    try {
        co_await tasks->restoreScheduledDates(previous);
    } catch (...) {
        qCWarning(lcWeeklyPlanning) << "Undoing a carry-over failed:"
                                    << exceptionDetails(std::current_exception());
        if (messenger)
            showSelfDismissingSnackBar(
                *messenger, failureMessage(QStringLiteral("Couldn't undo"), std::current_exception()), {},
                std::chrono::milliseconds(planWeekRowFailureMs), QAccessible::isActive());
    }
}

QCoro::Task<void> showToast(std::shared_ptr<RootNavigator> navigator,
                            std::shared_ptr<SnackBarMessenger> messenger) {
    const QmlComponentName toast{module, QStringLiteral("PlanWeekToast")};
    QVariantMap properties{{QStringLiteral("messenger"), QVariant::fromValue(messenger.get())}};
    co_await navigator->show(toast, std::move(properties));
}

} // namespace

// ---- The week and its steps -------------------------------------------------------------------------

WeeklyPlanningScreenModel::WeeklyPlanningScreenModel(QObject* parent) : SnackBarViewModel(parent) {
    // A step's head is made of what its body shows, so it follows every part of it.
    for (auto changed :
         {&WeeklyPlanningScreenModel::weekChanged, &WeeklyPlanningScreenModel::stepChanged,
          &WeeklyPlanningScreenModel::replayChanged, &WeeklyPlanningScreenModel::draftChanged,
          &WeeklyPlanningScreenModel::carryChanged, &WeeklyPlanningScreenModel::capacityChanged,
          &WeeklyPlanningScreenModel::intentionNoteChanged})
        connect(this, changed, this, &WeeklyPlanningScreenModel::stepHeadChanged);
}

QString WeeklyPlanningScreenModel::subtitle() const {
    if (!week_.isValid()) return {};
    return planningWeekLabel(week_) + QStringLiteral(" · ") +
           relativeWeekLabel(week_, CalDate::startOfWeek(today_));
}

QVariantList WeeklyPlanningScreenModel::steps() {
    static const char* keys[] = {"replay", "carryOver", "capacity", "backlog", "intention"};
    QVariantList out;
    for (int i = 0; i < planWeekStepCount; ++i)
        out << QVariantMap{{QStringLiteral("label"), planWeekStepChipLabel(PlanWeekStep(i))},
                           {QStringLiteral("key"), QString::fromLatin1(keys[i])}};
    return out;
}

QString WeeklyPlanningScreenModel::stepTitle() const {
    return step_ == PlanWeekStep::replay ? reportHeading() : planWeekStepLabel(step_);
}

QString WeeklyPlanningScreenModel::stepSubtitle() const {
    switch (step_) {
    case PlanWeekStep::replay:
        return replaySummaryText();
    case PlanWeekStep::carryOver:
        return carrySubtitle();
    case PlanWeekStep::capacity:
        return capacitySubtitleText();
    case PlanWeekStep::backlog:
        return backlogSubtitle();
    case PlanWeekStep::intention:
        return intentionSubtitle();
    }
    return {};
}

QString WeeklyPlanningScreenModel::stepAction() const {
    switch (step_) {
    case PlanWeekStep::replay:
        return draftAvailable() ? QStringLiteral("Draft status") : QString();
    case PlanWeekStep::carryOver:
        return carryAllLabel();
    case PlanWeekStep::intention:
        return hasIntentionNote() ? QStringLiteral("Open this week's note") : QString();
    case PlanWeekStep::capacity:
    case PlanWeekStep::backlog:
        break;
    }
    return {};
}

void WeeklyPlanningScreenModel::runStepAction() {
    switch (step_) {
    case PlanWeekStep::replay:
        draftStatus();
        break;
    case PlanWeekStep::carryOver:
        carryAll();
        break;
    case PlanWeekStep::intention:
        openIntentionNote();
        break;
    case PlanWeekStep::capacity:
    case PlanWeekStep::backlog:
        break;
    }
}

void WeeklyPlanningScreenModel::bind(ProviderContainer&) {
    watch(currentDayProvider, [this](const QDateTime& today) {
        const QDateTime day = localDayOf(today);
        if (day == today_) return;
        today_ = day;
        emit weekChanged();
        emit carryChanged();
        emit capacityChanged();
        emit backlogChanged();
    });
    watch(settingsProvider, [this](const AsyncValue<Setting>& value) {
        if (!value.hasValue()) return;
        settings_ = *value.valueOrNull();
        const auto noteId = week_.isValid() ? intentionNoteIdFor(*settings_, week_) : std::nullopt;
        if (noteId == intentionNoteId_) return;
        intentionNoteId_ = noteId;
        emit intentionNoteChanged();
    });
    watch(backlogTaskRowsProvider, [this](const AsyncValue<std::vector<TaskWithProject>>& value) {
        backlog_ = slippedFrom(value.valueOr({}));
        emit backlogChanged();
    });
    // Another week's route keeps this page on screen, so the page follows the route's week itself.
    Router* router = container().read(routerProvider).get();
    connect(router, &Router::locationChanged, this, [this, router] {
        if (router->page() == QStringLiteral("WeeklyPlanningScreen")) followRoute(*router);
    });
    followRoute(*router);
}

void WeeklyPlanningScreenModel::followRoute(const Router& router) {
    const std::optional<QDate> date = router.date(QStringLiteral("weekStart"));
    showWeek(date ? CalDate::startOfWeek(localMidnight(*date)) : planningWeekFor(today_));
}

void WeeklyPlanningScreenModel::showWeek(const QDateTime& week) {
    if (week == week_) return;
    week_ = week;
    if (!intention_.isEmpty()) {
        intention_.clear();
        emit intentionChanged();
    }
    const auto noteId = settings_ ? intentionNoteIdFor(*settings_, week_) : std::nullopt;
    if (noteId != intentionNoteId_) {
        intentionNoteId_ = noteId;
        emit intentionNoteChanged();
    }
    if (isAttached()) follow();
    emit weekChanged();
}

void WeeklyPlanningScreenModel::follow() {
    weekSubscriptions_.clear();
    replay_.reset();
    recorded_ = std::chrono::seconds{0};
    draft_.reset();
    carry_.reset();
    capacities_.clear();
    weekRows_.clear();
    ProviderContainer& c = container();
    const DateRange lastWeek = DateRange::week(addWeeks(week_, -1));
    const DateRange thisWeek = DateRange::week(week_);
    const ListenOptions now{.fireImmediately = true};
    weekSubscriptions_.push_back(c.listen(
        lastWeekReplayProvider(week_),
        [this](const AsyncValue<WeekReplay>& value) {
            if (!value.hasValue()) return;
            replay_ = *value.valueOrNull();
            emit replayChanged();
        },
        now));
    weekSubscriptions_.push_back(c.listen(
        weeklyReportProvider(lastWeek),
        [this](const WeeklyReport& report) {
            recorded_ = report.recordedTime;
            emit replayChanged();
        },
        now));
    weekSubscriptions_.push_back(c.listen(
        weeklyStatusDraftProvider(lastWeek),
        [this](const std::optional<QString>& draft) {
            if (draft == draft_) return;
            draft_ = draft;
            emit draftChanged();
        },
        now));
    weekSubscriptions_.push_back(c.listen(
        carryOverRowsProvider(week_),
        [this](const AsyncValue<std::vector<TaskWithProject>>& value) {
            if (!value.hasValue()) return;
            carry_ = *value.valueOrNull();
            emit carryChanged();
        },
        now));
    weekSubscriptions_.push_back(c.listen(
        dayCapacitiesProvider(thisWeek),
        [this](const QMap<QDateTime, DayCapacity>& capacities) {
            capacities_ = capacities;
            emit capacityChanged();
            emit backlogChanged();
        },
        now));
    weekSubscriptions_.push_back(c.listen(
        rangeTaskRowsProvider(thisWeek),
        [this](const AsyncValue<std::vector<TaskWithProject>>& value) {
            weekRows_ = value.valueOr({});
            emit backlogChanged();
        },
        now));
    emit replayChanged();
    emit draftChanged();
    emit carryChanged();
}

void WeeklyPlanningScreenModel::previousWeek() {
    if (week_.isValid()) showWeek(addWeeks(week_, -1));
}

void WeeklyPlanningScreenModel::nextWeek() {
    if (week_.isValid()) showWeek(addWeeks(week_, 1));
}

void WeeklyPlanningScreenModel::goToday() {
    if (today_.isValid()) showWeek(planningWeekFor(today_));
}

void WeeklyPlanningScreenModel::setStep(PlanWeekStep step) {
    if (step == step_) return;
    step_ = step;
    emit stepChanged();
}

void WeeklyPlanningScreenModel::goToStep(int step) {
    if (step >= 0 && step < planWeekStepCount) setStep(PlanWeekStep(step));
}

void WeeklyPlanningScreenModel::back() {
    goToStep(int(step_) - 1);
}

void WeeklyPlanningScreenModel::next() {
    goToStep(int(step_) + 1);
}

void WeeklyPlanningScreenModel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    emit busyChanged();
}

void WeeklyPlanningScreenModel::say(const QString& text) {
    if (messenger())
        showSelfDismissingSnackBar(*messenger(), text, {}, std::chrono::milliseconds(planWeekRowFailureMs),
                                   QAccessible::isActive());
}

// ---- Step 1: last week --------------------------------------------------------------------------------

QDateTime WeeklyPlanningScreenModel::reportWeek() const {
    return week_.isValid() ? addWeeks(week_, -1) : QDateTime();
}

QString WeeklyPlanningScreenModel::reportHeading() const {
    return week_.isValid() ? QStringLiteral("Last week, ") + planningWeekLabel(reportWeek()) : QString();
}

QString WeeklyPlanningScreenModel::replaySummaryText() const {
    if (!replay_) return {};
    return replaySummary(int(replay_->completed.size()), int(replay_->slipped.size()), recorded_);
}

QVariantList WeeklyPlanningScreenModel::finishedRows() const {
    QVariantList rows;
    if (!replay_) return rows;
    for (const TaskWithProject& row : replay_->completed)
        rows << taskRow(row, row.project ? row.project->name : QStringLiteral("Inbox"));
    return rows;
}

QVariantList WeeklyPlanningScreenModel::slippedRows() const {
    QVariantList rows;
    if (!replay_) return rows;
    for (const TaskWithProject& row : replay_->slipped)
        rows << taskRow(row, QStringLiteral("Planned ") + scheduledDayOf(row.task));
    return rows;
}

void WeeklyPlanningScreenModel::draftStatus() {
    if (!isAttached() || !draft_) return;
    runDetached(showStatusUpdateDialog(container().read(rootNavigatorKey),
                                       QStringLiteral("Weekly status draft"), *draft_),
                QStringLiteral("The weekly status draft"));
}

// ---- Step 2: carry-over -------------------------------------------------------------------------------

QString WeeklyPlanningScreenModel::carrySubtitle() const {
    if (!carry_ || !week_.isValid()) return {};
    return carryOverSubtitle(!carry_->empty(), carryOverFrom(week_, today_));
}

QString WeeklyPlanningScreenModel::carryAllLabel() const {
    if (!carry_ || carry_->empty()) return {};
    return QStringLiteral("Move all to ") + formatScheduleDay(carryOverFrom(week_, today_));
}

QVariantList WeeklyPlanningScreenModel::carryRows() const {
    QVariantList rows;
    if (!carry_) return rows;
    for (const TaskWithProject& row : *carry_)
        rows << taskRow(row, QStringLiteral("From ") + scheduledDayOf(row.task));
    return rows;
}

QStringList WeeklyPlanningScreenModel::dayChoices() const {
    QStringList labels;
    if (!week_.isValid() || !today_.isValid()) return labels;
    for (const QDateTime& day : daysAhead(week_, today_))
        labels << formatScheduleDay(day);
    return labels;
}

std::optional<QDateTime> WeeklyPlanningScreenModel::choice(int index) const {
    if (!week_.isValid() || !today_.isValid()) return std::nullopt;
    const auto days = daysAhead(week_, today_);
    if (index < 0 || index >= int(days.size())) return std::nullopt;
    return days[size_t(index)];
}

std::optional<TaskWithProject> WeeklyPlanningScreenModel::carried(const QString& taskId) const {
    if (!carry_) return std::nullopt;
    for (const TaskWithProject& row : *carry_)
        if (row.task.id == taskId) return row;
    return std::nullopt;
}

void WeeklyPlanningScreenModel::runRowWrite(QCoro::Task<void> write, QString failure, QString what) {
    runDetached(rowWrite(std::move(write), std::move(failure)), std::move(what));
}

QCoro::Task<void> WeeklyPlanningScreenModel::rowWrite(QCoro::Task<void> write, QString failure) {
    QPointer<WeeklyPlanningScreenModel> self(this);
    QPointer<SnackBarMessenger> messenger = this->messenger();
    const Failure failed = co_await attempt(std::move(write));
    if (failed) {
        qCWarning(lcWeeklyPlanning) << failure << exceptionDetails(failed.error);
        if (messenger)
            showSelfDismissingSnackBar(*messenger, failureMessage(failure, failed.error), {},
                                       std::chrono::milliseconds(planWeekRowFailureMs),
                                       QAccessible::isActive());
    }
    if (self) emit self->settled();
}

void WeeklyPlanningScreenModel::carryAll() {
    if (!isAttached() || !carry_ || carry_->empty()) return;
    runDetached(runCarryAll(carryOverFrom(week_, today_)), QStringLiteral("Carrying the week's tasks over"));
}

QCoro::Task<void> WeeklyPlanningScreenModel::runCarryAll(QDateTime from) {
    QPointer<WeeklyPlanningScreenModel> self(this);
    QPointer<SnackBarMessenger> messenger = this->messenger();
    const bool accessible = QAccessible::isActive();
    const auto tasks = container().read(tasksDaoProvider);
    try {
        const QMap<QString, QDateTime> moved = co_await tasks->carryOverTo(from);
        if (!moved.isEmpty() && messenger) {
            SnackBar* bar = showSelfDismissingSnackBar(*messenger, carriedForwardMessage(int(moved.size())),
                                                       QStringLiteral("Undo"),
                                                       std::chrono::milliseconds(6000), accessible);
            QObject::connect(bar, &SnackBar::actionTriggered, bar, [tasks, moved, messenger] {
                runDetached(restoreCarried(tasks, moved, messenger), QStringLiteral("Undoing a carry-over"));
            });
        }
    } catch (...) {
        qCWarning(lcWeeklyPlanning) << "Carrying over failed:" << exceptionDetails(std::current_exception());
        if (messenger)
            showSelfDismissingSnackBar(
                *messenger,
                failureMessage(QStringLiteral("Couldn't carry the tasks forward"), std::current_exception()),
                {}, std::chrono::milliseconds(planWeekRowFailureMs), accessible);
    }
    if (self) emit self->settled();
}

void WeeklyPlanningScreenModel::rescheduleCarried(const QString& taskId, int index) {
    const auto day = choice(index);
    if (!isAttached() || !day || !carried(taskId)) return;
    runRowWrite(container().read(taskCommandsProvider)->schedule(taskId, *day),
                QStringLiteral("Couldn't reschedule the task"),
                QStringLiteral("Rescheduling a carried task"));
}

void WeeklyPlanningScreenModel::moveCarriedToBacklog(const QString& taskId) {
    if (!isAttached() || !carried(taskId)) return;
    runRowWrite(container().read(taskCommandsProvider)->moveToBacklog(taskId, today_),
                QStringLiteral("Couldn't move the task to the backlog"),
                QStringLiteral("Moving a carried task to the backlog"));
}

QString WeeklyPlanningScreenModel::waitingOnHint(const QString& title) {
    return QStringLiteral("Who or what \"") + title + QStringLiteral("\" waits on");
}

void WeeklyPlanningScreenModel::waitOnSomeone(const QString& taskId) {
    const auto row = carried(taskId);
    if (!isAttached() || !row) return;
    runDetached(runWaitOn(*row), QStringLiteral("Setting a carried task waiting"));
}

QCoro::Task<void> WeeklyPlanningScreenModel::runWaitOn(TaskWithProject row) {
    QPointer<WeeklyPlanningScreenModel> self(this);
    const auto navigator = container().read(rootNavigatorKey);
    const auto commands = container().read(taskCommandsProvider);
    const QmlComponentName dialog{module, QStringLiteral("WaitingOnDialog")};
    QVariantMap properties{{QStringLiteral("taskTitle"), row.task.title},
                           {QStringLiteral("hint"), waitingOnHint(row.task.title)}};
    const QVariant answer = co_await navigator->show(dialog, std::move(properties));
    const QString who = answer.toString().trimmed();
    if (who.isEmpty()) {
        if (self) emit self->settled();
        co_return;
    }
    TaskEdit edit;
    edit.update.id = row.task.id;
    edit.update.updatedAt = clockNow().toUTC();
    edit.waiting.change = WaitingWrite::Change::set;
    edit.waiting.kind = WaitingOnKind::person;
    edit.waiting.text = who;
    auto write = [](std::shared_ptr<TaskCommands> commands, TaskEdit edit) -> QCoro::Task<void> {
        co_await commands->update(std::move(edit));
    };
    if (self)
        co_await self->rowWrite(write(commands, std::move(edit)),
                                QStringLiteral("Couldn't set the task waiting"));
    else
        co_await attempt(write(commands, std::move(edit)));
}

void WeeklyPlanningScreenModel::deleteCarried(const QString& taskId) {
    const auto row = carried(taskId);
    if (!isAttached() || !row) return;
    runDetached(runDelete(*row), QStringLiteral("Deleting a carried task"));
}

QCoro::Task<void> WeeklyPlanningScreenModel::runDelete(TaskWithProject row) {
    QPointer<WeeklyPlanningScreenModel> self(this);
    const auto entries = container().read(timeEntriesDaoProvider);
    const auto navigator = container().read(rootNavigatorKey);
    const auto commands = container().read(taskCommandsProvider);
    qint64 tracked = 0;
    try {
        const QStringList ids{row.task.id};
        const TaskWorkSummaries summaries = co_await entries->workSummaryForTasks(ids);
        tracked = summaries.value(row.task.id, emptyTaskWorkSummary).trackedSeconds;
    } catch (...) {
        if (self)
            self->say(failureMessage(QStringLiteral("Couldn't delete the task"), std::current_exception()));
        co_return;
    }
    // The page closed while the time was read: nobody is there to confirm.
    if (!self) co_return;
    const QmlComponentName dialog{module, QStringLiteral("DeleteTaskDialog")};
    QVariantMap properties{{QStringLiteral("text"), deleteTaskConfirmation(row.task.title, tracked)}};
    const QVariant confirmed = co_await navigator->show(dialog, std::move(properties));
    if (confirmed.toBool()) {
        auto write = [](std::shared_ptr<TaskCommands> commands, QString id) -> QCoro::Task<void> {
            co_await commands->deleteTask(std::move(id));
        };
        if (self) {
            co_await self->rowWrite(write(commands, row.task.id), QStringLiteral("Couldn't delete the task"));
            co_return;
        }
        co_await attempt(write(commands, row.task.id));
    }
    if (self) emit self->settled();
}

// ---- Step 3: capacity ---------------------------------------------------------------------------------

std::optional<DayCapacity> WeeklyPlanningScreenModel::capacityOn(const QDateTime& day) const {
    const auto found = capacities_.constFind(day);
    if (found == capacities_.constEnd()) return std::nullopt;
    return *found;
}

std::vector<DayCapacity> WeeklyPlanningScreenModel::capacitiesFromToday() const {
    std::vector<DayCapacity> days;
    if (!week_.isValid()) return days;
    for (const QDateTime& day : weekDays(week_))
        if (day >= today_)
            if (const auto capacity = capacityOn(day)) days.push_back(*capacity);
    return days;
}

QString WeeklyPlanningScreenModel::capacitySubtitleText() const {
    return week_.isValid() ? capacitySubtitle(capacitiesFromToday()) : QString();
}

QVariantList WeeklyPlanningScreenModel::capacityRows() const {
    QVariantList rows;
    if (!week_.isValid()) return rows;
    for (const QDateTime& day : weekDays(week_)) {
        const bool gone = day < today_;
        const auto capacity = gone ? std::nullopt : capacityOn(day);
        rows << QVariantMap{
            {QStringLiteral("label"), formatScheduleDay(day)},
            {QStringLiteral("gone"), gone},
            {QStringLiteral("capacity"), capacity ? QVariant::fromValue(*capacity) : QVariant()},
            {QStringLiteral("details"), capacity ? capacityDetails(*capacity) : QString()},
            {QStringLiteral("dimmed"), gone || CalDate::isWeekend(day)}};
    }
    return rows;
}

// ---- Step 4: backlog ----------------------------------------------------------------------------------

QVariantList WeeklyPlanningScreenModel::backlogRows() const {
    QVariantList rows;
    for (const TaskWithProject& row : backlog_)
        rows << taskRow(row, row.task.estimatedDuration
                                 ? formatCapacityMinutes(int(*row.task.estimatedDuration))
                                 : QString());
    return rows;
}

QVariantList WeeklyPlanningScreenModel::dayCards() const {
    QVariantList cards;
    if (!week_.isValid()) return cards;
    const auto ahead = daysAhead(week_, today_);
    for (const QDateTime& day : weekDays(week_)) {
        QVariantList chips;
        for (const TaskWithProject& row : weekRows_) {
            if (!row.task.scheduledDate || localDayOf(*row.task.scheduledDate) != day) continue;
            const bool hasColor = row.project.has_value();
            chips << QVariantMap{{QStringLiteral("id"), row.task.id},
                                 {QStringLiteral("title"), row.task.title},
                                 {QStringLiteral("hasColor"), hasColor},
                                 {QStringLiteral("color"),
                                  hasColor ? hexColor(row.project->color.value_or(QString())) : QColor()},
                                 {QStringLiteral("done"), row.task.status == TaskStatus::done}};
        }
        const bool accepts = std::find(ahead.begin(), ahead.end(), day) != ahead.end();
        const auto capacity = capacityOn(day);
        cards << QVariantMap{
            {QStringLiteral("label"), formatScheduleDay(day)},
            {QStringLiteral("capacity"), capacity ? QVariant::fromValue(*capacity) : QVariant()},
            {QStringLiteral("chips"), chips},
            {QStringLiteral("accepts"), accepts},
            {QStringLiteral("dimmed"), !accepts}};
    }
    return cards;
}

void WeeklyPlanningScreenModel::scheduleBacklog(const QString& taskId, int index) {
    const auto day = choice(index);
    if (!isAttached() || !day) return;
    runDetached(runDrop(taskId, *day), QStringLiteral("Scheduling a backlog task"));
}

void WeeklyPlanningScreenModel::dropOnDay(int dayIndex, const QVariant& payload) {
    const auto task = DraggableTask::fromVariant(payload);
    if (!isAttached() || !task || !week_.isValid() || dayIndex < 0 || dayIndex > 6) return;
    const QDateTime day = weekDays(week_)[size_t(dayIndex)];
    const auto ahead = daysAhead(week_, today_);
    if (std::find(ahead.begin(), ahead.end(), day) == ahead.end()) return;
    runDetached(runDrop(task->taskId, day), QStringLiteral("Scheduling a dropped task"));
}

QCoro::Task<void> WeeklyPlanningScreenModel::runDrop(QString taskId, QDateTime day) {
    co_await rowWrite(
        dropTaskOnDay(container(), QPointer<QObject>(messenger()), taskId, day, capacityOn(day)),
        QStringLiteral("Couldn't schedule the task"));
}

// ---- Step 5: intention and finishing ------------------------------------------------------------------

void WeeklyPlanningScreenModel::setIntention(const QString& text) {
    if (text == intention_) return;
    intention_ = text;
    emit intentionChanged();
}

void WeeklyPlanningScreenModel::openIntentionNote() {
    if (!isAttached() || !intentionNoteId_) return;
    container().read(routerProvider)->go(QStringLiteral("/notes/") + *intentionNoteId_);
}

void WeeklyPlanningScreenModel::finish() {
    if (!isAttached() || busy_ || !week_.isValid()) return;
    setBusy(true);
    runDetached(runFinish(week_, intention_), QStringLiteral("Finishing the week's plan"));
}

QCoro::Task<void> WeeklyPlanningScreenModel::runFinish(QDateTime week, QString intention) {
    QPointer<WeeklyPlanningScreenModel> self(this);
    // Taken before any wait: the page may be gone when the plan is stored.
    QPointer<SnackBarMessenger> messenger = this->messenger();
    const bool accessible = QAccessible::isActive();
    const std::shared_ptr<Router> router = container().read(routerProvider);
    ProviderContainer& c = container();
    const auto notes = c.read(notesDaoProvider);
    const auto settingsDao = c.read(settingsDaoProvider);
    const auto navigator = c.read(rootNavigatorKey);
    const auto toast = c.read(planWeekToastMessengerProvider);
    std::optional<QString> noteId;
    try {
        const Setting settings = co_await c.future(settingsProvider);
        noteId = intentionNoteIdFor(settings, week);
        if (!noteId && self && self->unlinkedNote_ && self->unlinkedNote_->first == week)
            noteId = self->unlinkedNote_->second;
        if (noteId && !co_await notes->getNoteById(*noteId)) noteId.reset();

        const QString text = intention.trimmed();
        if (!text.isEmpty()) {
            if (!noteId) {
                const Note note = co_await notes->createNote(intentionNoteTitle(week));
                noteId = note.id;
                if (self) self->unlinkedNote_ = std::pair(week, note.id);
                const Tag tag = co_await notes->findOrCreateTag(QStringLiteral("weekly intention"));
                const QStringList tags{tag.id};
                co_await notes->setNoteTags(note.id, tags);
            }
            co_await appendNoteParagraph(*noteId, notes, text);
            // The text is in the note now: a retry after a later failure must not add it again.
            if (self && self->week_ == week && self->intention_ == intention) self->setIntention({});
        }
        co_await markWeekPlanned(*settingsDao, week, noteId);
    } catch (...) {
        qCWarning(lcWeeklyPlanning) << "Finishing the plan failed:"
                                    << exceptionDetails(std::current_exception());
        if (messenger)
            showSelfDismissingSnackBar(*messenger, QStringLiteral("Couldn't finish planning. Try again."), {},
                                       std::chrono::milliseconds(planWeekRowFailureMs), accessible);
        if (self) {
            self->setBusy(false);
            emit self->settled();
        }
        co_return;
    }
    if (self) {
        self->unlinkedNote_.reset();
        self->setBusy(false);
    }
    SnackBar* bar = showSelfDismissingSnackBar(*toast, weekPlannedMessage(week),
                                               noteId ? QStringLiteral("Open note") : QString(),
                                               std::chrono::milliseconds(6000), accessible);
    if (noteId)
        QObject::connect(bar, &SnackBar::actionTriggered, bar,
                         [router, id = *noteId] { router->go(QStringLiteral("/notes/") + id); });
    // Without a window for dialogs there is nowhere to show it; the plan stands without it.
    if (navigator->hostAttached() && navigator->idOf(QStringLiteral("PlanWeekToast")) == 0)
        runDetached(showToast(navigator, toast), QStringLiteral("The week-planned toast"));
    router->go(QStringLiteral("/week"));
    if (self) emit self->settled();
}

} // namespace orvel
