#pragma once

#include "app/core/database/tables/work_sessions.h"
#include "app/core/platform/companion_snapshot.h"
#include "app/core/platform/overlay_meeting.h"
#include "app/core/today/today_values.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvel {

// The task being timed, as far as the companion cares: the per-second tick is left out, so it does not
// rebuild the snapshot.
struct CompanionTimedTask {
    QString taskId;
    QDateTime startedAt;
    bool operator==(const CompanionTimedTask&) const = default;
};

inline const QString untitledTimedTask = QStringLiteral("Untitled task");

// The companion's view of the day at `now`: the timer (titled `timerTitle`, or "Untitled task"), the work
// session, the first of `meetings` (sorted by start) not yet ended, and today's scheduled tasks that are
// neither done nor being timed.
CompanionSnapshot buildCompanionSnapshot(const TaskGroups& groups, const QList<OverlayMeeting>& meetings,
                                         const QDateTime& now, const std::optional<CompanionTimedTask>& timer,
                                         const std::optional<QString>& timerTitle,
                                         const std::optional<WorkSession>& workSession);

// "in 1 hour 1 minute": the time from `now` to `start`, in whole minutes rounded up.
QString timeUntilText(const QDateTime& now, const QDateTime& start);

// The answer to "what's next": the timed task, the next meeting and the first task of today's list, one
// sentence each.
QString describeWhatsNext(const CompanionSnapshot& snapshot, const QDateTime& now);

} // namespace orvel
