#pragma once

#include "app/core/ai_assist/project_routing_request.h"
#include "app/core/database/converters.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/project_routing_disposition.h"
#include "app/core/state/provider.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace orvel {

class AiAssistGate;
class ProjectRouter;
class ProjectsDao;
class SpacesDao;
class TasksDao;
class TimeEntriesDao;

// Files unassigned tasks, notes, meetings and action items under the user's projects, when project
// routing is on. Callers apply a suggested project to their row themselves and then record it, so the
// user can undo it and the settings pane can count it.
class ProjectRoutingService {
public:
    struct Sources {
        std::shared_ptr<AiAssistGate> gate;
        std::shared_ptr<ProjectRouter> router;
        std::shared_ptr<ProjectsDao> projects;
        std::shared_ptr<SpacesDao> spaces;
        std::shared_ptr<TasksDao> tasks;
        std::shared_ptr<TimeEntriesDao> timeEntries;
        std::shared_ptr<ProjectRoutingDecisionsDao> decisions;
    };

    // How long the palette waits for one item's project.
    static constexpr std::chrono::milliseconds suggestOneBudget{2000};
    // How long a caller without a budget of its own waits: a native end that never answers must not
    // hold the calendar sync or the action items forever. The model judges items one by one, and the
    // 25 meetings of one sync fit well within it.
    static constexpr std::chrono::milliseconds longestWait{120000};

    explicit ProjectRoutingService(Sources sources);
    virtual ~ProjectRoutingService() = default;

    virtual bool isEnabled() const;
    // Suggestions by item id; items without one are absent. Empty when routing is off, when the model
    // cannot answer, and when no answer came within the budget (a late one is dropped).
    virtual QCoro::Task<QHash<QString, ProjectRoutingSuggestion>>
    suggest(std::vector<RoutableItem> items, std::optional<std::chrono::milliseconds> budget = std::nullopt);
    // The suggestion for one item within suggestOneBudget, or none.
    virtual QCoro::Task<std::optional<ProjectRoutingSuggestion>> suggestOne(RoutableItem item);
    // Logs a suggestion the caller applied to its row, retiring the entity's earlier live decision; the
    // decision's id, or none when nothing was stored (left unassigned, or no project).
    virtual QCoro::Task<std::optional<QString>> record(ProjectRoutingSuggestion suggestion,
                                                       RoutedEntityType entityType, QString entityId);

private:
    std::shared_ptr<const Sources> sources_;
};

// The distinct e-mail domains of a meeting's attendee list (JSON: addresses, or objects with "email"),
// lower-cased, in first-seen order. Anything unreadable gives none.
QStringList attendeeDomainsFromJson(const std::optional<QString>& json);

// The app's routing service; on while the AI assist switch and project routing are on.
extern const Provider<std::shared_ptr<ProjectRoutingService>> projectRoutingServiceProvider;

// The entity's decision that still offers Undo, live: its latest one made with undo on offer that is
// neither undone nor acknowledged; none otherwise.
extern const StreamProviderFamily<std::optional<ProjectRoutingDecision>, std::pair<RoutedEntityType, QString>>
    pendingProjectRoutingProvider;

} // namespace orvel
