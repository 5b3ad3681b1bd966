#pragma once

#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/spaces.h"
#include "app/core/state/async_value.h"
#include "app/core/state/view_model.h"

#include <QHash>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace orvel {

struct ProjectGroup {
    std::optional<Space> space; // none: "Unfiled"
    std::vector<Project> projects;

    QString title() const;
    bool operator==(const ProjectGroup&) const = default;
};

// One group per space in space order (empty ones skipped), then "Unfiled" with the projects whose space
// is none or gone; projects keep the list's order.
std::vector<ProjectGroup> groupProjects(const std::vector<Project>& projects,
                                        const std::vector<Space>& spaces);

QString projectCountText(qint64 count); // "1 project", "2 projects"
QString taskCountText(qint64 count);    // "1 task", "0 tasks"
QString projectStatusLabel(ProjectStatus status);
QString projectRoleLabel(ProjectRole role);

// The Projects screen: the projects grouped by space, each with its role and task count.
class ProjectsScreenModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // [{title, color, countText, projects: [{id, name, color, badge, description, meta}]}]
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
public:
    enum State { Loading, Error, Empty, List };
    Q_ENUM(State)

    using ViewModel::ViewModel;

    State state() const;
    QString countText() const;
    QVariantList groups() const;

    Q_INVOKABLE void createProject();
    Q_INVOKABLE void openProject(const QString& id);

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    AsyncValue<std::vector<Project>> projects_ = AsyncValue<std::vector<Project>>::loading();
    std::vector<Space> spaces_;
    QHash<QString, qint64> counts_;
};

// The placeholder page of one project: the id from the route.
class ProjectDetailModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString projectId READ projectId NOTIFY changed)
public:
    using ViewModel::ViewModel;
    QString projectId() const { return projectId_; }

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    QString projectId_;
};

} // namespace orvel
