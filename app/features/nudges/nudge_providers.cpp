#include "app/features/nudges/nudge_providers.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/platform/overlay_meeting.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/report/day_replay.h"
#include "app/core/report/status_update_providers.h"
#include "app/core/router/router.h"
#include "app/core/state/timer.h"
#include "app/core/timer/timer_controller.h"
#include "app/core/today/today_providers.h"
#include "app/features/nudges/nudge_log.h"
#include "app/features/nudges/nudges_log.h"

#include <QLoggingCategory>
#include <QPointer>

namespace orvel {

std::vector<StandupMeeting> standupMeetingsFrom(const std::vector<MeetingWithProject>& standalone,
                                                const std::vector<MeetingWithProject>& occurrences,
                                                const OccurrenceAttendanceMap& attendance) {
    std::vector<MeetingWithProject> rows;
    rows.reserve(standalone.size() + occurrences.size());
    rows.insert(rows.end(), standalone.begin(), standalone.end());
    rows.insert(rows.end(), occurrences.begin(), occurrences.end());

    std::vector<StandupMeeting> standups;
    for (const MergedMeeting& merged : dedupeMeetings(rows)) {
        const Meeting& meeting = merged.row.meeting;
        if (meeting.isAllDay || meeting.eventType != MeetingEventType::standard) continue;
        if (meeting.responseStatus == CalendarResponseStatus::declined) continue;
        if (!isStandupTitle(meeting.title) || isUncommittedMeeting(meeting, attendance)) continue;
        const OverlayMeeting card = overlayMeetingFrom(meeting, merged.row.project);
        standups.push_back({card.occurrenceIdentity(), card.title, card.occurrenceStart});
    }
    return standups;
}

const Provider<std::vector<StandupMeeting>> todayStandupsProvider{
    "todayStandupsProvider",
    [](Ref& ref) {
        return standupMeetingsFrom(ref.watch(todayMeetingRowsProvider).valueOr({}),
                                   ref.watch(todayRecurringMeetingRowsProvider),
                                   ref.watch(occurrenceAttendanceProvider));
    },
    Lifetime::autoDispose};

QCoro::Task<std::optional<NudgeSnapshot>> buildNudgeSnapshot(std::shared_ptr<const NudgeReads> reads,
                                                             QDateTime now,
                                                             std::vector<StandupMeeting> standups) {
    const std::optional<Setting> settings = reads->settings();
    if (!settings) co_return std::nullopt;
    NudgeSnapshot snapshot;
    snapshot.now = now;
    snapshot.preferences = nudgePreferencesFrom(*settings);
    snapshot.businessDayStartHour = int(settings->businessDayStartHour);
    snapshot.businessDayEndHour = int(settings->businessDayEndHour);
    snapshot.standups = std::move(standups);
    snapshot.hasWorkSessionToday = co_await reads->hasWorkSession(snapshot.today());
    // The running task costs three queries, so they run only while its nudge is on.
    if (snapshot.preferences.overEstimateEnabled) {
        const std::optional<TimeEntry> entry = co_await reads->runningEntry();
        if (entry && entry->taskId) {
            const std::optional<Task> task = co_await reads->task(*entry->taskId);
            if (task) {
                const qint64 tracked = co_await reads->trackedSeconds(task->id);
                snapshot.runningTask = RunningTaskSnapshot{task->id, task->title, task->estimatedDuration,
                                                           std::chrono::seconds(tracked), entry->startedAt};
            }
        }
    }
    co_return snapshot;
}

namespace {

class DatabaseNudgeReads final : public NudgeReads {
public:
    explicit DatabaseNudgeReads(ProviderContainer& container) : container_(container) {}

    std::optional<Setting> settings() const override {
        const Setting* row = container_.read(settingsProvider).valueOrNull();
        return row ? std::optional<Setting>(*row) : std::nullopt;
    }
    QCoro::Task<bool> hasWorkSession(QDateTime today) const override {
        return hasSession(container_.read(workSessionsDaoProvider), std::move(today));
    }
    QCoro::Task<std::optional<TimeEntry>> runningEntry() const override {
        return container_.read(timeEntriesDaoProvider)->getRunningEntry();
    }
    QCoro::Task<std::optional<Task>> task(QString id) const override {
        return container_.read(tasksDaoProvider)->getTaskById(id);
    }
    QCoro::Task<qint64> trackedSeconds(QString taskId) const override {
        return container_.read(timeEntriesDaoProvider)->totalSecondsForTask(taskId);
    }

private:
    static QCoro::Task<bool> hasSession(std::shared_ptr<WorkSessionsDao> sessions, QDateTime today) {
        const std::optional<WorkSession> session = co_await sessions->getForDayIncludingActive(today);
        co_return session.has_value();
    }

