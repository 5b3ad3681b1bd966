#pragma once

#include "app/core/database/tables/projects.h"
#include "app/core/state/view_model.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

// The projects a task may be put in (active ones, in picker order), read once per use.
extern const FutureProvider<std::vector<Project>> taskCreationProjectsProvider;

// Projects as chips: id, name and colour (the stored text, or empty).
class TaskProjectListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ColorRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(projects_.size()); }
    void setProjects(std::vector<Project> projects);

signals:
    void countChanged();

private:
    std::vector<Project> projects_;
};

// What a task-project selector shows: the projects of taskCreationProjectsProvider and whether they are
// still loading or failed to load.
class TaskCreationProjectsModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "ready" (an empty list is ready: the selector says there are none).
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(orvel::TaskProjectListModel* projects READ projects CONSTANT)
public:
    explicit TaskCreationProjectsModel(QObject* parent = nullptr);

    QString status() const { return status_; }
    TaskProjectListModel* projects() const { return projects_; }

signals:
    void statusChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    QString status_ = QStringLiteral("loading");
    TaskProjectListModel* projects_;
};

} // namespace orvel
