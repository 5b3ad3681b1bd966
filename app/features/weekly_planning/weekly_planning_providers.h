#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <optional>
#include <vector>

// What planning a week reads: the week the prompt on Today offers, last week's finished and slipped
// tasks, and the unfinished tasks that carry over. Weeks are keyed by the local midnight of their Sunday.

namespace orvel {

class SnackBarMessenger;

// Last week looked back on: the tasks finished in it and those planned in it and still open.
struct WeekReplay {
    std::vector<TaskWithProject> completed;
    std::vector<TaskWithProject> slipped;
    bool operator==(const WeekReplay&) const = default;
};

// The week the prompt card offers today, or none (also while the settings row loads).
extern const Provider<std::optional<QDateTime>> planWeekPromptProvider;
// The week before the key's week, read once.
extern const FutureProviderFamily<WeekReplay, QDateTime> lastWeekReplayProvider;
// Open tasks scheduled before the day the key's week carries over to, by day then order.
extern const StreamProviderFamily<std::vector<TaskWithProject>, QDateTime> carryOverRowsProvider;

// Where "Week of … planned" appears: the planner leaves for the week as it shows, so the snack bar lives
// in a toast on the root navigator rather than on the page.
extern const Provider<std::shared_ptr<SnackBarMessenger>> planWeekToastMessengerProvider;

} // namespace orvel
