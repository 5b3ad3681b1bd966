#include "app/features/today/today_side_panel.h"

namespace orvel {

TaskProgress taskProgressOf(const TaskGroups& groups) {
    TaskProgress progress;
    for (const auto& task : groups.scheduledForToday()) {
        ++progress.total;
        if (task.done) ++progress.done;
    }
    progress.fraction = progress.total > 0 ? double(progress.done) / progress.total : 0;
    return progress;
}

std::optional<TaskGroups> taskGroupsFromVariant(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<TaskGroups>()) return value.value<TaskGroups>();
    return std::nullopt;
}

void TodaySidePanelModel::setGroups(const QVariant& value) {
    setGroups(taskGroupsFromVariant(value).value_or(TaskGroups{}));
}

void TodaySidePanelModel::setGroups(TaskGroups groups) {
    if (groups == groups_) return;
    groups_ = std::move(groups);
    progress_ = taskProgressOf(groups_);
    emit groupsChanged();
}

void TodaySidePanelModel::setCarryOverCount(int count) {
    if (count == carryOverCount_) return;
    carryOverCount_ = count;
    emit carryOverCountChanged();
}

QString TodaySidePanelModel::countText() const {
    return QString::number(progress_.done) + QStringLiteral(" / ") + QString::number(progress_.total);
}

} // namespace orvel
