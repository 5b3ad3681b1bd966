#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/daos/project_routing_decisions_dao.h"
#include "app/core/database/project_routing_disposition.h"
#include "app/core/state/provider.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// What kind of thing asks for a project; each has the noun the model is asked about.
enum class RoutableKind { task, note, meeting, actionItem };

// One thing to file under a project. The id is the caller's, unique within one call.
struct RoutableItem {
    QString id;
    RoutableKind kind = RoutableKind::task;
    QString title;
    std::optional<QString> description;
    QStringList attendeeDomains;
    std::optional<QString> sourceCalendar;
};

// The project picked for an item (none: leave it unassigned), how sure the model was, and what to do.
struct ProjectRoutingSuggestion {
    std::optional<QString> projectId;
    double certainty = 0;
    ProjectRoutingDisposition disposition = ProjectRoutingDisposition::leaveUnassigned;
};

// Files unassigned items under the user's projects. This build has no on-device model to ask, so it
// suggests nothing; recording a decision the caller applied is real, so a model-backed service can take
// its place without touching the callers.
class ProjectRoutingService {
public:
    ProjectRoutingService(std::shared_ptr<ProjectRoutingDecisionsDao> decisions,
                          std::function<bool()> enabled);
    virtual ~ProjectRoutingService() = default;

    virtual bool isEnabled() const;
    // Suggestions by item id; items without one are absent. Empty when routing is off or fails.
    virtual QCoro::Task<QHash<QString, ProjectRoutingSuggestion>> suggest(std::vector<RoutableItem> items);
    // Logs a suggestion the caller applied to its row; the decision's id, or none when nothing was
    // stored (left unassigned, or no project).
    virtual QCoro::Task<std::optional<QString>> record(ProjectRoutingSuggestion suggestion,
                                                       RoutedEntityType entityType, QString entityId);

private:
    std::shared_ptr<ProjectRoutingDecisionsDao> decisions_;
    std::function<bool()> enabled_;
};

// The distinct e-mail domains of a meeting's attendee list (JSON: addresses, or objects with "email"),
// lower-cased, in first-seen order. Anything unreadable gives none.
QStringList attendeeDomainsFromJson(const std::optional<QString>& json);

// The app's routing service; on while the AI assist switch and project routing are on.
extern const Provider<std::shared_ptr<ProjectRoutingService>> projectRoutingServiceProvider;

} // namespace orvel
