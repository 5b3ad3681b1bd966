#include "app/shared/widgets/task_project_selector.h"

#include "app/core/database/database_provider.h"

namespace orvel {

const FutureProvider<std::vector<Project>> taskCreationProjectsProvider{
    "taskCreationProjectsProvider",
    [](Ref& ref) { return ref.watch(projectsDaoProvider)->getTaskCreationProjects(); },
    Lifetime::autoDispose};

int TaskProjectListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TaskProjectListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Project& project = projects_[std::size_t(index.row())];
    switch (role) {
    case IdRole:
        return project.id;
    case NameRole:
        return project.name;
    case ColorRole:
        return project.color.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> TaskProjectListModel::roleNames() const {
    return {{IdRole, "projectId"}, {NameRole, "name"}, {ColorRole, "projectColor"}};
}

void TaskProjectListModel::setProjects(std::vector<Project> projects) {
    if (projects == projects_) return;
    const bool countChanges = projects.size() != projects_.size();
    beginResetModel();
    projects_ = std::move(projects);
    endResetModel();
    if (countChanges) emit countChanged();
}

TaskCreationProjectsModel::TaskCreationProjectsModel(QObject* parent)
    : ViewModel(parent), projects_(new TaskProjectListModel(this)) {}

void TaskCreationProjectsModel::bind(ProviderContainer&) {
    watch(taskCreationProjectsProvider, [this](const AsyncValue<std::vector<Project>>& value) {
        QString status = QStringLiteral("loading");
        if (value.hasValue()) {
            projects_->setProjects(value.value());
            status = QStringLiteral("ready");
        } else if (value.hasError()) {
            status = QStringLiteral("error");
        }
        if (status == status_) return;
        status_ = status;
        emit statusChanged();
    });
}

} // namespace orvel
