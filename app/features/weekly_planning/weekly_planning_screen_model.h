#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/schedule/day_capacity.h"
#include "app/core/state/view_model.h"
#include "app/features/weekly_planning/weekly_planning.h"
#include "app/features/weekly_planning/weekly_planning_providers.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// The "Plan the week" page: the week (from the route, else the week to plan today) and the five steps —
// last week looked back on, unfinished tasks carried over, each day's capacity, backlog tasks put on
// days, and an intention kept as a note — with finishing the plan. Every rule and text is here; the QML
// lays the steps out.

namespace orvel {

class Router;

// A failed write from a row says why for this long.
inline constexpr int planWeekRowFailureMs = 4000;

class WeeklyPlanningScreenModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime week READ week NOTIFY weekChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY weekChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    // {label, key} per step.
    Q_PROPERTY(QVariantList steps READ steps CONSTANT)
    Q_PROPERTY(QString stepCounter READ stepCounter NOTIFY stepChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stepChanged)
    Q_PROPERTY(bool lastStep READ lastStep NOTIFY stepChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The open step's head: its title, its subtitle and the label of the action beside the title (empty:
    // none; runStepAction runs it).
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY stepHeadChanged)
    Q_PROPERTY(QString stepSubtitle READ stepSubtitle NOTIFY stepHeadChanged)
    Q_PROPERTY(QString stepAction READ stepAction NOTIFY stepHeadChanged)

    // Step 1: last week.
    Q_PROPERTY(QDateTime reportWeek READ reportWeek NOTIFY weekChanged)
    Q_PROPERTY(QString reportHeading READ reportHeading NOTIFY weekChanged)
    Q_PROPERTY(bool replayLoaded READ replayLoaded NOTIFY replayChanged)
    Q_PROPERTY(QString replaySummary READ replaySummaryText NOTIFY replayChanged)
    Q_PROPERTY(bool draftAvailable READ draftAvailable NOTIFY draftChanged)
    // {id, title, subtitle, color}.
    Q_PROPERTY(QVariantList finishedRows READ finishedRows NOTIFY replayChanged)
    Q_PROPERTY(QVariantList slippedRows READ slippedRows NOTIFY replayChanged)

    // Step 2: carry-over.
    Q_PROPERTY(bool carryLoaded READ carryLoaded NOTIFY carryChanged)
    Q_PROPERTY(QString carrySubtitle READ carrySubtitle NOTIFY carryChanged)
    // Empty when nothing carries over.
    Q_PROPERTY(QString carryAllLabel READ carryAllLabel NOTIFY carryChanged)
    // {id, title, subtitle, color}.
    Q_PROPERTY(QVariantList carryRows READ carryRows NOTIFY carryChanged)
    // The days the day menus offer, "Mon, Jan 5", in order; an index is a choice's place here.
    Q_PROPERTY(QStringList dayChoices READ dayChoices NOTIFY weekChanged)

    // Step 3: capacity.
    Q_PROPERTY(QString capacitySubtitle READ capacitySubtitleText NOTIFY capacityChanged)
    // {label, gone, capacity, details, dimmed}, Sunday to Saturday.
    Q_PROPERTY(QVariantList capacityRows READ capacityRows NOTIFY capacityChanged)

    // Step 4: backlog.
    // {id, title, subtitle (the estimate), color}.
    Q_PROPERTY(QVariantList backlogRows READ backlogRows NOTIFY backlogChanged)
    // {label, capacity, chips: [{title, color, done}], accepts, dimmed}, Sunday to Saturday.
    Q_PROPERTY(QVariantList dayCards READ dayCards NOTIFY backlogChanged)

    // Step 5: intention.
    Q_PROPERTY(QString intention READ intention WRITE setIntention NOTIFY intentionChanged)
    Q_PROPERTY(bool hasIntentionNote READ hasIntentionNote NOTIFY intentionNoteChanged)

    // The steps' fixed words.
    Q_PROPERTY(QString finishedEmptyText READ finishedEmptyText CONSTANT)
    Q_PROPERTY(QString slippedEmptyText READ slippedEmptyText CONSTANT)
    Q_PROPERTY(QString backlogSubtitle READ backlogSubtitle CONSTANT)
    Q_PROPERTY(QString backlogEmptyText READ backlogEmptyText CONSTANT)
    Q_PROPERTY(QString intentionSubtitle READ intentionSubtitle CONSTANT)
    Q_PROPERTY(QString intentionHint READ intentionHint CONSTANT)
public:
    static QString finishedEmptyText() { return QStringLiteral("Nothing finished last week."); }
    static QString slippedEmptyText() {
        return QStringLiteral("Nothing slipped — everything planned got done.");
    }
    static QString backlogSubtitle() {
        return QStringLiteral(
            "Drag backlog tasks onto a day, or pick one from a task's menu. A day that can't "
            "hold a task says so, but takes it.");
    }
    static QString backlogEmptyText() { return QStringLiteral("The backlog is empty."); }
    static QString intentionSubtitle() {
        return QStringLiteral("Optional: what would make this week a good one? It is kept as a note, tagged "
                              "\"weekly intention\".");
    }
    static QString intentionHint() { return QStringLiteral("This week I want to…"); }

    explicit WeeklyPlanningScreenModel(QObject* parent = nullptr);

