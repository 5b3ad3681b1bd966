#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// External links of a task (tickets, pull requests, plain URLs).
struct TaskLink {
    QString id;
    QString taskId;
    ExternalLinkType type{};
    QString title;
    QString url;
    std::optional<QString> externalId;
    std::optional<QString> metadata;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(TaskLink);
};
size_t qHash(const TaskLink& row, size_t seed = 0);

struct TaskLinksCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> taskId;
    ColumnValue<ExternalLinkType> type;
    ColumnValue<QString> title;
    ColumnValue<QString> url;
    ColumnValue<QString> externalId;
    ColumnValue<QString> metadata;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(TaskLinksCompanion);

    // For a new row: the required columns; set any other column on the result.
    static TaskLinksCompanion insert(const QString& taskId, ExternalLinkType type, const QString& title,
                                     const QString& url);
};

class TaskLinksTable final : public Table<TaskLinksTable, TaskLink, TaskLinksCompanion> {
public:
    explicit TaskLinksTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> taskId{this, "task_id"};
    Column<ExternalLinkType> type{this, "type"};
    Column<QString> title{this, "title"};
    Column<QString> url{this, "url"};
    Column<QString> externalId{this, "external_id"};
    Column<QString> metadata{this, "metadata"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
