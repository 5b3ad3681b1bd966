#pragma once

#include "app/core/platform/companion_snapshot.h"
#include "app/core/state/provider.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The title of the task, live; none when there is no such task.
extern const StreamProviderFamily<std::optional<QString>, QString> timedTaskTitleProvider;

// What the panel companion shows, rebuilt when the timed task, today's tasks, the work session or today's
// meetings change, and when the next meeting starts or ends. The timer's tick does not rebuild it.
extern const Provider<CompanionSnapshot> companionSnapshotProvider;

// The snapshot once everything it is made of has loaded: the timer's restore, today's tasks, meetings
// and work session, the recurring meetings, the settings and the timed task's title. A cold start asks
// this rather than answering from lists still empty.
QCoro::Task<CompanionSnapshot> settledCompanionSnapshot(ProviderContainer& container);

} // namespace orvel
