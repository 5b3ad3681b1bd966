#include "app/core/database/sql/sql_error.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace orvel {

namespace {

QString describe(int extendedCode, const QString& sqliteMessage, const QString& statement) {
    QString text = QStringLiteral("%1 (code %2)").arg(sqliteMessage).arg(extendedCode);
    if (!statement.isEmpty()) text += QStringLiteral(" while running: ") + statement;
    return text;
}

// What went wrong, in the user's words, after "Couldn't save: ".
QString reasonOf(int code) {
    switch (code) {
    case SQLITE_FULL:
        return QStringLiteral("the disk is full.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("the database file can't be written to.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("the database is busy. Try again in a moment.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("the database file is damaged.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("the database file couldn't be opened.");
    case SQLITE_IOERR:
        return QStringLiteral("the database file couldn't be read or written.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("the database refused the change.");
    case SQLITE_NOMEM:
        return QStringLiteral("the computer ran out of memory.");
    default:
        return QStringLiteral("the database reported an error.");
    }
}

bool isRead(const QString& statement) {
    static const QRegularExpression read(QStringLiteral("^\\s*(SELECT|WITH|PRAGMA)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return read.match(statement).hasMatch();
}

} // namespace

SqlError::SqlError(int extendedCode, const QString& sqliteMessage, const QString& statement, int systemError)
    : DatabaseError((isRead(statement) ? QStringLiteral("Couldn't read your data: ")
                                       : QStringLiteral("Couldn't save: ")) +
                        reasonOf(extendedCode & 0xff),
                    describe(extendedCode, sqliteMessage, statement)),
      extendedCode_(extendedCode), systemError_(systemError), sqliteMessage_(sqliteMessage),
      statement_(statement) {}

QString SqlError::userReason() const {
    return reasonOf(code());
}

} // namespace orvel
