#pragma once

#include "app/core/context_pack/context_link_status.h"
#include "app/core/context_pack/context_pack.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The context pack of a task, kept current: each source is a live query of its own, and the pack is
// rebuilt from their current values whenever one of them changes. A source still loading or failed counts
// as empty, so the pack is there as soon as its task is. Every family goes one turn after its last
// watcher, and the live link statuses with it.

namespace orvel {

using OptionalId = std::optional<QString>;

// None when the task is missing.
extern const StreamProviderFamily<std::optional<TaskWithProject>, QString> contextTaskProvider;
// None for a none id or a missing note.
extern const StreamProviderFamily<std::optional<Note>, OptionalId> contextWorkingNoteProvider;
// Most recently updated first.
extern const StreamProviderFamily<std::vector<Note>, QString> contextLinkedNotesProvider;
// The project's notes, most recently updated first, at most four; empty without a project.
extern const StreamProviderFamily<std::vector<Note>, OptionalId> contextProjectNotesProvider;
// In stored order.
extern const StreamProviderFamily<std::vector<TaskLink>, QString> contextTaskLinksProvider;
extern const Provider<std::shared_ptr<ContextLinkStatusLoader>> contextLinkStatusLoaderProvider;
// Keyed by (task id, project id): looked up again whenever the task's links or the project change.
extern const FutureProviderFamily<LiveLinkStatuses, std::pair<QString, OptionalId>>
    contextLinkStatusesProvider;
// Running entries included, newest start first.
extern const StreamProviderFamily<std::vector<TimeEntry>, QString> contextTaskEntriesProvider;
// The project's latest finished entries with their task, newest first; empty without a project.
extern const StreamProviderFamily<std::vector<TimeEntryWithTaskAndProject>, OptionalId>
    contextProjectEntriesProvider;
// The project's meeting that started last within the past 30 days (occurrences of series included).
extern const ProviderFamily<std::optional<MeetingWithProject>, OptionalId> contextLastMeetingProvider;
// Keyed by (meeting id, occurrence start): the completed recording, else the newest; of that occurrence
// only when a start is given.
extern const StreamProviderFamily<std::optional<MeetingRecording>,
                                  std::pair<OptionalId, std::optional<QDateTime>>>
    contextMeetingRecordingProvider;
// None while the task row is not there.
extern const ProviderFamily<std::optional<ContextPack>, QString> contextPackProvider;
// The pack of the task whose timer runs; none when no timer runs.
extern const Provider<std::optional<ContextPack>> activeContextPackProvider;

} // namespace orvel
