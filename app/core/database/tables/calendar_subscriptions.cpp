#include "app/core/database/tables/calendar_subscriptions.h"

namespace orvel {

const TableSchema& CalendarSubscriptionsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<CalendarSubscription, CalendarSubscriptionsCompanion>(
        QStringLiteral("calendar_subscriptions"), QStringLiteral("CalendarSubscription"),
        QStringLiteral("CalendarSubscriptionsCompanion"),
        {
            column<&CalendarSubscription::id, &CalendarSubscriptionsCompanion::id>("id").byGenId(),
            column<&CalendarSubscription::accountId, &CalendarSubscriptionsCompanion::accountId>("account_id")
                .references(QStringLiteral("calendar_accounts (id) ON DELETE CASCADE")),
            column<&CalendarSubscription::externalId, &CalendarSubscriptionsCompanion::externalId>(
                "external_id"),
            column<&CalendarSubscription::displayName, &CalendarSubscriptionsCompanion::displayName>(
                "display_name"),
            column<&CalendarSubscription::color, &CalendarSubscriptionsCompanion::color>("color"),
            column<&CalendarSubscription::enabled, &CalendarSubscriptionsCompanion::enabled>("enabled")
                .defaultsTo(true),
            column<&CalendarSubscription::optionalAttendanceDefault,
                   &CalendarSubscriptionsCompanion::optionalAttendanceDefault>("optional_attendance_default")
                .defaultsTo(false),
            column<&CalendarSubscription::syncToken, &CalendarSubscriptionsCompanion::syncToken>(
                "sync_token"),
            column<&CalendarSubscription::lastFullSyncAt, &CalendarSubscriptionsCompanion::lastFullSyncAt>(
                "last_full_sync_at"),
            column<&CalendarSubscription::createdAt, &CalendarSubscriptionsCompanion::createdAt>("created_at")
                .byNow(),
            column<&CalendarSubscription::updatedAt, &CalendarSubscriptionsCompanion::updatedAt>("updated_at")
                .byNow(),
        },
        {QStringLiteral("id")}, {{QStringLiteral("account_id"), QStringLiteral("external_id")}});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(CalendarSubscription, CalendarSubscriptionsTable)
ORVEL_DEFINE_COMPANION_RECORD(CalendarSubscriptionsCompanion, CalendarSubscriptionsTable)

CalendarSubscriptionsCompanion CalendarSubscriptionsCompanion::insert(const QString& accountId,
                                                                      const QString& externalId,
                                                                      const QString& displayName) {
    CalendarSubscriptionsCompanion companion;
    companion.accountId = accountId;
    companion.externalId = externalId;
    companion.displayName = displayName;
    return companion;
}

} // namespace orvel
