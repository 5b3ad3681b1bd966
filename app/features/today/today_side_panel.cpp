#include "app/features/today/today_side_panel.h"

namespace orvel {

TaskProgress taskProgressOf(const TaskGroups& groups) {
    TaskProgress progress;
    for (const auto* group : {&groups.today, &groups.review, &groups.overdue}) {
        progress.total += int(group->size());
        for (const TodayTask& task : *group)
            if (task.done) ++progress.done;
    }
    progress.fraction = progress.total > 0 ? double(progress.done) / progress.total : 0;
    return progress;
}

void TodaySidePanelModel::setGroups(const QVariant& value) {
    setGroups(sharedTaskGroupsFromVariant(value));
}

void TodaySidePanelModel::setGroups(SharedTaskGroups groups) {
    if (!groups) groups = emptyTaskGroups();
    if (groups == groups_ || *groups == *groups_) return;
    groups_ = std::move(groups);
    progress_ = taskProgressOf(*groups_);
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
