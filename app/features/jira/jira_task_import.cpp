#include "app/features/jira/jira_task_import.h"

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/jira/jira_ticket.h"
#include "app/core/tasks/task_commands.h"

namespace orvel {

JiraTaskImporter::JiraTaskImporter(std::shared_ptr<TasksDao> tasks, std::shared_ptr<TaskCommands> commands)
    : tasks_(std::move(tasks)), commands_(std::move(commands)) {}

QCoro::Task<JiraImportResult> JiraTaskImporter::importIssue(JiraIssue issue, QString projectId,
                                                            std::optional<QDateTime> scheduledDate) const {
    const auto tasks = tasks_;
    const auto commands = commands_;
    if (std::optional<Task> existing = co_await tasks->findTaskByExternalLink(issue.key, issue.url))
        co_return JiraTaskAlreadyLinked{std::move(*existing)};

    const QString id = genId();
    NewTask task;
    task.task = TasksCompanion::insert(issue.taskTitle());
    task.task.id = id;
    task.task.projectId = projectId;
    task.task.scheduledDate = scheduledDate;
    TaskLinksCompanion link = TaskLinksCompanion::insert(id, ExternalLinkType::jira, issue.key, issue.url);
    link.externalId = issue.key;
    link.metadata = jiraLinkMetadata(issue);
    task.links.push_back(std::move(link));
    co_await commands->create(std::move(task));

    std::optional<Task> created = co_await tasks->getTaskById(id);
    if (!created) throw std::runtime_error("The imported task could not be read back");
    co_return JiraTaskCreated{std::move(*created)};
}

} // namespace orvel
