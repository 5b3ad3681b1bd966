#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per project, with its optional Jira connection.
struct Project {
    QString id;
    std::optional<QString> spaceId;
    QString name;
    std::optional<QString> description;
    std::optional<QString> color;
    std::optional<QString> icon;
    std::optional<QString> jiraBoardUrl;
    std::optional<QString> jiraTicketPrefix;
    std::optional<QString> jiraSiteUrl;
    std::optional<QString> jiraEmail;
    std::optional<QString> jiraTokenRef;
    ProjectStatus status{};
    ProjectRole role{};
    bool isDefault{};
    std::optional<qint64> sortOrder;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(Project);
};
size_t qHash(const Project& row, size_t seed = 0);

struct ProjectsCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> spaceId;
    ColumnValue<QString> name;
    ColumnValue<QString> description;
    ColumnValue<QString> color;
    ColumnValue<QString> icon;
    ColumnValue<QString> jiraBoardUrl;
    ColumnValue<QString> jiraTicketPrefix;
    ColumnValue<QString> jiraSiteUrl;
    ColumnValue<QString> jiraEmail;
    ColumnValue<QString> jiraTokenRef;
    ColumnValue<ProjectStatus> status;
    ColumnValue<ProjectRole> role;
    ColumnValue<bool> isDefault;
    ColumnValue<qint64> sortOrder;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(ProjectsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static ProjectsCompanion insert(const QString& name);
};

class ProjectsTable final : public Table<ProjectsTable, Project, ProjectsCompanion> {
public:
    explicit ProjectsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> spaceId{this, "space_id"};
    Column<QString> name{this, "name"};
    Column<QString> description{this, "description"};
    Column<QString> color{this, "color"};
    Column<QString> icon{this, "icon"};
    Column<QString> jiraBoardUrl{this, "jira_board_url"};
    Column<QString> jiraTicketPrefix{this, "jira_ticket_prefix"};
    Column<QString> jiraSiteUrl{this, "jira_site_url"};
    Column<QString> jiraEmail{this, "jira_email"};
    Column<QString> jiraTokenRef{this, "jira_token_ref"};
    Column<ProjectStatus> status{this, "status"};
    Column<ProjectRole> role{this, "role"};
    Column<bool> isDefault{this, "is_default"};
    Column<qint64> sortOrder{this, "sort_order"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
