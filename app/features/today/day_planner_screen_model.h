#pragma once

#include "app/core/async/subscription.h"
#include "app/core/database/tables/settings.h"
#include "app/core/database/tables/work_sessions.h"
#include "app/core/schedule/schedule_filters.h"
#include "app/core/state/timer.h"
#include "app/core/state/view_model.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/timer_session.h"
#include "app/core/timer/work_session_controller.h"
#include "app/core/today/today_values.h"
#include "app/features/today/shared_task_groups.h"
#include "app/features/today/today_screen_rules.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// "\"Write report\" is the task you're timing. The timer has been stopped — mark it complete?"
QString completeTimedTaskQuestion(const QString& title);
inline constexpr const char* completeTimedTaskDialogName = "CompleteTimedTaskDialog";
inline constexpr const char* todayDialogModule = "Orvel.Today";

// The entries of the add menu, by the result each closes the menu with.
enum class TodayAddEntry { newTask = 0, fromJira = 1, codeReview = 2, reviewInbox = 3 };

// The Today screen (DayPlannerScreen.qml): what it shows of today's data and every action it takes.
// QML gives it the width; it follows the shell's phone form, the task groups and the schedule through
// the schedule filters, the task timer and the work-day clock, and keeps the clock in line with the
// stored working day (recovering a day left open on an earlier date). Its snack bars go to its own
// messenger; its dialogs open on the root navigator.
class DayPlannerScreenModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool phone READ phone NOTIFY layoutChanged)
    Q_PROPERTY(bool wide READ isWide NOTIFY layoutChanged)
    Q_PROPERTY(double sidePanelWidth READ sidePanelWidth NOTIFY layoutChanged)
    Q_PROPERTY(QDateTime today READ today NOTIFY headerChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY headerChanged)
    Q_PROPERTY(QString shortDate READ shortDate NOTIFY headerChanged)
    Q_PROPERTY(QString longDate READ longDate NOTIFY headerChanged)
    Q_PROPERTY(QString reportRoute READ reportRoute NOTIFY headerChanged)
    // Out-of-office markers (dayMarker values); working-location ones show through their own control.
    Q_PROPERTY(QVariantList outOfOfficeMarkers READ outOfOfficeMarkers NOTIFY scheduleChanged)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY contentChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY contentChanged)
    Q_PROPERTY(bool filtersHideEverything READ filtersHideEverything NOTIFY contentChanged)
    // The schedule without day markers (std::vector<ScheduleItem>): all of it for the narrow schedule
    // card, and split into timed and all-day items for the timeline. These, copied whole on every read,
    // and the groups (SharedTaskGroups, shared) have signals of their own, so a change elsewhere does not
    // hand them on again.
    Q_PROPERTY(QVariant scheduleValues READ scheduleValues NOTIFY scheduleChanged)
    Q_PROPERTY(QVariant timedValues READ timedValues NOTIFY scheduleChanged)
    Q_PROPERTY(QVariant allDayValues READ allDayValues NOTIFY scheduleChanged)
    Q_PROPERTY(QVariant groups READ groupsValue NOTIFY groupsChanged)
    Q_PROPERTY(QVariant businessHours READ businessHoursValue NOTIFY contentChanged)
    Q_PROPERTY(int carryOverCount READ carryOverCount NOTIFY contentChanged)
    Q_PROPERTY(bool idlePromptShown READ idlePromptShown NOTIFY idleChanged)
    // The suggested task: {id, title}; empty without one.
    Q_PROPERTY(QVariantMap idleTask READ idleTask NOTIFY idleChanged)
    Q_PROPERTY(QString runningTaskId READ runningTaskId NOTIFY timerChanged)
    Q_PROPERTY(QString runningTime READ runningTime NOTIFY timerChanged)
    // The running session (a TimerSession), or nothing.
    Q_PROPERTY(QVariant timerState READ timerState NOTIFY timerChanged)
    // The work-day control: the clock's state and its texts.
    Q_PROPERTY(WorkState workState READ workState NOTIFY workSessionChanged)
    Q_PROPERTY(QString workTooltip READ workTooltip NOTIFY workSessionChanged)
    Q_PROPERTY(QString workTitle READ workTitle NOTIFY workSessionChanged)
    Q_PROPERTY(QString workDetail READ workDetail NOTIFY workSessionChanged)
    Q_PROPERTY(QString workCompact READ workCompact NOTIFY workSessionChanged)
    Q_PROPERTY(bool workEditable READ workEditable NOTIFY workSessionChanged)
    Q_PROPERTY(orvel::SnackBarMessenger* messenger READ messenger CONSTANT)
