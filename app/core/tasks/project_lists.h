#pragma once

#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/spaces_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/provider.h"

#include <vector>

namespace orvel {

// Every project, in the DAO's order; live. Readers treat a value still loading as no projects.
inline const StreamProvider<std::vector<Project>> allProjectsProvider{
    "allProjectsProvider", [](Ref& ref) { return ref.watch(projectsDaoProvider)->watchAllProjects(); },
    Lifetime::autoDispose};

// Every space, in the DAO's order; live.
inline const StreamProvider<std::vector<Space>> allSpacesProvider{
    "allSpacesProvider", [](Ref& ref) { return ref.watch(spacesDaoProvider)->watchAllSpaces(); },
    Lifetime::autoDispose};

} // namespace orvel
