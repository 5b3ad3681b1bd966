#include "app/core/tasks/task_follow_up.h"

#include "app/core/router/root_navigator.h"

namespace orvel {

namespace {

QCoro::Task<std::vector<TaskFollowUpTarget>> noTargets(Ref&,
                                                       const std::pair<std::optional<QString>, QString>&) {
    co_return std::vector<TaskFollowUpTarget>{};
}

} // namespace

const FutureProviderFamily<std::vector<TaskFollowUpTarget>, std::pair<std::optional<QString>, QString>>
    taskFollowUpTargetsProvider{"taskFollowUpTargetsProvider", &noTargets};

QCoro::Task<std::optional<QString>> runTaskFollowUp(std::shared_ptr<RootNavigator>, std::optional<QString>,
                                                    std::vector<TaskFollowUpTarget>, QString) {
    // With no targets there is never anything to update.
    co_return std::nullopt;
}

} // namespace orvel
