#pragma once

#include "app/core/ai_assist/action_item_triage.h"
#include "app/core/ai_assist/project_routing.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/state/provider.h"
#include "app/core/tasks/task_commands.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <vector>

namespace orvel {

// An action item the triage left out, and why.
struct DismissedActionItem {
    QString text;
    ActionItemDismissalReason reason{};
    bool operator==(const DismissedActionItem&) const = default;
};

// What turning action items into tasks did: the projects the tasks went to (none: the Inbox), the
// routing decisions the user may undo, and the items left out.
struct ActionItemTasks {
    std::set<std::optional<QString>> projectIds;
    QStringList undoableDecisionIds;
    std::vector<DismissedActionItem> dismissed;
};

// One new task per non-blank item, titled with it, in the item's project and at its priority (none keeps
// the default).
std::vector<TasksCompanion> buildActionItemTasks(const QStringList& items,
                                                 const std::vector<std::optional<QString>>& projectIds,
                                                 const std::vector<std::optional<TaskPriority>>& priorities);

// Turns a recorded meeting's action items into tasks, optionally judged by the triage first and filed by
// project routing, and tracks one item as waiting on the other attendees.
class MeetingActionItemsService {
public:
    MeetingActionItemsService(std::shared_ptr<TaskCommands> tasks, std::shared_ptr<MeetingsDao> meetings,
                              std::shared_ptr<ActionItemTriageService> triage,
                              std::shared_ptr<ProjectRoutingService> routing,
                              ActionItemTriageThresholds thresholds = {});

    // All the tasks or none. Triage runs when asked and switched on; routing when the meeting has no
    // project or filtering is on. Both fail quietly, so every item still becomes a task.
    QCoro::Task<ActionItemTasks> createTasksFromActionItems(MeetingRecording session, QStringList items,
                                                            bool applyTriage);
    // A task waiting on the meeting's other attendees, to follow up three days from today; its id.
    QCoro::Task<QString> trackAsWaiting(MeetingRecording session, QString item);

    struct Parts;

private:
    std::shared_ptr<Parts> parts_;
};

extern const Provider<std::shared_ptr<MeetingActionItemsService>> meetingActionItemsServiceProvider;

} // namespace orvel
