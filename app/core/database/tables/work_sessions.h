#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per clock-in to clock-out span of the work-day clock.
struct WorkSession {
    QString id;
    QDateTime date;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    std::optional<qint64> roundedDurationSeconds;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(WorkSession);
};
size_t qHash(const WorkSession& row, size_t seed = 0);

struct WorkSessionsCompanion {
    ColumnValue<QString> id;
    ColumnValue<QDateTime> date;
    ColumnValue<QDateTime> startedAt;
    ColumnValue<QDateTime> endedAt;
    ColumnValue<qint64> roundedDurationSeconds;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(WorkSessionsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static WorkSessionsCompanion insert(const QDateTime& date, const QDateTime& startedAt);
};

class WorkSessionsTable final : public Table<WorkSessionsTable, WorkSession, WorkSessionsCompanion> {
public:
    explicit WorkSessionsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QDateTime> date{this, "date"};
    Column<QDateTime> startedAt{this, "started_at"};
    Column<QDateTime> endedAt{this, "ended_at"};
    Column<qint64> roundedDurationSeconds{this, "rounded_duration_seconds"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
