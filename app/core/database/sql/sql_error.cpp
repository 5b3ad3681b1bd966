#include "app/core/database/sql/sql_error.h"

namespace orvel {

namespace {
QString describe(int extendedCode, const QString& sqliteMessage, const QString& statement) {
    QString text = QStringLiteral("%1 (code %2)").arg(sqliteMessage).arg(extendedCode);
    if (!statement.isEmpty()) text += QStringLiteral(" while running: ") + statement;
    return text;
}
} // namespace

SqlError::SqlError(int extendedCode, const QString& sqliteMessage, const QString& statement, int systemError)
    : DatabaseError(describe(extendedCode, sqliteMessage, statement)), extendedCode_(extendedCode),
      systemError_(systemError), sqliteMessage_(sqliteMessage), statement_(statement) {}

} // namespace orvel
