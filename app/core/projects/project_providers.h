#pragma once

#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/spaces_dao.h"
#include "app/core/state/provider.h"

#include <QHash>
#include <vector>

namespace orvel {

// Every project, live, by sort order.
extern const StreamProvider<std::vector<Project>> allProjectsProvider;
// Every space, live, by sort order.
extern const StreamProvider<std::vector<Space>> allSpacesProvider;
// Tasks per project id, live; a project without tasks has no entry.
extern const StreamProvider<QHash<QString, qint64>> projectTaskCountsProvider;

} // namespace orvel
