#include "app/core/projects/project_providers.h"

#include "app/core/database/database_provider.h"

namespace orvel {

const StreamProvider<QHash<QString, qint64>> projectTaskCountsProvider{
    "projectTaskCountsProvider", [](Ref& ref) { return ref.watch(projectsDaoProvider)->watchTaskCounts(); },
    Lifetime::autoDispose};

} // namespace orvel
