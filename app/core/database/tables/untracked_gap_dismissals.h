#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// Stretches of untracked time dismissed in the replay of a day.
struct UntrackedGapDismissal {
    QString id;
    QDateTime day;
    QDateTime gapStart;
    QDateTime gapEnd;
    QDateTime dismissedAt;
    ORVEL_ROW_RECORD(UntrackedGapDismissal);
};
size_t qHash(const UntrackedGapDismissal& row, size_t seed = 0);

struct UntrackedGapDismissalsCompanion {
    ColumnValue<QString> id;
    ColumnValue<QDateTime> day;
    ColumnValue<QDateTime> gapStart;
    ColumnValue<QDateTime> gapEnd;
    ColumnValue<QDateTime> dismissedAt;
    ORVEL_COMPANION_RECORD(UntrackedGapDismissalsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static UntrackedGapDismissalsCompanion insert(const QDateTime& day, const QDateTime& gapStart,
                                                  const QDateTime& gapEnd);
};

class UntrackedGapDismissalsTable final
    : public Table<UntrackedGapDismissalsTable, UntrackedGapDismissal, UntrackedGapDismissalsCompanion> {
public:
    explicit UntrackedGapDismissalsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QDateTime> day{this, "day"};
    Column<QDateTime> gapStart{this, "gap_start"};
    Column<QDateTime> gapEnd{this, "gap_end"};
    Column<QDateTime> dismissedAt{this, "dismissed_at"};
};

} // namespace orvel
