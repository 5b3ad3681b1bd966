#include "app/core/jira/jira_lookup_dialog.h"

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/router/root_navigator.h"

namespace orvel {

QVariantMap jiraImportResult(const QString& taskId, bool created, const QString& issueKey, bool reassigned) {
    return {{QStringLiteral("taskId"), taskId},
            {QStringLiteral("created"), created},
            {QStringLiteral("issueKey"), issueKey},
            {QStringLiteral("reassigned"), reassigned}};
}

QCoro::Task<std::optional<JiraImportOutcome>> showJiraLookupDialog(std::shared_ptr<RootNavigator> navigator,
                                                                   std::shared_ptr<TasksDao> tasks) {
    const QVariantMap result = (co_await navigator->open(intents::jiraLookup)).toMap();
    const QString taskId = result.value(QStringLiteral("taskId")).toString();
    if (taskId.isEmpty()) co_return std::nullopt;
    std::optional<Task> task = co_await tasks->getTaskById(taskId);
    if (!task) co_return std::nullopt;
    co_return JiraImportOutcome{std::move(*task), result.value(QStringLiteral("created")).toBool(),
                                result.value(QStringLiteral("issueKey")).toString(),
                                result.value(QStringLiteral("reassigned")).toBool()};
}

} // namespace orvel
