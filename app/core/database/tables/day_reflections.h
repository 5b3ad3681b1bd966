#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// At most one reflection per day.
struct DayReflection {
    QDateTime date;
    QString whatMattered;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(DayReflection);
};
size_t qHash(const DayReflection& row, size_t seed = 0);

struct DayReflectionsCompanion {
    ColumnValue<QDateTime> date;
    ColumnValue<QString> whatMattered;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(DayReflectionsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static DayReflectionsCompanion insert(const QDateTime& date);
};

class DayReflectionsTable final : public Table<DayReflectionsTable, DayReflection, DayReflectionsCompanion> {
public:
    explicit DayReflectionsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QDateTime> date{this, "date"};
    Column<QString> whatMattered{this, "what_mattered"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
