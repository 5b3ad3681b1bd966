#pragma once

#include "app/core/database/tables/tasks.h"
#include "app/core/jira/jira_types.h"

#include <QDateTime>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace orvel {

class TaskCommands;
class TasksDao;

struct JiraTaskCreated {
    Task task;
};
struct JiraTaskAlreadyLinked {
    Task task;
};
using JiraImportResult = std::variant<JiraTaskCreated, JiraTaskAlreadyLinked>;

// The task of either outcome.
inline const Task& importedTask(const JiraImportResult& result) {
    return std::visit([](const auto& r) -> const Task& { return r.task; }, result);
}

// Turns a ticket into a task with a Jira link, once: a ticket already linked (same key and browse URL)
// gives back its task.
class JiraTaskImporter {
public:
    JiraTaskImporter(std::shared_ptr<TasksDao> tasks, std::shared_ptr<TaskCommands> commands);

    QCoro::Task<JiraImportResult> importIssue(JiraIssue issue, QString projectId,
                                              std::optional<QDateTime> scheduledDate) const;

private:
    std::shared_ptr<TasksDao> tasks_;
    std::shared_ptr<TaskCommands> commands_;
};

} // namespace orvel