    QDateTime week() const { return week_; }
    static QString title() { return QStringLiteral("Plan the week"); }
    QString subtitle() const;
    int step() const { return int(step_); }
    static QVariantList steps();
    QString stepCounter() const { return planWeekStepCounter(step_); }
    bool canGoBack() const { return step_ != PlanWeekStep::replay; }
    bool lastStep() const { return step_ == PlanWeekStep::intention; }
    bool busy() const { return busy_; }
    QString stepTitle() const;
    QString stepSubtitle() const;
    QString stepAction() const;

    QDateTime reportWeek() const;
    QString reportHeading() const;
    bool replayLoaded() const { return replay_.has_value(); }
    QString replaySummaryText() const;
    bool draftAvailable() const { return draft_.has_value(); }
    QVariantList finishedRows() const;
    QVariantList slippedRows() const;

    bool carryLoaded() const { return carry_.has_value(); }
    QString carrySubtitle() const;
    QString carryAllLabel() const;
    QVariantList carryRows() const;
    QStringList dayChoices() const;

    QString capacitySubtitleText() const;
    QVariantList capacityRows() const;

    QVariantList backlogRows() const;
    QVariantList dayCards() const;

    QString intention() const { return intention_; }
    void setIntention(const QString& text);
    bool hasIntentionNote() const { return intentionNoteId_.has_value(); }

    // What the waiting dialog's field suggests: Who or what "Fix login" waits on.
    static QString waitingOnHint(const QString& title);
    Q_INVOKABLE static bool backlogBeside(double width) { return backlogBesideDays(width); }

    Q_INVOKABLE void previousWeek();
    Q_INVOKABLE void nextWeek();
    Q_INVOKABLE void goToday();
    Q_INVOKABLE void goToStep(int step);
    Q_INVOKABLE void back();
    Q_INVOKABLE void next();

    // "Draft status", "Move all to …" or "Open this week's note", by the open step.
    Q_INVOKABLE void runStepAction();
    Q_INVOKABLE void draftStatus();
    // Moves every carried task to the first day ahead, with an undo.
    Q_INVOKABLE void carryAll();
    // A carried task onto a day of dayChoices.
    Q_INVOKABLE void rescheduleCarried(const QString& taskId, int choice);
    Q_INVOKABLE void moveCarriedToBacklog(const QString& taskId);
    // Asks whom the task waits on, then sets it waiting.
    Q_INVOKABLE void waitOnSomeone(const QString& taskId);
    // Reads the task's tracked time, asks, then deletes.
    Q_INVOKABLE void deleteCarried(const QString& taskId);
    // A backlog task onto a day of dayChoices, with the day's fit warning.
    Q_INVOKABLE void scheduleBacklog(const QString& taskId, int choice);
    // A task dragged onto the day card (0 Sunday … 6 Saturday); days not ahead take nothing.
    Q_INVOKABLE void dropOnDay(int dayIndex, const QVariant& payload);
    Q_INVOKABLE void openIntentionNote();
    Q_INVOKABLE void finish();

    // Shows the week (a week start); the step stays, the intention clears.
    void showWeek(const QDateTime& week);

signals:
    void weekChanged();
    void stepChanged();
    void busyChanged();
    void stepHeadChanged();
    void replayChanged();
    void draftChanged();
    void carryChanged();
    void capacityChanged();
    void backlogChanged();
    void intentionChanged();
    void intentionNoteChanged();
    // A gesture's writes (and their message) are done.
    void settled();

protected:
    void bind(ProviderContainer& container) override;

private:
    void followRoute(const Router& router);
    void follow();
    void setStep(PlanWeekStep step);
    void setBusy(bool busy);
    void say(const QString& text);
    std::optional<QDateTime> choice(int index) const;
    std::optional<TaskWithProject> carried(const QString& taskId) const;
    std::optional<DayCapacity> capacityOn(const QDateTime& day) const;
    std::vector<DayCapacity> capacitiesFromToday() const;
    // Runs a row's write; a failure says `failure` and why.
    void runRowWrite(QCoro::Task<void> write, QString failure, QString what);
    QCoro::Task<void> rowWrite(QCoro::Task<void> write, QString failure);
    QCoro::Task<void> runCarryAll(QDateTime from);
    QCoro::Task<void> runWaitOn(TaskWithProject row);
    QCoro::Task<void> runDelete(TaskWithProject row);
    QCoro::Task<void> runDrop(QString taskId, QDateTime day);
    QCoro::Task<void> runFinish(QDateTime week, QString text);

    QDateTime week_;
    QDateTime today_;
    PlanWeekStep step_ = PlanWeekStep::replay;
    bool busy_ = false;
    QString intention_;
    std::optional<QString> intentionNoteId_;
    // A note made by a finish that failed afterwards: the next finish of that week adds to it.
    std::optional<std::pair<QDateTime, QString>> unlinkedNote_;

    std::optional<WeekReplay> replay_;
    std::chrono::seconds recorded_{0};
    std::optional<QString> draft_;
    std::optional<std::vector<TaskWithProject>> carry_;
    QMap<QDateTime, DayCapacity> capacities_;
    std::vector<TaskWithProject> backlog_;
    std::vector<TaskWithProject> weekRows_;
    std::optional<Setting> settings_;

    std::vector<Subscription> weekSubscriptions_;
};

} // namespace orvel
