#include "app/core/database/tables/project_routing_decisions.h"

namespace orvel {

const TableSchema& ProjectRoutingDecisionsTable::tableSchema() {
    static const TableSchema schema =
        makeTableSchema<ProjectRoutingDecision, ProjectRoutingDecisionsCompanion>(
            QStringLiteral("project_routing_decisions"), QStringLiteral("ProjectRoutingDecision"),
            QStringLiteral("ProjectRoutingDecisionsCompanion"),
            {
                column<&ProjectRoutingDecision::id, &ProjectRoutingDecisionsCompanion::id>("id").byGenId(),
                column<&ProjectRoutingDecision::entityType, &ProjectRoutingDecisionsCompanion::entityType>(
                    "entity_type"),
                column<&ProjectRoutingDecision::entityId, &ProjectRoutingDecisionsCompanion::entityId>(
                    "entity_id"),
                column<&ProjectRoutingDecision::projectId, &ProjectRoutingDecisionsCompanion::projectId>(
                    "project_id")
                    .references(QStringLiteral("projects (id) ON DELETE SET NULL")),
                column<&ProjectRoutingDecision::confidence, &ProjectRoutingDecisionsCompanion::confidence>(
                    "confidence"),
                column<&ProjectRoutingDecision::disposition, &ProjectRoutingDecisionsCompanion::disposition>(
                    "disposition"),
                column<&ProjectRoutingDecision::createdAt, &ProjectRoutingDecisionsCompanion::createdAt>(
                    "created_at")
                    .byNow(),
                column<&ProjectRoutingDecision::undoneAt, &ProjectRoutingDecisionsCompanion::undoneAt>(
                    "undone_at"),
                column<&ProjectRoutingDecision::acknowledgedAt,
                       &ProjectRoutingDecisionsCompanion::acknowledgedAt>("acknowledged_at"),
            },
            {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(ProjectRoutingDecision, ProjectRoutingDecisionsTable)
ORVEL_DEFINE_COMPANION_RECORD(ProjectRoutingDecisionsCompanion, ProjectRoutingDecisionsTable)

ProjectRoutingDecisionsCompanion ProjectRoutingDecisionsCompanion::insert(RoutedEntityType entityType,
                                                                          const QString& entityId,
                                                                          double confidence,
                                                                          const QString& disposition) {
    ProjectRoutingDecisionsCompanion companion;
    companion.entityType = entityType;
    companion.entityId = entityId;
    companion.confidence = confidence;
    companion.disposition = disposition;
    return companion;
}

} // namespace orvel