public:
    // In the order of WorkDayState.
    enum WorkState { NoWorkDay, WorkDayOpen, WorkDayEnded };
    Q_ENUM(WorkState)
    static_assert(int(WorkDayState::open) == WorkDayOpen && int(WorkDayState::ended) == WorkDayEnded);

    explicit DayPlannerScreenModel(QObject* parent = nullptr);
    ~DayPlannerScreenModel() override;

    double width() const { return width_; }
    void setWidth(double width);
    bool phone() const { return phone_; }
    void setPhone(bool phone);
    bool isWide() const { return isWideTodayLayout(width_, phone_); }
    double sidePanelWidth() const { return todaySidePanelWidth(width_); }
    Q_INVOKABLE static bool toolbarShowsTitle(double width) { return width >= toolbarTitleMinWidth; }
    Q_INVOKABLE static bool toolbarShowsDate(double width) { return width >= toolbarDateMinWidth; }

    QDateTime today() const { return today_; }
    QString greeting() const { return greeting_; }
    QString shortDate() const { return todayShortDate(localDate(today_)); }
    QString longDate() const { return todayLongDate(localDate(today_)); }
    // The report of the week before this one.
    QString reportRoute() const;

    QVariantList outOfOfficeMarkers() const { return outOfOfficeMarkers_; }
    int doneCount() const { return done_; }
    int totalCount() const { return total_; }
    bool filtersHideEverything() const {
        return filters_.hasFilters() && filtered_->isEmpty() && split_.timelineItems.empty();
    }
    QVariant scheduleValues() const { return QVariant::fromValue(split_.timelineItems); }
    QVariant timedValues() const { return timelineItemsWhere(false); }
    QVariant allDayValues() const { return timelineItemsWhere(true); }
    QVariant groupsValue() const { return QVariant::fromValue(filtered_); }
    QVariant businessHoursValue() const { return QVariant::fromValue(businessHours_); }
    QVariant timerState() const { return timer_ ? QVariant::fromValue(*timer_) : QVariant(); }
    int carryOverCount() const { return carryOverCount_; }
    bool idlePromptShown() const { return idleShown_; }
    QVariantMap idleTask() const;
    QString runningTaskId() const { return timer_ ? timer_->taskId : QString(); }
    QString runningTime() const { return timer_ ? timer_->formatted() : QString(); }
    WorkState workState() const { return WorkState(work_.state); }
    QString workTooltip() const { return work_.tooltip; }
    QString workTitle() const { return work_.title; }
    QString workDetail() const { return work_.detail; }
    QString workCompact() const { return work_.compact; }
    bool workEditable() const { return work_.editable; }
    SnackBarMessenger* messenger() const { return messenger_; }

    // What the screen derives, for the timeline, the list and the tests.
    const TaskGroups& filteredGroups() const { return *filtered_; }
    const std::vector<DayMarker>& dayMarkers() const { return split_.markers; }
    const std::vector<ScheduleItem>& timelineItems() const { return split_.timelineItems; }
    const std::optional<TodayTask>& suggestion() const { return suggestion_; }
    // The instant the idle refresh is armed for, if any.
    const std::optional<QDateTime>& idleRefreshAt() const { return idleRefreshAt_; }
    bool forgottenStopPromptOpen() const { return forgottenStopOpen_; }

    // The inputs, as the providers hand them over. Each recomputes only what depends on it.
    void setGroups(TaskGroups groups);
    void setSchedule(std::vector<ScheduleItem> schedule);
    void setFilters(ScheduleFilters filters);
    void setToday(const QDateTime& today);
    void setSettings(std::optional<Setting> settings);
    void setTimerSession(std::optional<TimerSession> session);
    void setWorkSession(std::optional<WorkSessionState> session);
    void setCarryOverCount(int count);
    void setDismissedDay(std::optional<QDateTime> day);

    // Row and card actions.
    Q_INVOKABLE void toggle(const QString& taskId);
    Q_INVOKABLE void startTimer(const QString& taskId);
    Q_INVOKABLE void stopTimer();
    // The work-day control's button, by the state it shows.
    Q_INVOKABLE void workButton();
    Q_INVOKABLE void startWork();
    Q_INVOKABLE void stopWork();
    Q_INVOKABLE void editWorkSession();
    Q_INVOKABLE void carryOver();
    Q_INVOKABLE void startSuggested();
    Q_INVOKABLE void snoozeIdlePrompt();
    Q_INVOKABLE void dismissIdlePrompt();
    Q_INVOKABLE void newTask();
    // The add menu closed with that entry's result; anything else (closed without a choice) does nothing.
    Q_INVOKABLE void chooseAddEntry(int result);
    Q_INVOKABLE void openWeeklyReport();

    // The flows, awaitable for tests.
    QCoro::Task<void> runToggle(QString taskId);
    QCoro::Task<void> runCarryOver();
    QCoro::Task<void> runStartWork();
    QCoro::Task<void> runStopWork();
    QCoro::Task<void> runEditWorkSession();
    QCoro::Task<void> runForgottenStop(std::optional<WorkSession> session);
    QCoro::Task<void> runNewTask();

