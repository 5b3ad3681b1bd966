#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// Tasks dismissed from the proposed plan of a day.
struct DayPlanDismissal {
    QString id;
    QString taskId;
    QDateTime day;
    QDateTime dismissedAt;
    ORVEL_ROW_RECORD(DayPlanDismissal);
};
size_t qHash(const DayPlanDismissal& row, size_t seed = 0);

struct DayPlanDismissalsCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> taskId;
    ColumnValue<QDateTime> day;
    ColumnValue<QDateTime> dismissedAt;
    ORVEL_COMPANION_RECORD(DayPlanDismissalsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static DayPlanDismissalsCompanion insert(const QString& taskId, const QDateTime& day);
};

class DayPlanDismissalsTable final
    : public Table<DayPlanDismissalsTable, DayPlanDismissal, DayPlanDismissalsCompanion> {
public:
    explicit DayPlanDismissalsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> taskId{this, "task_id"};
    Column<QDateTime> day{this, "day"};
    Column<QDateTime> dismissedAt{this, "dismissed_at"};
};

} // namespace orvel
