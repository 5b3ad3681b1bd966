#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/tables/notes.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// The status drafts as live values, and the dialog that shows one. A draft is absent while a list it is
// made of has not loaded, so nobody sees half a draft; the waiting tasks alone count as empty until then.

namespace orvel {

class RootNavigator;

// Every task waiting on someone, by follow-up day (none last), then creation.
extern const StreamProvider<std::vector<TaskWithProject>> waitingTasksProvider;
// Tasks completed in the range, oldest completion first.
extern const StreamProviderFamily<std::vector<TaskWithProject>, DateRange> weekCompletedTasksProvider;
// Notes created or edited in the range, most recently edited first.
extern const StreamProviderFamily<std::vector<Note>, DateRange> weekNotesTouchedProvider;
// The standup draft of the local day holding the key.
extern const ProviderFamily<std::optional<QString>, QDateTime> standupDraftProvider;
extern const ProviderFamily<std::optional<QString>, DateRange> weeklyStatusDraftProvider;

// Opens the status dialog over the current screen with a copy of the text; completes when it closes.
// Titles in use: "Standup draft" and "Weekly status draft".
QCoro::Task<void> showStatusUpdateDialog(std::shared_ptr<RootNavigator> navigator, QString title,
                                         QString text);

} // namespace orvel
