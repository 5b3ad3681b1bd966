#include "app/features/today/day_planner_screen_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/app_lifecycle.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/projects/code_review_template.h"
#include "app/core/projects/task_follow_up.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/router/shown_sidebar.h"
#include "app/core/router/week_routes.h"
#include "app/core/state/clock.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/tasks/task_editor.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/time_dialogs.h"
#include "app/core/timer/timer_controller.h"
#include "app/core/today/carry_over_message.h"
#include "app/core/today/completion_linger.h"
#include "app/core/today/today_providers.h"
#include "app/shared/widgets/layout/user_action_context.h"

#include <QAccessible>
#include <QDebug>
#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <iterator>

namespace orvel {

using namespace std::chrono_literals;

QString completeTimedTaskQuestion(const QString& title) {
    return QStringLiteral("\"%1\" is the task you're timing. The timer has been stopped — mark it complete?")
        .arg(title);
}

namespace {

QCoro::Task<bool> confirmCompletingTimedTask(std::shared_ptr<RootNavigator> navigator, QString title) {
    const QmlComponentName dialog{QString::fromLatin1(todayDialogModule),
                                  QString::fromLatin1(completeTimedTaskDialogName)};
    QVariantMap properties{{QStringLiteral("message"), completeTimedTaskQuestion(title)}};
    const QVariant answer = co_await navigator->show(dialog, std::move(properties));
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<void> restoreCarriedDates(std::shared_ptr<TasksDao> tasks, QMap<QString, QDateTime> previous) {
    co_await tasks->restoreScheduledDates(previous);
}

QCoro::Task<void> startTimerOn(TimerController& timer, QString taskId) {
    co_await timer.start(std::move(taskId));
}

QCoro::Task<void> stopTimerOf(TimerController& timer) {
    co_await timer.stop();
}

} // namespace

DayPlannerScreenModel::DayPlannerScreenModel(QObject* parent)
    : ViewModel(parent), messenger_(new SnackBarMessenger(this)) {
    work_ = workSessionControlText(std::nullopt);
    greeting_ = todayGreeting(localTimeOfDay(clockNow()));
}

DayPlannerScreenModel::~DayPlannerScreenModel() {
    idleRefreshTimer_.cancel();
    lifecycle_.cancel();
}

void DayPlannerScreenModel::bind(ProviderContainer& container) {
    watch(shownPhoneFormProvider, [this](bool phone) { setPhone(phone); });
    watch(currentDayProvider, [this](const QDateTime& today) { setToday(today); });
    watch(scheduleFiltersProvider, [this](const ScheduleFilters& filters) { setFilters(filters); });
    watch(todayTaskGroupsProvider, [this](const TaskGroups& groups) { setGroups(groups); });
    watch(todayScheduleProvider,
          [this](const std::vector<ScheduleItem>& schedule) { setSchedule(schedule); });
    watch(settingsProvider, [this](const AsyncValue<Setting>& settings) {
        const Setting* row = settings.valueOrNull();
        setSettings(row ? std::optional(*row) : std::nullopt);
    });
    watch(pastIncompleteCountProvider,
          [this](const AsyncValue<qint64>& count) { setCarryOverCount(int(count.valueOr(0))); });
    watch(timerControllerProvider,
          [this](const std::optional<TimerSession>& session) { setTimerSession(session); });
    watch(workSessionControllerProvider,
          [this](const std::optional<WorkSessionState>& session) { setWorkSession(session); });
    watch(idlePromptDismissedDayProvider,
          [this](const std::optional<QDateTime>& day) { setDismissedDay(day); });
    watch(todayWorkSessionProvider, [this](const AsyncValue<std::optional<WorkSession>>& stored) {
        if (stored.isLoading() || !stored.hasValue() || stored.hasError()) return;
        storedWorkSessionChanged(*stored.valueOrNull());
    });
    lifecycle_ = container.read(appLifecycleProvider)->listen([this](engine::AppLifecycleState state) {
        if (state != engine::AppLifecycleState::Resumed) return;
        runDetached(runForgottenStop(storedWorkSession()), QStringLiteral("Closing a forgotten work day"));
    });
}

// ---- Inputs ---------------------------------------------------------------------------------------

void DayPlannerScreenModel::setWidth(double width) {
    if (qFuzzyCompare(width, width_)) return;
    width_ = width;
    emit layoutChanged();
}

void DayPlannerScreenModel::setPhone(bool phone) {
    if (phone == phone_) return;
    phone_ = phone;
    emit layoutChanged();
}

void DayPlannerScreenModel::setGroups(TaskGroups groups) {
    groups_ = std::make_shared<const TaskGroups>(std::move(groups));
    recomputeGroups();
}

void DayPlannerScreenModel::setSchedule(std::vector<ScheduleItem> schedule) {
    schedule_ = std::move(schedule);
    recomputeSchedule();
}

void DayPlannerScreenModel::setFilters(ScheduleFilters filters) {
    if (filters == filters_) return;
    filters_ = std::move(filters);
    recomputeGroups();
    recomputeSchedule();
}

void DayPlannerScreenModel::setToday(const QDateTime& today) {
    if (today == today_) return;
    today_ = today;
    refreshHeader();
    recomputeGroups();
}

void DayPlannerScreenModel::setSettings(std::optional<Setting> settings) {
    settings_ = std::move(settings);
    const BusinessHours hours = businessHoursOf(settings_ ? &*settings_ : nullptr);
    if (hours == businessHours_) return;
    businessHours_ = hours;
    emit contentChanged();
}

void DayPlannerScreenModel::setTimerSession(std::optional<TimerSession> session) {
    // A tick only moves the time; whether anything runs, and what, is what the idle prompt reads.
    const bool runningChanged =
        timer_.has_value() != session.has_value() || (timer_ && session && timer_->taskId != session->taskId);
    if (session == timer_) return;
    timer_ = std::move(session);
    emit timerChanged();
    if (runningChanged) refreshIdle();
}

void DayPlannerScreenModel::setWorkSession(std::optional<WorkSessionState> session) {
    workSession_ = std::move(session);
    WorkSessionControlText text = workSessionControlText(workSession_);
    if (text == work_) return;
    work_ = std::move(text);
    emit workSessionChanged();
}

void DayPlannerScreenModel::setCarryOverCount(int count) {
    if (count == carryOverCount_) return;
    carryOverCount_ = count;
    emit contentChanged();
}

void DayPlannerScreenModel::setDismissedDay(std::optional<QDateTime> day) {
    dismissedDay_ = std::move(day);
    refreshIdle();
}

// ---- What the screen shows ------------------------------------------------------------------------

void DayPlannerScreenModel::recomputeGroups() {
    // Without filters the screen shows today's groups themselves, shared.
    SharedTaskGroups filtered =
        filters_.hasFilters()
            ? std::make_shared<const TaskGroups>(filterTaskGroups(*groups_, filters_, today_))
            : groups_;
    const bool changed = filtered != filtered_ && *filtered != *filtered_;
    if (changed) filtered_ = std::move(filtered);
    done_ = 0;
    total_ = 0;
    for (const auto* group : {&filtered_->today, &filtered_->review, &filtered_->overdue}) {
        done_ += orvel::doneCount(*group);
        total_ += int(group->size());
    }
    suggestion_ = idleSuggestion(*filtered_);
    if (changed) emit groupsChanged();
    emit contentChanged();
    refreshIdle();
}

void DayPlannerScreenModel::recomputeSchedule() {
    split_ = splitTodaySchedule(schedule_, filters_);
    outOfOfficeMarkers_.clear();
    for (const DayMarker& marker : split_.markers)
        if (!marker.isWorkingLocation()) outOfOfficeMarkers_ << QVariant::fromValue(marker);
    emit scheduleChanged();
    emit contentChanged();
    refreshIdle();
}

QVariant DayPlannerScreenModel::timelineItemsWhere(bool allDay) const {
    std::vector<ScheduleItem> items;
    std::copy_if(split_.timelineItems.begin(), split_.timelineItems.end(), std::back_inserter(items),
                 [allDay](const ScheduleItem& item) { return item.isAllDay == allDay; });
    return QVariant::fromValue(items);
}

void DayPlannerScreenModel::refreshHeader() {
    const QDateTime now = clockNow();
    greeting_ = todayGreeting(localTimeOfDay(now));
    emit headerChanged();
    // The greeting turns at noon and at five; midnight brings a new day anyway.
    headerTimer_.cancel();
    for (const int hour : {12, 17}) {
        const QDateTime turn(localDate(now), QTime(hour, 0), Qt::LocalTime);
        if (turn > now) {
            headerTimer_ =
                Timer::singleShot(std::chrono::milliseconds(now.msecsTo(turn)), [this] { refreshHeader(); });
            break;
        }
    }
}

QString DayPlannerScreenModel::reportRoute() const {
    return today_.isValid() ? reportRouteForDate(localDate(today_).addDays(-7)) : QString();
}

QVariantMap DayPlannerScreenModel::idleTask() const {
    if (!suggestion_) return {};
    return {{QStringLiteral("id"), suggestion_->id}, {QStringLiteral("title"), suggestion_->title}};
}

void DayPlannerScreenModel::refreshIdle() {
    const QDateTime now = clockNow();
    const bool shown = orvel::idlePromptShown(
        {timer_.has_value(), suggestion_.has_value(), dismissedDay_, idleSnoozedUntil_}, split_.timelineItems,
        now);
    const std::optional<QDateTime> next = nextIdleRefresh(split_.timelineItems, idleSnoozedUntil_, now);
    if (!next) {
        idleRefreshTimer_.cancel();
        idleRefreshAt_.reset();
    } else if (!(next == idleRefreshAt_ && idleRefreshTimer_.isActive())) {
        idleRefreshTimer_.cancel();
        idleRefreshAt_ = next;
        idleRefreshTimer_ =
            Timer::singleShot(std::chrono::milliseconds(now.msecsTo(*next)), [this] { refreshIdle(); });
    }
    idleShown_ = shown;
    emit idleChanged();
}

// ---- Actions --------------------------------------------------------------------------------------

void DayPlannerScreenModel::showMessage(const QString& text) {
    showSelfDismissingSnackBar(*messenger_, text, {}, SnackBarMessenger::defaultDuration,
                               QAccessible::isActive());
}

void DayPlannerScreenModel::toggle(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(runToggle(taskId), QStringLiteral("Completing a task on Today"));
}

QCoro::Task<void> DayPlannerScreenModel::runToggle(QString taskId) {
    QPointer<DayPlannerScreenModel> self(this);
    std::optional<TodayTask> found;
    for (const auto* group :
         {&groups_->today, &groups_->review, &groups_->overdue, &groups_->waiting, &groups_->backlog}) {
        const auto at = std::find_if(group->begin(), group->end(),
                                     [&](const TodayTask& task) { return task.id == taskId; });
        if (at == group->end()) continue;
        found = *at;
        break;
    }
    if (!found) co_return;
    const TodayTask task = *std::move(found);
    const bool markDone = !task.done;
    ProviderContainer& container = this->container();
    const auto commands = container.read(taskCommandsProvider);
    TimerController& timer = container.notifier(timerControllerProvider);
    if (markDone && timer.current() && timer.current()->taskId == taskId) {
        // Timing stops whatever the answer: the user is done working on it either way.
        co_await timer.stop();
        const bool confirmed =
            co_await confirmCompletingTimedTask(container.read(rootNavigatorKey), task.title);
        if (!confirmed) co_return;
    }
    if (!self) {
        co_await commands->markDone(taskId, markDone);
        co_return;
    }
    CompletionLinger& linger = self->container().notifier(completionLingerProvider);
    if (markDone && lingerEligibleIds(*self->filtered_).contains(taskId))
        linger.linger(taskId);
    else if (!markDone)
        linger.cancel(taskId);
    co_await completeTaskWithFollowUp(userActionContext(self->container(), self->messenger_, self), markDone,
                                      task.projectId, taskId, task.title);
}

void DayPlannerScreenModel::startTimer(const QString& taskId) {
    if (!isAttached()) return;
    runDetached(startTimerOn(container().notifier(timerControllerProvider), taskId),
                QStringLiteral("Starting the timer on Today"));
}

void DayPlannerScreenModel::stopTimer() {
    if (!isAttached()) return;
    runDetached(stopTimerOf(container().notifier(timerControllerProvider)),
                QStringLiteral("Stopping the timer on Today"));
}

void DayPlannerScreenModel::startSuggested() {
    if (suggestion_) startTimer(suggestion_->id);
}

void DayPlannerScreenModel::snoozeIdlePrompt() {
    idleSnoozedUntil_ = clockNow().addSecs(idleSnoozeSeconds);
    refreshIdle();
}

void DayPlannerScreenModel::dismissIdlePrompt() {
    if (!isAttached()) return;
    container().notifier(idlePromptDismissedDayProvider).set(today_);
}

void DayPlannerScreenModel::carryOver() {
    if (!isAttached()) return;
    runDetached(runCarryOver(), QStringLiteral("Carrying tasks forward"));
}

QCoro::Task<void> DayPlannerScreenModel::runCarryOver() {
    QPointer<DayPlannerScreenModel> self(this);
    const auto tasks = container().read(tasksDaoProvider);
    QMap<QString, QDateTime> moved;
    try {
        moved = co_await tasks->carryOverTo(today_);
    } catch (...) {
        if (self)
            self->showMessage(
                failureMessage(QStringLiteral("Couldn't carry the tasks forward"), std::current_exception()));
        co_return;
    }
    if (moved.isEmpty() || !self) co_return;
    SnackBar* bar = showSelfDismissingSnackBar(*self->messenger_, carriedForwardMessage(int(moved.size())),
                                               QStringLiteral("Undo"), 6s, QAccessible::isActive());
    connect(bar, &SnackBar::actionTriggered, bar, [tasks, moved] {
        runDetached(restoreCarriedDates(tasks, moved), QStringLiteral("Undoing a carry-over"));
    });
}

// ---- The working day ------------------------------------------------------------------------------

std::optional<WorkSession> DayPlannerScreenModel::storedWorkSession() const {
    if (!isAttached()) return std::nullopt;
    const auto* stored = container().read(todayWorkSessionProvider).valueOrNull();
    return stored ? *stored : std::nullopt;
}

void DayPlannerScreenModel::storedWorkSessionChanged(const std::optional<WorkSession>& session) {
    WorkSessionController& clock = container().notifier(workSessionControllerProvider);
    if (!session) {
        clock.clearIfInactive();
        return;
    }
    clock.syncFromPersisted(session->startedAt, session->endedAt);
    runDetached(runForgottenStop(session), QStringLiteral("Closing a forgotten work day"));
}

void DayPlannerScreenModel::restoreStoredClock(const QString& failure) {
    WorkSessionController& clock = container().notifier(workSessionControllerProvider);
    if (const auto stored = storedWorkSession())
        clock.syncFromPersisted(stored->startedAt, stored->endedAt);
    else
        clock.clear();
    showMessage(failure);
}

template <typename Result>
QCoro::Task<bool> DayPlannerScreenModel::recordClockChange(QCoro::Task<Result> write, QString failure) {
    QPointer<DayPlannerScreenModel> self(this);
    try {
        co_await std::move(write);
        co_return true;
    } catch (...) {
        if (self) self->restoreStoredClock(failureMessage(failure, std::current_exception()));
    }
    co_return false;
}

void DayPlannerScreenModel::workButton() {
    if (work_.state == WorkDayState::open)
        stopWork();
    else if (work_.state == WorkDayState::ended)
        editWorkSession();
    else
        startWork();
}

void DayPlannerScreenModel::startWork() {
    if (!isAttached()) return;
    runDetached(runStartWork(), QStringLiteral("Clocking in"));
}

QCoro::Task<void> DayPlannerScreenModel::runStartWork() {
    const auto sessions = container().read(workSessionsDaoProvider);
    container().notifier(workSessionControllerProvider).start();
    const QString failure = QStringLiteral("Couldn't clock in");
    co_await recordClockChange(sessions->startWork(), failure);
}

void DayPlannerScreenModel::stopWork() {
    if (!isAttached()) return;
    runDetached(runStopWork(), QStringLiteral("Clocking out"));
}

QCoro::Task<void> DayPlannerScreenModel::runStopWork() {
    const std::optional<WorkSession> stored = storedWorkSession();
    if (stored && !stored->endedAt && stored->startedAt < localDayOf(clockNow())) {
        co_await runForgottenStop(stored);
        co_return;
    }
    const auto sessions = container().read(workSessionsDaoProvider);
    container().notifier(workSessionControllerProvider).stop();
    const QString failure = QStringLiteral("Couldn't clock out");
    co_await recordClockChange(sessions->stopWork(), failure);
}

void DayPlannerScreenModel::editWorkSession() {
    if (!isAttached()) return;
    runDetached(runEditWorkSession(), QStringLiteral("Editing the work day"));
}

QCoro::Task<void> DayPlannerScreenModel::runEditWorkSession() {
    QPointer<DayPlannerScreenModel> self(this);
    const std::optional<WorkSession> stored = storedWorkSession();
    if (!stored) co_return;
    const auto sessions = container().read(workSessionsDaoProvider);
    const auto result = co_await showWorkSessionEditor(container().read(rootNavigatorKey), stored->startedAt,
                                                       stored->endedAt);
    if (!result || !self) co_return;
    const QString failure = QStringLiteral("Couldn't save the work day");
    if (std::holds_alternative<WorkSessionCleared>(*result)) {
        self->container().notifier(workSessionControllerProvider).clear();
        co_await self->recordClockChange(sessions->deleteSession(stored->id), failure);
    } else {
        const WorkSessionTimeEdit times = std::get<WorkSessionTimesUpdated>(*result).times;
        co_await self->recordClockChange(sessions->updateTimes(stored->id, times.startedAt, times.endedAt),
                                         failure);
    }
}

QCoro::Task<void> DayPlannerScreenModel::runForgottenStop(std::optional<WorkSession> session) {
    // The wall clock, not the day on screen: after a night asleep the day may not have rolled over yet.
    if (!session || session->endedAt || !isAttached() || session->startedAt >= localDayOf(clockNow()) ||
        forgottenStopOpen_)
        co_return;
    QPointer<DayPlannerScreenModel> self(this);
    forgottenStopOpen_ = true;
    // The mark goes with the flow however it ends.
    const auto release = qScopeGuard([self] {
        if (self) self->forgottenStopOpen_ = false;
    });
    ProviderContainer& container = this->container();
    const auto sleep = container.read(sleepMonitorProvider);
    const auto sessions = container.read(workSessionsDaoProvider);
    const auto navigator = container.read(rootNavigatorKey);
    std::optional<QDateTime> lastSleep;
    try {
        lastSleep = co_await sleep->lastSleepTime();
    } catch (...) {
        // Without it the end of the business day is proposed.
    }
    if (!self) co_return;
    const QDateTime proposed = defaultForgottenStopEnd(
        forgottenStopEndHour(settings_ ? &*settings_ : nullptr), lastSleep, session->startedAt);
    const std::optional<QDateTime> chosen =
        co_await showForgottenStopPrompt(navigator, proposed, session->startedAt);
    if (!chosen || !self) co_return;
    const QString closeFailure = QStringLiteral("Couldn't close the earlier work day");
    const bool closed = co_await self->recordClockChange(
        sessions->updateTimes(session->id, session->startedAt, *chosen), closeFailure);
    if (!closed || !self) co_return;
    WorkSessionController& clock = self->container().notifier(workSessionControllerProvider);
    clock.stopAt(*chosen);
    clock.start();
    const QString startFailure = QStringLiteral("Couldn't clock in");
    co_await self->recordClockChange(sessions->startWork(), startFailure);
}

// ---- Adding ---------------------------------------------------------------------------------------

void DayPlannerScreenModel::newTask() {
    if (!isAttached()) return;
    runDetached(runNewTask(), QStringLiteral("Adding a task on Today"));
}

QCoro::Task<void> DayPlannerScreenModel::runNewTask() {
    QPointer<DayPlannerScreenModel> self(this);
    const std::optional<bool> created = co_await showCreateTaskDialog(container().read(rootNavigatorKey));
    if (created && *created && self) self->showMessage(QStringLiteral("Task added"));
}

void DayPlannerScreenModel::chooseAddEntry(int result) {
    if (!isAttached()) return;
    const auto context = [this] { return userActionContext(container(), messenger_, this); };
    switch (result) {
    case int(TodayAddEntry::newTask):
        newTask();
        break;
    case int(TodayAddEntry::codeReview):
        runDetached(addCodeReviewTask(context()), QStringLiteral("Adding a code review"));
        break;
    case int(TodayAddEntry::reviewInbox):
        runDetached(openReviewInbox(context()), QStringLiteral("Opening the review inbox"));
        break;
    case int(TodayAddEntry::fromJira):
        runDetached(addTaskFromJira(context()), QStringLiteral("Adding a task from Jira"));
        break;
    default:
        break;
    }
}

void DayPlannerScreenModel::openWeeklyReport() {
    if (!isAttached() || !today_.isValid()) return;
    container().read(routerProvider)->go(reportRoute());
}

} // namespace orvel
