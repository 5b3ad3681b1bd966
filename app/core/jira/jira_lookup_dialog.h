#pragma once

// Opening the "Add from Jira" dialog from any screen. The dialog itself belongs to the Jira feature and
// is shown on the root navigator by its name; this is what callers need to open it and read its result.

#include "app/core/database/tables/tasks.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class RootNavigator;
class TasksDao;

// The dialog's root-navigator name.
inline constexpr const char* jiraLookupDialogName = "JiraLookupDialog";

// What the dialog closes with.
struct JiraImportOutcome {
    Task task; // created now, or the one already linked to the ticket
    bool created = false;
    QString issueKey;
    bool reassigned = false; // the ticket was assigned to the user on the way
};

// The result the dialog closes with on the navigator: a map of "taskId", "created", "issueKey" and
// "reassigned".
QVariantMap jiraImportResult(const QString& taskId, bool created, const QString& issueKey, bool reassigned);

// Shows the dialog and completes with its outcome, or none when it was closed without one (or the task is
// gone by the time it closes).
QCoro::Task<std::optional<JiraImportOutcome>> showJiraLookupDialog(std::shared_ptr<RootNavigator> navigator,
                                                                   std::shared_ptr<TasksDao> tasks);

} // namespace orvel