signals:
    void layoutChanged();
    void headerChanged();
    void contentChanged();
    void groupsChanged();
    void scheduleChanged();
    void idleChanged();
    void timerChanged();
    void workSessionChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    QVariant timelineItemsWhere(bool allDay) const;
    void recomputeGroups();
    void recomputeSchedule();
    void refreshHeader();
    // Re-evaluates the idle prompt and re-arms its refresh.
    void refreshIdle();
    void storedWorkSessionChanged(const std::optional<WorkSession>& session);
    // After a failed clock write: the clock shows what is stored, and the user hears why.
    void restoreStoredClock(const QString& failure);
    // Awaits a write the clock already shows; a failed one puts the clock back to what is stored and
    // says why. False when it failed.
    template <typename Result>
    QCoro::Task<bool> recordClockChange(QCoro::Task<Result> write, QString failure);
    std::optional<WorkSession> storedWorkSession() const;
    void showMessage(const QString& text);

    double width_ = 0;
    bool phone_ = false;
    QDateTime today_;
    QString greeting_;
    SharedTaskGroups groups_ = emptyTaskGroups();
    SharedTaskGroups filtered_ = emptyTaskGroups();
    std::vector<ScheduleItem> schedule_;
    ScheduleFilters filters_;
    TodayScheduleSplit split_;
    QVariantList outOfOfficeMarkers_;
    int done_ = 0;
    int total_ = 0;
    std::optional<TodayTask> suggestion_;
    BusinessHours businessHours_;
    std::optional<Setting> settings_;
    int carryOverCount_ = 0;
    std::optional<TimerSession> timer_;
    std::optional<WorkSessionState> workSession_;
    WorkSessionControlText work_;
    std::optional<QDateTime> dismissedDay_;

    std::optional<QDateTime> idleSnoozedUntil_;
    std::optional<QDateTime> idleRefreshAt_;
    Timer idleRefreshTimer_;
    Timer headerTimer_;
    bool idleShown_ = false;
    bool forgottenStopOpen_ = false;
    Subscription lifecycle_;
    SnackBarMessenger* messenger_;
};

} // namespace orvel
