#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/tasks/task_commands.h"
#include "app/features/jira/jira_task_import.h"

#include <memory>

namespace orvel {

inline const Provider<std::shared_ptr<JiraTaskImporter>> jiraTaskImporterProvider{
    "jiraTaskImporterProvider", [](Ref& ref) {
        return std::make_shared<JiraTaskImporter>(ref.watch(tasksDaoProvider),
                                                  ref.watch(taskCommandsProvider));
    }};

} // namespace orvel
