#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// One row per connected calendar account; the token lives in the secure token store.
struct CalendarAccount {
    QString id;
    CalendarProvider provider{};
    QString email;
    std::optional<QString> displayName;
    QString tokenRef;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(CalendarAccount);
};
size_t qHash(const CalendarAccount& row, size_t seed = 0);

struct CalendarAccountsCompanion {
    ColumnValue<QString> id;
    ColumnValue<CalendarProvider> provider;
    ColumnValue<QString> email;
    ColumnValue<QString> displayName;
    ColumnValue<QString> tokenRef;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(CalendarAccountsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static CalendarAccountsCompanion insert(const QString& email, const QString& tokenRef);
};

class CalendarAccountsTable final
    : public Table<CalendarAccountsTable, CalendarAccount, CalendarAccountsCompanion> {
public:
    explicit CalendarAccountsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<CalendarProvider> provider{this, "provider"};
    Column<QString> email{this, "email"};
    Column<QString> displayName{this, "display_name"};
    Column<QString> tokenRef{this, "token_ref"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
