#include "app/shared/widgets/pickers/task_project_selector.h"

#include "app/core/database/database_provider.h"

namespace orvel {

const FutureProvider<std::vector<Project>> taskCreationProjectsProvider{
    "taskCreationProjectsProvider",
    [](Ref& ref) { return ref.watch(projectsDaoProvider)->getTaskCreationProjects(); },
    Lifetime::autoDispose};

TaskProjectListModel::TaskProjectListModel(QObject* parent)
    : RowListModel({{"projectId", [](const Project& p) { return QVariant(p.id); }},
                    {"name", [](const Project& p) { return QVariant(p.name); }},
                    {"projectColor", [](const Project& p) { return QVariant(p.color.value_or(QString())); }}},
                   parent) {}

TaskCreationProjectsModel::TaskCreationProjectsModel(QObject* parent)
    : ViewModel(parent), projects_(new TaskProjectListModel(this)) {}

void TaskCreationProjectsModel::bind(ProviderContainer&) {
    watch(taskCreationProjectsProvider, [this](const AsyncValue<std::vector<Project>>& value) {
        const Status status = statusOf(value);
        if (value.hasValue()) projects_->setProjects(value.value());
        if (status == status_) return;
        status_ = status;
        emit statusChanged();
    });
}

} // namespace orvel
