#pragma once

// Passing a task's completion on to the Jira tickets and pull requests it links to. For now no linked
// item can be updated: the targets are always empty, so nothing offers an update yet.

#include "app/core/state/provider.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace orvel {

class RootNavigator;

// One linked item that can learn about the task: the link it came from and how it is named to the user.
struct TaskFollowUpTarget {
    QString linkId;
    QString url;
    QString label;
    bool operator==(const TaskFollowUpTarget&) const = default;
};

// The task's targets, keyed by (project id, task id); a task without a project has none.
extern const FutureProviderFamily<std::vector<TaskFollowUpTarget>, std::pair<std::optional<QString>, QString>>
    taskFollowUpTargetsProvider;

// Lets the user update the targets; completes with the result to show in a snack bar, or none when there
// is nothing to say (no project, no targets, or the user backed out).
QCoro::Task<std::optional<QString>> runTaskFollowUp(std::shared_ptr<RootNavigator> navigator,
                                                    std::optional<QString> projectId,
                                                    std::vector<TaskFollowUpTarget> targets, QString title);

} // namespace orvel
