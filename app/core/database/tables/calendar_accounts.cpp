#include "app/core/database/tables/calendar_accounts.h"

namespace orvel {

const TableSchema& CalendarAccountsTable::tableSchema() {
    static const TableSchema schema = makeTableSchema<CalendarAccount, CalendarAccountsCompanion>(
        QStringLiteral("calendar_accounts"), QStringLiteral("CalendarAccount"),
        QStringLiteral("CalendarAccountsCompanion"),
        {
            column<&CalendarAccount::id, &CalendarAccountsCompanion::id>("id").byGenId(),
            column<&CalendarAccount::provider, &CalendarAccountsCompanion::provider>("provider")
                .defaultsTo("google"),
            column<&CalendarAccount::email, &CalendarAccountsCompanion::email>("email"),
            column<&CalendarAccount::displayName, &CalendarAccountsCompanion::displayName>("display_name"),
            column<&CalendarAccount::tokenRef, &CalendarAccountsCompanion::tokenRef>("token_ref"),
            column<&CalendarAccount::createdAt, &CalendarAccountsCompanion::createdAt>("created_at").byNow(),
            column<&CalendarAccount::updatedAt, &CalendarAccountsCompanion::updatedAt>("updated_at").byNow(),
        },
        {QStringLiteral("id")});
    return schema;
}

ORVEL_DEFINE_ROW_RECORD(CalendarAccount, CalendarAccountsTable)
ORVEL_DEFINE_COMPANION_RECORD(CalendarAccountsCompanion, CalendarAccountsTable)

CalendarAccountsCompanion CalendarAccountsCompanion::insert(const QString& email, const QString& tokenRef) {
    CalendarAccountsCompanion companion;
    companion.email = email;
    companion.tokenRef = tokenRef;
    return companion;
}

} // namespace orvel
