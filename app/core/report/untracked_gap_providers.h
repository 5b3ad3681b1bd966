#pragma once

#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/daos/untracked_gap_dismissals_dao.h"
#include "app/core/report/untracked_gaps.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <vector>

// What the day replay's untracked-gaps card lists, keyed by a day's local midnight (localDayOf). The
// gaps are recomputed whenever one of their sources changes; for today that includes the activity
// samples, which are read again every minute while activity suggestions are on.

namespace orvel {

// Time entries started from the day before to the end of the day, with their tasks and projects.
extern const StreamProviderFamily<std::vector<TimeEntryWithTaskAndProject>, QDateTime>
    replayTimeEntriesProvider;
// The stretches of the day the user already answered.
extern const StreamProviderFamily<std::vector<DismissedGap>, QDateTime> replayGapDismissalsProvider;
// The day's gaps, in time order; empty while gap classification is off, or while the dismissals or the
// settings have not loaded.
extern const ProviderFamily<std::vector<UntrackedGap>, QDateTime> untrackedGapsProvider;

} // namespace orvel
