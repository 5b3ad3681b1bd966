#include "app/features/today/shared_task_groups.h"

namespace orvel {

SharedTaskGroups sharedTaskGroupsFromVariant(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<SharedTaskGroups>()) return value.value<SharedTaskGroups>();
    if (value.metaType() == QMetaType::fromType<TaskGroups>())
        return std::make_shared<const TaskGroups>(value.value<TaskGroups>());
    return nullptr;
}

const SharedTaskGroups& emptyTaskGroups() {
    static const SharedTaskGroups empty = std::make_shared<const TaskGroups>();
    return empty;
}

} // namespace orvel
