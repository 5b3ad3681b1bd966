#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// Nudges already sent, so each goes out at most once per subject and day.
struct SentNudge {
    QString kind;
    QString subject;
    QDateTime day;
    QDateTime sentAt;
    ORVEL_ROW_RECORD(SentNudge);
};
size_t qHash(const SentNudge& row, size_t seed = 0);

struct SentNudgesCompanion {
    ColumnValue<QString> kind;
    ColumnValue<QString> subject;
    ColumnValue<QDateTime> day;
    ColumnValue<QDateTime> sentAt;
    ORVEL_COMPANION_RECORD(SentNudgesCompanion);

    // For a new row: the required columns; set any other column on the result.
    static SentNudgesCompanion insert(const QString& kind, const QString& subject, const QDateTime& day,
                                      const QDateTime& sentAt);
};

class SentNudgesTable final : public Table<SentNudgesTable, SentNudge, SentNudgesCompanion> {
public:
    explicit SentNudgesTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> kind{this, "kind"};
    Column<QString> subject{this, "subject"};
    Column<QDateTime> day{this, "day"};
    Column<QDateTime> sentAt{this, "sent_at"};
};

} // namespace orvel
