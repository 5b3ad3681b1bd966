#pragma once

#include "app/core/database/daos/projects_dao.h"
#include "app/core/state/provider.h"
#include "app/core/tasks/project_lists.h" // allProjectsProvider, allSpacesProvider

#include <QHash>
#include <vector>

namespace orvel {

// Tasks per project id, live; a project without tasks has no entry.
extern const StreamProvider<QHash<QString, qint64>> projectTaskCountsProvider;

} // namespace orvel
