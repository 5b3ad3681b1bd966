#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per run of an outside agent on a task.
struct AgentRun {
    QString id;
    QString taskId;
    QString agent;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    std::optional<qint64> runtimeSeconds;
    std::optional<QString> progress;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(AgentRun);
};
size_t qHash(const AgentRun& row, size_t seed = 0);

struct AgentRunsCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> taskId;
    ColumnValue<QString> agent;
    ColumnValue<QDateTime> startedAt;
    ColumnValue<QDateTime> endedAt;
    ColumnValue<qint64> runtimeSeconds;
    ColumnValue<QString> progress;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(AgentRunsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static AgentRunsCompanion insert(const QString& taskId, const QString& agent, const QDateTime& startedAt);
};

class AgentRunsTable final : public Table<AgentRunsTable, AgentRun, AgentRunsCompanion> {
public:
    explicit AgentRunsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> taskId{this, "task_id"};
    Column<QString> agent{this, "agent"};
    Column<QDateTime> startedAt{this, "started_at"};
    Column<QDateTime> endedAt{this, "ended_at"};
    Column<qint64> runtimeSeconds{this, "runtime_seconds"};
    Column<QString> progress{this, "progress"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
