#pragma once

// What the task editor's sections show, each read straight from the database by task id.

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/provider.h"

#include <QString>
#include <vector>

namespace orvel {

// The notes linked to the task (besides its working note); live.
inline const StreamProviderFamily<std::vector<Note>, QString> taskLinkedNotesProvider{
    "taskLinkedNotesProvider",
    [](Ref& ref, const QString& taskId) {
        return ref.watch(tasksDaoProvider)->watchLinkedNotesForTask(taskId);
    },
    Lifetime::autoDispose};

// The task's external links, read once: agents and integrations add them while the editor is closed.
inline const FutureProviderFamily<std::vector<TaskLink>, QString> taskLinksProvider{
    "taskLinksProvider",
    [](Ref& ref, const QString& taskId) { return ref.watch(tasksDaoProvider)->getLinksForTask(taskId); },
    Lifetime::autoDispose};

// The task's tracked intervals, running ones included, newest start first; live.
inline const StreamProviderFamily<std::vector<TimeEntry>, QString> taskWorkIntervalsProvider{
    "taskWorkIntervalsProvider",
    [](Ref& ref, const QString& taskId) {
        return ref.watch(timeEntriesDaoProvider)->watchEntriesForTask(taskId);
    },
    Lifetime::autoDispose};

} // namespace orvel
