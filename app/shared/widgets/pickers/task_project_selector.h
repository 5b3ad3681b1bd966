#pragma once

#include "app/core/database/tables/projects.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"

#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The projects a task may be put in (active ones, in picker order), read once per use.
extern const FutureProvider<std::vector<Project>> taskCreationProjectsProvider;

// Projects as chips: id, name and colour (the stored text, or empty).
class TaskProjectListModel : public RowListModel<Project> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ColorRole };
    explicit TaskProjectListModel(QObject* parent = nullptr);

    void setProjects(std::vector<Project> projects) { setRows(std::move(projects)); }
};

// What a task-project selector shows: the projects of taskCreationProjectsProvider and whether they are
// still loading or failed to load.
class TaskCreationProjectsModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // An empty list is Ready: the selector says there are none.
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(orvel::TaskProjectListModel* projects READ projects CONSTANT)
public:
    enum Status { Loading, Error, Ready };
    Q_ENUM(Status)

    explicit TaskCreationProjectsModel(QObject* parent = nullptr);

    // Where a list of projects stands, by the value that carries it.
    template <typename T> static Status statusOf(const AsyncValue<T>& value) {
        return value.hasValue() ? Ready : value.hasError() ? Error : Loading;
    }

    Status status() const { return status_; }
    TaskProjectListModel* projects() const { return projects_; }

signals:
    void statusChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    Status status_ = Loading;
    TaskProjectListModel* projects_;
};

} // namespace orvel
