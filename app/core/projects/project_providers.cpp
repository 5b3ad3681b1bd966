#include "app/core/projects/project_providers.h"

#include "app/core/database/database_provider.h"

namespace orvel {

const StreamProvider<std::vector<Project>> allProjectsProvider{
    "allProjectsProvider", [](Ref& ref) { return ref.watch(projectsDaoProvider)->watchAllProjects(); },
    Lifetime::autoDispose};

const StreamProvider<std::vector<Space>> allSpacesProvider{
    "allSpacesProvider", [](Ref& ref) { return ref.watch(spacesDaoProvider)->watchAllSpaces(); },
    Lifetime::autoDispose};

const StreamProvider<QHash<QString, qint64>> projectTaskCountsProvider{
    "projectTaskCountsProvider", [](Ref& ref) { return ref.watch(projectsDaoProvider)->watchTaskCounts(); },
    Lifetime::autoDispose};

} // namespace orvel
