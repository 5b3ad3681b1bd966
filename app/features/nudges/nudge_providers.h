#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/meetings/attendance.h"
#include "app/core/state/provider.h"
#include "app/features/nudges/nudge_rules.h"
#include "app/features/nudges/nudge_scheduler.h"

#include <QDateTime>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// The nudges as the app runs them: today's standups, the snapshot the rules read, the scheduler wired to
// what changes, the notification permission, and what a tap on a nudge opens.

namespace orvel {

// The standups among today's meetings, merged across calendars and in the order they came: timed standard
// meetings with a standup title that the user has not declined, answered "maybe" or said they will skip.
std::vector<StandupMeeting> standupMeetingsFrom(const std::vector<MeetingWithProject>& standalone,
                                                const std::vector<MeetingWithProject>& occurrences,
                                                const OccurrenceAttendanceMap& attendance);

// Today's standups, following today's meetings, occurrences and attendance answers.
extern const Provider<std::vector<StandupMeeting>> todayStandupsProvider;

// What the snapshot is read from.
class NudgeReads {
public:
    virtual ~NudgeReads() = default;
    // The settings row already loaded; none before it arrives.
    virtual std::optional<Setting> settings() const = 0;
    // Whether today has a work session, one still open from an earlier day included.
    virtual QCoro::Task<bool> hasWorkSession(QDateTime today) const = 0;
    virtual QCoro::Task<std::optional<TimeEntry>> runningEntry() const = 0;
    virtual QCoro::Task<std::optional<Task>> task(QString id) const = 0;
    // Whole seconds of the task's finished entries.
    virtual QCoro::Task<qint64> trackedSeconds(QString taskId) const = 0;
};

// The snapshot at `now`; none while the settings have not loaded. The running task is looked up only
// while over-estimate nudges are on.
QCoro::Task<std::optional<NudgeSnapshot>> buildNudgeSnapshot(std::shared_ptr<const NudgeReads> reads,
                                                             QDateTime now,
                                                             std::vector<StandupMeeting> standups);

// The reads of the app's database, each through the data-access object the container holds at the time.
std::shared_ptr<const NudgeReads> databaseNudgeReads(ProviderContainer& container);

// Whether the desktop shows Orvel's notifications.
extern const FutureProvider<bool> nudgesPermittedProvider;

// How long a tapped standup nudge waits for its draft before leaving the user on Today.
inline constexpr std::chrono::seconds standupDraftWait{5};

// Opens what a tapped nudge leads to: Today, the day's replay, or Today with the day's standup draft.
QCoro::Task<void> openNudgeTarget(ProviderContainer* container, NudgeTarget target);

// What the scheduler follows, for as long as the build of `ref` lives: one event each time the settings,
// today's work session, the timed task (not the timer's tick), today's standups or a wake from sleep change
// what the rules may say, and the latest standup list.
struct NudgeInputs {
    Stream<Event> changes;
    std::shared_ptr<const std::vector<StandupMeeting>> standups;
};
NudgeInputs watchNudgeInputs(Ref& ref);

std::shared_ptr<NudgeScheduler> buildNudgeScheduler(Ref& ref);

// The app's one scheduler, wired to what the rules read; the app starts it at start-up.
inline const Provider<std::shared_ptr<NudgeScheduler>> nudgeSchedulerProvider{"nudgeSchedulerProvider",
                                                                              &buildNudgeScheduler};

} // namespace orvel
