#pragma once

#include "app/core/today/today_values.h"

#include <QVariant>
#include <memory>

// Today's task groups as the screen hands them to its side panel and its list: one snapshot that nobody
// changes, shared, so handing thousands of tasks through QML copies a pointer and a part that is given
// the same groups again sees it at once.

namespace orvel {

using SharedTaskGroups = std::shared_ptr<const TaskGroups>;

// The groups a QML property carries: a SharedTaskGroups, or TaskGroups (shared from here on); null for
// anything else (null, undefined, another type).
SharedTaskGroups sharedTaskGroupsFromVariant(const QVariant& value);

// Empty groups, one snapshot for every part that has none yet.
const SharedTaskGroups& emptyTaskGroups();

} // namespace orvel
