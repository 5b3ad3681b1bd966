#include "app/core/database/tables/agent_runs.h"

namespace orvel {

const TableSchema& AgentRunsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<AgentRun, AgentRunsCompanion>(
        QStringLiteral("agent_runs"), QStringLiteral("AgentRun"), QStringLiteral("AgentRunsCompanion"),
        {
            column<&AgentRun::id, &AgentRunsCompanion::id>("id").byGenId(),
            column<&AgentRun::taskId, &AgentRunsCompanion::taskId>("task_id").references(
                QStringLiteral("tasks (id) ON DELETE CASCADE")),
            column<&AgentRun::agent, &AgentRunsCompanion::agent>("agent"),
            column<&AgentRun::startedAt, &AgentRunsCompanion::startedAt>("started_at"),
            column<&AgentRun::endedAt, &AgentRunsCompanion::endedAt>("ended_at"),
            column<&AgentRun::runtimeSeconds, &AgentRunsCompanion::runtimeSeconds>("runtime_seconds"),
            column<&AgentRun::progress, &AgentRunsCompanion::progress>("progress"),
            column<&AgentRun::updatedAt, &AgentRunsCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(AgentRun, AgentRunsTable)
ORVEL_DEFINE_COMPANION_RECORD(AgentRunsCompanion, AgentRunsTable)

AgentRunsCompanion AgentRunsCompanion::insert(const QString& taskId, const QString& agent,
                                              const QDateTime& startedAt) {
    AgentRunsCompanion companion;
    companion.taskId = taskId;
    companion.agent = agent;
    companion.startedAt = startedAt;
    return companion;
}

} // namespace orvel
