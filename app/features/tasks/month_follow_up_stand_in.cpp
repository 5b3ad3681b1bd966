#include "app/features/tasks/month_follow_up_stand_in.h"

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"

namespace orvel {

QCoro::Task<void> completeTaskWithFollowUp(UserActionContext context, bool done, std::optional<QString>,
                                           QString taskId, QString) {
    if (!context.container) co_return;
    const auto tasks = context.container->read(tasksDaoProvider);
    co_await tasks->setDone(taskId, done);
}

} // namespace orvel
