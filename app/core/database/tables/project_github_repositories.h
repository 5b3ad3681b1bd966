#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// The GitHub repositories linked to a project, in a chosen order.
struct ProjectGithubRepository {
    QString id;
    QString projectId;
    QString host;
    QString owner;
    QString repo;
    QString url;
    qint64 sortOrder{};
    QDateTime createdAt;
    ORVEL_ROW_RECORD(ProjectGithubRepository);
};
size_t qHash(const ProjectGithubRepository& row, size_t seed = 0);

struct ProjectGithubRepositoriesCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> projectId;
    ColumnValue<QString> host;
    ColumnValue<QString> owner;
    ColumnValue<QString> repo;
    ColumnValue<QString> url;
    ColumnValue<qint64> sortOrder;
    ColumnValue<QDateTime> createdAt;
    ORVEL_COMPANION_RECORD(ProjectGithubRepositoriesCompanion);

    // For a new row: the required columns; set any other column on the result.
    static ProjectGithubRepositoriesCompanion insert(const QString& projectId, const QString& owner,
                                                     const QString& repo, const QString& url);
};

class ProjectGithubRepositoriesTable final
    : public Table<ProjectGithubRepositoriesTable, ProjectGithubRepository,
                   ProjectGithubRepositoriesCompanion> {
public:
    explicit ProjectGithubRepositoriesTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> projectId{this, "project_id"};
    Column<QString> host{this, "host"};
    Column<QString> owner{this, "owner"};
    Column<QString> repo{this, "repo"};
    Column<QString> url{this, "url"};
    Column<qint64> sortOrder{this, "sort_order"};
    Column<QDateTime> createdAt{this, "created_at"};
};

} // namespace orvel
