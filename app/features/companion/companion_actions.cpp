#include "app/features/companion/companion_actions.h"

#include "app/core/briefing/morning_briefing_providers.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/notes/append_note_paragraph.h"
#include "app/core/notes/title_and_rest.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/core/tasks/task_commands.h"
#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"
#include "app/core/time/work_duration.h"
#include "app/core/timer/timer_controller.h"
#include "app/core/timer/work_session_controller.h"
#include "app/core/today/join_overlay_meetings.h"
#include "app/core/today/today_providers.h"
#include "app/features/companion/companion_providers.h"
#include "app/features/companion/companion_snapshot_builder.h"
#include "app/shared/widgets/meetings/join_overlay_actions.h"

#include <QLoggingCategory>
#include <QPointer>

namespace orvel {

namespace {

Q_LOGGING_CATEGORY(lcCompanion, "orvel.companion")

using namespace companion;

CompanionOutcome done(QString message, bool needsApp = false) {
    return {true, std::move(message), needsApp};
}
CompanionOutcome refused(QString message, bool needsApp = false) {
    return {false, std::move(message), needsApp};
}

QString clockText(const QDateTime& instant) {
    return formatTimeOfDay(localTimeOfDay(instant));
}

// The container of a command that awaits: it may be disposed (the app quitting) before the command
// resumes, and then the command ends instead of reaching into it.
class ContainerGuard {
public:
    explicit ContainerGuard(ProviderContainer& container)
        : container_(&container), alive_(container.lifetimeObject()) {}
    ProviderContainer& operator*() const {
        if (!alive_) throw StateError("Orvel closed before the command finished");
        return *container_;
    }
    ProviderContainer* operator->() const { return &**this; }

private:
    ProviderContainer* container_;
    QPointer<QObject> alive_;
};

// Puts the work-day clock back to the stored session after a write failed, as Today does.
void showStoredClock(WorkSessionController& clock, const std::optional<WorkSession>& stored) {
    if (stored)
        clock.syncFromPersisted(stored->startedAt, stored->endedAt);
    else
        clock.clear();
}

} // namespace

QCoro::Task<CompanionOutcome> CompanionActions::run(CompanionCommand command) {
    if (auto* c = std::get_if<StartTimer>(&command)) return startTimer(c->taskId);
    if (auto* c = std::get_if<CaptureTask>(&command)) return captureTask(c->text, c->today);
    if (auto* c = std::get_if<CaptureNote>(&command)) return captureNote(c->text);
    if (auto* c = std::get_if<JoinMeeting>(&command)) return joinMeeting(c->key);
    if (std::holds_alternative<ClockIn>(command)) return clockIn();
    if (std::holds_alternative<ClockOut>(command)) return clockOut();
    if (std::holds_alternative<StopTimer>(command)) return stopTimer();
    return whatsNext();
}

QCoro::Task<CompanionOutcome> CompanionActions::clockIn() {
    const ContainerGuard c(container_);
    const auto sessions = c->read(workSessionsDaoProvider);
    const QDateTime today = localDayOf(clockNow());
    const std::optional<WorkSession> stored = co_await sessions->getForDayIncludingActive(today);
    if (stored && !stored->endedAt) {
        if (stored->startedAt < today) co_return refused(earlierDayClockMessage, true);
        co_return done(QStringLiteral("Already clocked in since ") + clockText(stored->startedAt));
    }
    const QDateTime now = clockNow();
    c->notifier(workSessionControllerProvider).start();
    try {
        co_await sessions->startWork();
    } catch (...) {
        // The companion never shows a day that was not recorded.
        showStoredClock(c->notifier(workSessionControllerProvider), stored);
        throw;
    }
    const QString clockedIn = QStringLiteral("Clocked in at ") + clockText(now);
    bool briefingWaits = false;
    try {
        briefingWaits = co_await morningBriefingWaiting(*c);
    } catch (const std::exception& e) {
        // The clock-in stands; only the pointer to the briefing is lost.
        qCWarning(lcCompanion).noquote() << "Could not tell whether the morning briefing waits:" << e.what();
    }
    if (!briefingWaits) co_return done(clockedIn);
    c->read(routerProvider)->go(QStringLiteral("/today"));
    co_return done(clockedIn + QStringLiteral(". Your morning briefing is on Today."), true);
}

QCoro::Task<CompanionOutcome> CompanionActions::clockOut() {
    const ContainerGuard c(container_);
    const auto sessions = c->read(workSessionsDaoProvider);
    const std::optional<WorkSession> stored =
        co_await sessions->getForDayIncludingActive(localDayOf(clockNow()));
    if (!stored || stored->endedAt) co_return refused(QStringLiteral("You're not clocked in"));
    const QDateTime now = clockNow();
    if (stored->startedAt < localDayOf(now)) co_return refused(earlierDayClockMessage, true);
    c->notifier(workSessionControllerProvider).stop();
    try {
        co_await sessions->stopWork();
    } catch (...) {
        showStoredClock(c->notifier(workSessionControllerProvider), stored);
        throw;
    }
    const qint64 worked = roundSecondsToQuarterHour(stored->startedAt.secsTo(now));
    co_return done(QStringLiteral("Clocked out after ") + formatWorkDuration(std::chrono::seconds(worked)));
}

QCoro::Task<CompanionOutcome> CompanionActions::startTimer(QString taskId) {
    const ContainerGuard c(container_);
    const SharedFuture<void> restored = c->notifier(timerControllerProvider).restored();
    // A command at start-up acts on the timer as it was when the app last quit.
    co_await restored;
    const auto tasks = c->read(tasksDaoProvider);
    const std::optional<Task> task = co_await tasks->getTaskById(taskId);
    if (!task) co_return refused(QStringLiteral("That task no longer exists"));
    if (task->status == TaskStatus::done || task->status == TaskStatus::cancelled)
        co_return refused(task->title + QStringLiteral(" is already done"));
    TimerController& timer = c->notifier(timerControllerProvider);
    const std::optional<TimerSession> before = timer.current();
    // Starting the timed task again would stop it.
    if (before && before->taskId == taskId) co_return done(QStringLiteral("Already timing ") + task->title);
    co_await timer.start(taskId);
    co_return done((before ? QStringLiteral("Switched to ") : QStringLiteral("Timing ")) + task->title);
}

QCoro::Task<CompanionOutcome> CompanionActions::stopTimer() {
    const ContainerGuard c(container_);
    const SharedFuture<void> restored = c->notifier(timerControllerProvider).restored();
    co_await restored;
    const std::optional<TimerSession> session = c->notifier(timerControllerProvider).current();
    if (!session) co_return refused(QStringLiteral("No timer is running"));
    const auto tasks = c->read(tasksDaoProvider);
    const std::optional<Task> task = co_await tasks->getTaskById(session->taskId);
    co_await c->notifier(timerControllerProvider).stop();
    co_return done(QStringLiteral("Stopped timing ") + (task ? task->title : QStringLiteral("the task")));
}

QCoro::Task<CompanionOutcome> CompanionActions::captureTask(QString text, bool today) {
    const std::pair<QString, QString> parts = splitTitleAndRest(text);
    const QString title = parts.first;
    const QString rest = parts.second;
    if (title.isEmpty()) co_return refused(QStringLiteral("There was nothing to capture"));
    NewTask task{TasksCompanion::insert(title), {}, std::nullopt};
    if (!rest.isEmpty()) task.task.description = rest;
    if (today) task.task.scheduledDate = localDayOf(clockNow());
    const auto commands = container_.read(taskCommandsProvider);
    co_await commands->create(std::move(task));
    co_return done(QStringLiteral("Added ") + title + (today ? QStringLiteral(" for today") : QString()));
}

QCoro::Task<CompanionOutcome> CompanionActions::captureNote(QString text) {
    const std::pair<QString, QString> parts = splitTitleAndRest(text);
    const QString title = parts.first;
    const QString rest = parts.second;
    if (title.isEmpty()) co_return refused(QStringLiteral("There was nothing to capture"));
    const auto notes = container_.read(notesDaoProvider);
    const Note note = co_await notes->createNote(title, std::nullopt);
    co_await appendNoteParagraph(note.id, notes, rest);
    co_return done(QStringLiteral("Saved note ") + title);
}

QCoro::Task<CompanionOutcome> CompanionActions::whatsNext() {
    const ContainerGuard c(container_);
    const CompanionSnapshot snapshot = co_await settledCompanionSnapshot(*c);
    co_return done(describeWhatsNext(snapshot, clockNow()));
}

QCoro::Task<CompanionOutcome> CompanionActions::joinMeeting(QString key) {
    const ContainerGuard c(container_);
    // At start-up today's meetings may still be loading: wait for them rather than answer "no link".
    {
        const Subscription keep = c->listen(joinOverlayMeetingsProvider, [](const QList<OverlayMeeting>&) {});
        co_await c->future(todayMeetingRowsProvider);
        co_await c->future(recurringMastersProvider);
        co_await c->future(recurringExceptionsProvider);
        co_await c->future(settingsProvider);
    }
    const QList<OverlayMeeting> meetings = c->read(joinOverlayMeetingsProvider);
    const auto found = std::find_if(meetings.begin(), meetings.end(),
                                    [&key](const OverlayMeeting& meeting) { return meeting.key() == key; });
    if (found == meetings.end() || !found->meetingLink || found->meetingLink->isEmpty())
        co_return refused(QStringLiteral("That meeting has no link to join"));
    const OverlayMeeting meeting = *found;
    // The join button's rule: only an http or https address reaches the desktop.
    const auto actions = c->read(joinOverlayActionsProvider);
    const bool opened = co_await actions->launch(*meeting.meetingLink);
    if (!opened) co_return refused(QStringLiteral("Couldn't open the meeting link"));
    co_await actions->markAttended(meeting);
    co_return done(QStringLiteral("Joining ") + meeting.title);
}

QCoro::Task<std::vector<CompanionTask>> CompanionActions::findTasks(std::optional<QString> query,
                                                                    std::optional<QStringList> ids) {
    const ContainerGuard c(container_);
    std::vector<CompanionTask> found;
    if (ids) {
        const auto tasks = c->read(tasksDaoProvider);
        for (const QString& id : *ids) {
            const std::optional<Task> task = co_await tasks->getTaskById(id);
            if (task) found.push_back({task->id, task->title, std::nullopt});
        }
        co_return found;
    }
    const QString text = query.value_or(QString()).trimmed();
    if (!text.isEmpty()) {
        const auto tasks = c->read(tasksDaoProvider);
        const std::vector<Task> matches = co_await tasks->searchOpenByTitle(text);
        for (const Task& task : matches)
            found.push_back({task.id, task.title, std::nullopt});
        co_return found;
    }
    CompanionSnapshot snapshot = co_await settledCompanionSnapshot(*c);
    if (snapshot.timer) found.push_back({snapshot.timer->taskId, snapshot.timer->title, std::nullopt});
    for (CompanionTask& task : snapshot.tasks)
        found.push_back(std::move(task));
    co_return found;
}

} // namespace orvel
