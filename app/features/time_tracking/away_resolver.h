#pragma once

#include "app/features/time_tracking/away_attribution.h"
#include "app/features/time_tracking/away_tracker.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class MeetingsDao;
class ProjectsDao;
class ProviderContainer;
class TasksDao;
class TimeEntriesDao;
class TimerController;

// The data-access objects away handling writes through, looked up at each use so that a restored
// database is used from then on.
struct AwayDaos {
    std::function<std::shared_ptr<TimeEntriesDao>()> entries;
    std::function<std::shared_ptr<TasksDao>()> tasks;
    std::function<std::shared_ptr<ProjectsDao>()> projects;
    std::function<std::shared_ptr<MeetingsDao>()> meetings;

    static AwayDaos of(ProviderContainer& container);
};

// What pausing for an absence left behind: the task's entry, closed at pausedAt.
struct PausedTimer {
    QString taskId;
    QString entryId;
    QDateTime pausedAt;
    bool operator==(const PausedTimer&) const = default;
};

// Pauses the task timer when the user leaves and, once the answer is known, writes what the time away
// was and restarts the timer where that calls for it.
class AwayResolver {
public:
    AwayResolver(TimerController& timer, AwayDaos daos);

    // Closes the running entry at `since`, or at its start when the absence began earlier. None when
    // nothing runs or its entry is not written yet.
    QCoro::Task<std::optional<PausedTimer>> pause(QDateTime since);
    QCoro::Task<void> resolve(PausedTimer paused, AwaySpan span, AwayAttribution attribution);

private:
    QCoro::Task<void> record(const AwayAttribution& attribution, const QDateTime& start,
                             const QDateTime& end);

    TimerController& timer_;
    AwayDaos daos_;
};

} // namespace orvel
