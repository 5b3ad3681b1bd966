#pragma once

#include "app/core/briefing/morning_briefing.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <qcoro/qcorotask.h>
#include <vector>

// Today's morning briefing as a live value, and whether its card shows. The briefing is loading while
// any list it is made of loads (at start and when the day rolls over), fails with the first list that
// fails, and otherwise follows every write at once, without passing through loading, so the card does
// not blink when one of its rows is acted on.

namespace orvel {

// Open tasks scheduled before the day, by scheduled date then sort order: what carry-over would move.
extern const StreamProviderFamily<std::vector<TaskWithProject>, QDateTime> earlierOpenTasksProvider;
// Open tasks with a due date, soonest first.
extern const StreamProvider<std::vector<TaskWithProject>> openDatedTasksProvider;

extern const Provider<AsyncValue<MorningBriefing>> morningBriefingProvider;
// False until the briefing and the settings row have loaded, and for an empty briefing; otherwise true
// unless the briefing was put away on its own day.
extern const Provider<bool> showMorningBriefingProvider;

// Whether the briefing waits for the user, once the briefing and the settings row have loaded; a failed
// source fails it. It keeps the card's rule alive only while it waits.
QCoro::Task<bool> morningBriefingWaiting(ProviderContainer& container);

} // namespace orvel
