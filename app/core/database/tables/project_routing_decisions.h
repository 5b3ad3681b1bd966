#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// The log of projects assigned automatically, with undo and acknowledgement.
struct ProjectRoutingDecision {
    QString id;
    RoutedEntityType entityType{};
    QString entityId;
    std::optional<QString> projectId;
    double confidence{};
    QString disposition;
    QDateTime createdAt;
    std::optional<QDateTime> undoneAt;
    std::optional<QDateTime> acknowledgedAt;
    ORVEL_ROW_RECORD(ProjectRoutingDecision);
};
size_t qHash(const ProjectRoutingDecision& row, size_t seed = 0);

struct ProjectRoutingDecisionsCompanion {
    ColumnValue<QString> id;
    ColumnValue<RoutedEntityType> entityType;
    ColumnValue<QString> entityId;
    ColumnValue<QString> projectId;
    ColumnValue<double> confidence;
    ColumnValue<QString> disposition;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> undoneAt;
    ColumnValue<QDateTime> acknowledgedAt;
    ORVEL_COMPANION_RECORD(ProjectRoutingDecisionsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static ProjectRoutingDecisionsCompanion insert(RoutedEntityType entityType, const QString& entityId,
                                                   double confidence, const QString& disposition);
};

class ProjectRoutingDecisionsTable final
    : public Table<ProjectRoutingDecisionsTable, ProjectRoutingDecision, ProjectRoutingDecisionsCompanion> {
public:
    explicit ProjectRoutingDecisionsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<RoutedEntityType> entityType{this, "entity_type"};
    Column<QString> entityId{this, "entity_id"};
    Column<QString> projectId{this, "project_id"};
    Column<double> confidence{this, "confidence"};
    Column<QString> disposition{this, "disposition"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> undoneAt{this, "undone_at"};
    Column<QDateTime> acknowledgedAt{this, "acknowledged_at"};
};

} // namespace orvel
