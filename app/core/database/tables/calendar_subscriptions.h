#pragma once

#include "app/core/database/converters.h"
#include "app/core/database/sql/table.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// The calendars of an account that the app knows, with their sync state.
struct CalendarSubscription {
    QString id;
    QString accountId;
    QString externalId;
    QString displayName;
    std::optional<QString> color;
    bool enabled{};
    bool optionalAttendanceDefault{};
    std::optional<QString> syncToken;
    std::optional<QDateTime> lastFullSyncAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    ORVEL_ROW_RECORD(CalendarSubscription);
};
size_t qHash(const CalendarSubscription& row, size_t seed = 0);

struct CalendarSubscriptionsCompanion {
    ColumnValue<QString> id;
    ColumnValue<QString> accountId;
    ColumnValue<QString> externalId;
    ColumnValue<QString> displayName;
    ColumnValue<QString> color;
    ColumnValue<bool> enabled;
    ColumnValue<bool> optionalAttendanceDefault;
    ColumnValue<QString> syncToken;
    ColumnValue<QDateTime> lastFullSyncAt;
    ColumnValue<QDateTime> createdAt;
    ColumnValue<QDateTime> updatedAt;
    ORVEL_COMPANION_RECORD(CalendarSubscriptionsCompanion);

    // For a new row: the required columns; set any other column on the result.
    static CalendarSubscriptionsCompanion insert(const QString& accountId, const QString& externalId,
                                                 const QString& displayName);
};

class CalendarSubscriptionsTable final
    : public Table<CalendarSubscriptionsTable, CalendarSubscription, CalendarSubscriptionsCompanion> {
public:
    explicit CalendarSubscriptionsTable(const QString& alias = {}) : Table(tableSchema(), alias) {}
    static const TableSchema& tableSchema();

    Column<QString> id{this, "id"};
    Column<QString> accountId{this, "account_id"};
    Column<QString> externalId{this, "external_id"};
    Column<QString> displayName{this, "display_name"};
    Column<QString> color{this, "color"};
    Column<bool> enabled{this, "enabled"};
    Column<bool> optionalAttendanceDefault{this, "optional_attendance_default"};
    Column<QString> syncToken{this, "sync_token"};
    Column<QDateTime> lastFullSyncAt{this, "last_full_sync_at"};
    Column<QDateTime> createdAt{this, "created_at"};
    Column<QDateTime> updatedAt{this, "updated_at"};
};

} // namespace orvel
