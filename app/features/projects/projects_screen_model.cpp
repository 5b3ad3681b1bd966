#include "app/features/projects/projects_screen_model.h"

#include "app/core/async/detached.h"
#include "app/core/projects/project_providers.h"
#include "app/core/router/router.h"
#include "app/features/projects/project_editor_model.h"

#include <QSet>

namespace orvel {

QString ProjectGroup::title() const {
    return space ? space->name : QStringLiteral("Unfiled");
}

std::vector<ProjectGroup> groupProjects(const std::vector<Project>& projects,
                                        const std::vector<Space>& spaces) {
    std::vector<ProjectGroup> groups;
    QSet<QString> known;
    for (const Space& space : spaces) {
        known.insert(space.id);
        ProjectGroup group{space, {}};
        for (const Project& project : projects)
            if (project.spaceId == space.id) group.projects.push_back(project);
        if (!group.projects.empty()) groups.push_back(std::move(group));
    }
    ProjectGroup unfiled;
    for (const Project& project : projects)
        if (!project.spaceId || !known.contains(*project.spaceId)) unfiled.projects.push_back(project);
    if (!unfiled.projects.empty()) groups.push_back(std::move(unfiled));
    return groups;
}

QString projectCountText(qint64 count) {
    return count == 1 ? QStringLiteral("1 project") : QStringLiteral("%1 projects").arg(count);
}

QString taskCountText(qint64 count) {
    return count == 1 ? QStringLiteral("1 task") : QStringLiteral("%1 tasks").arg(count);
}

QString projectStatusLabel(ProjectStatus status) {
    switch (status) {
    case ProjectStatus::active:
        return QStringLiteral("Active");
    case ProjectStatus::paused:
        return QStringLiteral("Paused");
    case ProjectStatus::archived:
        return QStringLiteral("Archived");
    }
    return {};
}

QString projectRoleLabel(ProjectRole role) {
    switch (role) {
    case ProjectRole::owner:
        return QStringLiteral("Owner");
    case ProjectRole::supervisor:
        return QStringLiteral("Supervisor");
    case ProjectRole::contributor:
        return QStringLiteral("Contributor");
    }
    return {};
}

void ProjectsScreenModel::bind(ProviderContainer&) {
    watch(allProjectsProvider, [this](const AsyncValue<std::vector<Project>>& value) {
        projects_ = value;
        emit changed();
    });
    watch(allSpacesProvider, [this](const AsyncValue<std::vector<Space>>& value) {
        spaces_ = value.hasValue() ? value.value() : std::vector<Space>{};
        emit changed();
    });
    watch(projectTaskCountsProvider, [this](const AsyncValue<QHash<QString, qint64>>& value) {
        counts_ = value.hasValue() ? value.value() : QHash<QString, qint64>{};
        emit changed();
    });
}

ProjectsScreenModel::State ProjectsScreenModel::state() const {
    if (projects_.hasError()) return Error;
    if (!projects_.hasValue()) return Loading;
    return projects_.value().empty() ? Empty : List;
}

QString ProjectsScreenModel::countText() const {
    return projectCountText(projects_.hasValue() && !projects_.hasError() ? qint64(projects_.value().size())
                                                                          : 0);
}

QVariantList ProjectsScreenModel::groups() const {
    if (state() != List) return {};
    QVariantList groups;
    for (const ProjectGroup& group : groupProjects(projects_.value(), spaces_)) {
        QVariantList rows;
        for (const Project& project : group.projects) {
            const QString description = project.description.value_or(QString()).trimmed();
            rows.append(QVariantMap{
                {QStringLiteral("id"), project.id},
                {QStringLiteral("name"), project.name},
                {QStringLiteral("color"), project.color.value_or(QString())},
                {QStringLiteral("badge"),
                 project.status == ProjectStatus::active ? QString() : projectStatusLabel(project.status)},
                {QStringLiteral("description"), description},
                {QStringLiteral("meta"), projectRoleLabel(project.role) + QStringLiteral(" · ") +
                                             taskCountText(counts_.value(project.id, 0))},
            });
        }
        groups.append(QVariantMap{
            {QStringLiteral("title"), group.title()},
            {QStringLiteral("color"), group.space ? group.space->color.value_or(QString()) : QString()},
            {QStringLiteral("hasDot"), group.space.has_value()},
            {QStringLiteral("countText"), QString::number(group.projects.size())},
            {QStringLiteral("projects"), rows},
        });
    }
    return groups;
}

void ProjectDetailModel::bind(ProviderContainer& container) {
    const std::shared_ptr<Router> router = container.read(routerProvider);
    auto update = [this, router = std::weak_ptr<Router>(router)] {
        const auto live = router.lock();
        const QString id = live ? live->parameters().value(QStringLiteral("id")).toString() : QString();
        if (id == projectId_) return;
        projectId_ = id;
        emit changed();
    };
    connect(router.get(), &Router::locationChanged, this, update);
    update();
}

namespace {

QCoro::Task<void> openEditor(QCoro::Task<std::optional<bool>> dialog) {
    co_await std::move(dialog);
}

} // namespace

void ProjectsScreenModel::createProject() {
    runDetached(openEditor(showCreateProjectDialog(container().read(rootNavigatorKey))),
                QStringLiteral("Creating a project"));
}

void ProjectsScreenModel::openProject(const QString& id) {
    if (!projects_.hasValue()) return;
    for (const Project& project : projects_.value())
        if (project.id == id) {
            runDetached(openEditor(showEditProjectDialog(container().read(rootNavigatorKey), project)),
                        QStringLiteral("Editing a project"));
            return;
        }
}

} // namespace orvel