    ProviderContainer& container_;
};

// The first draft of the day that arrives within the wait; none after it.
QCoro::Task<std::optional<QString>> standupDraftWithin(ProviderContainer* container, QDateTime day,
                                                       std::chrono::milliseconds wait) {
    engine::Completion<std::optional<QString>> arrived;
    const Subscription listening = container->listen(
        standupDraftProvider(day),
        [arrived](const std::optional<QString>& draft) mutable {
            if (draft) arrived.resolve(draft);
        },
        ListenOptions{.fireImmediately = true});
    const Timer giveUp = Timer::singleShot(wait, [arrived]() mutable { arrived.resolve(std::nullopt); });
    co_return co_await arrived;
}

// A log over the data-access object the container holds when each call is made, so a database reopened
// after a restore is the one written.
class ContainerNudgeLog final : public NudgeLog {
public:
    explicit ContainerNudgeLog(ProviderContainer& container) : container_(container) {}
    QCoro::Task<bool> wasSent(NudgeKind kind, QString key, QDateTime day) override {
        return log().wasSent(kind, std::move(key), std::move(day));
    }
    QCoro::Task<void> recordSent(NudgeKind kind, QString key, QDateTime day, QDateTime sentAt) override {
        return log().recordSent(kind, std::move(key), std::move(day), std::move(sentAt));
    }
    QCoro::Task<void> pruneBefore(QDateTime day) override { return log().pruneBefore(std::move(day)); }

private:
    DatabaseNudgeLog log() const { return DatabaseNudgeLog(container_.read(sentNudgesDaoProvider)); }

    ProviderContainer& container_;
};

} // namespace

std::shared_ptr<const NudgeReads> databaseNudgeReads(ProviderContainer& container) {
    return std::make_shared<DatabaseNudgeReads>(container);
}

const FutureProvider<bool> nudgesPermittedProvider{
    "nudgesPermittedProvider",
    [](Ref& ref) { return ref.watch(nudgeNotificationsChannelProvider)->isPermitted(); },
    Lifetime::autoDispose};

QCoro::Task<void> openNudgeTarget(ProviderContainer* container, NudgeTarget target) {
    const QPointer<QObject> alive = container->lifetimeObject();
    const std::shared_ptr<Router> router = container->read(routerProvider);
    const auto* replay = target.as<DayReplayTarget>();
    const QString location = replay ? dayReplayRouteForDate(replay->day) : QStringLiteral("/today");
    qCInfo(lcNudges).noquote() << "A tapped nudge opens" << location;
    router->go(location);
    if (replay) co_return;
    const auto* standup = target.as<StandupDraftTarget>();
    if (!standup) co_return;
    const std::optional<QString> draft =
        co_await standupDraftWithin(container, standup->day, standupDraftWait);
    if (!draft || !alive) co_return;
    const std::shared_ptr<RootNavigator> navigator = container->read(rootNavigatorKey);
    // Only where a window shows it: otherwise the dialog would wait for nobody.
    if (!navigator->hostAttached()) co_return;
    co_await showStatusUpdateDialog(navigator, QStringLiteral("Standup draft"), *draft);
}

NudgeInputs watchNudgeInputs(Ref& ref) {
    ProviderContainer& container = ref.container();
    auto changes = std::make_shared<StreamController<Event>>();
    const auto changed = [weak = std::weak_ptr<StreamController<Event>>(changes)] {
        if (const auto controller = weak.lock()) controller->add(Event{});
    };

    ref.listen(settingsProvider, [changed](const AsyncValue<Setting>&) { changed(); });
    ref.listen(todayWorkSessionProvider,
               [changed](const AsyncValue<std::optional<WorkSession>>&) { changed(); });
    // Only another timed task counts, not the timer's tick every second.
    auto timedTask = std::make_shared<Subscription>(
        container.listen(timerControllerProvider.select([](const std::optional<TimerSession>& session) {
            return session ? std::optional<QString>(session->taskId) : std::nullopt;
        }),
                         [changed](const std::optional<QString>&) { changed(); }));

    auto standups = std::make_shared<std::vector<StandupMeeting>>();
    ref.listen(
        todayStandupsProvider,
        [standups, changed](const std::vector<StandupMeeting>& latest) {
            *standups = latest;
            changed();
        },
        ListenOptions{.fireImmediately = true});

    auto wakes = std::make_shared<Subscription>(
        container.read(sleepMonitorProvider)->wakes().listen([changed](const Event&) { changed(); }));

    ref.onDispose([changes, timedTask, wakes] {
        timedTask->cancel();
        wakes->cancel();
        changes->close();
    });
    return {changes->stream(), standups};
}

std::shared_ptr<NudgeScheduler> buildNudgeScheduler(Ref& ref) {
    ProviderContainer& container = ref.container();
    const NudgeInputs inputs = watchNudgeInputs(ref);

    const auto channel = container.read(nudgeNotificationsChannelProvider);
    auto taps =
        std::make_shared<Subscription>(channel->taps().listen([&container](const NudgeTarget& target) {
            runDetached(openNudgeTarget(&container, target), QStringLiteral("Opening a nudge"));
        }));
    runDetached(channel->startListening(), QStringLiteral("Listening to nudge taps"));

    const auto reads = databaseNudgeReads(container);
    auto scheduler = std::make_shared<NudgeScheduler>(
        [reads, standups = inputs.standups](QDateTime now) {
            return buildNudgeSnapshot(reads, std::move(now), *standups);
        },
        std::make_shared<ContainerNudgeLog>(container), channel, inputs.changes);
    ref.onDispose([scheduler, taps] {
        scheduler->dispose();
        taps->cancel();
    });
    return scheduler;
}

} // namespace orvel
