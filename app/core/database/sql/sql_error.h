#pragma once

#include "app/core/async/exception_message.h"

#include <QString>
#include <stdexcept>

namespace orvel {

// Base of the database layer's errors: a message for people, and what() for logs.
class DatabaseError : public std::runtime_error, public UserWordedError {
public:
    explicit DatabaseError(const QString& message, const QString& details = {})
        : std::runtime_error((details.isEmpty() ? message : details).toStdString()), message_(message) {}
    const QString& message() const { return message_; }

    QString userMessage() const override { return message_; }
    QString userReason() const override { return asReason(message_); }

private:
    QString message_;
};

// An error reported by SQLite, with its primary and extended result codes (for example
// SQLITE_CONSTRAINT and SQLITE_CONSTRAINT_FOREIGNKEY) and the statement that failed. People read a sentence
// about what happened ("Couldn't save: the disk is full."); what() keeps SQLite's message, the code and
// the statement for the log.
class SqlError : public DatabaseError {
public:
    SqlError(int extendedCode, const QString& sqliteMessage, const QString& statement = {},
             int systemError = 0);
    int code() const { return extendedCode_ & 0xff; }
    int extendedCode() const { return extendedCode_; }
    // The operating system's error number behind a failed file operation (EACCES, say), or 0.
    int systemError() const { return systemError_; }
    const QString& sqliteMessage() const { return sqliteMessage_; }
    const QString& statement() const { return statement_; }

    QString userReason() const override;

private:
    int extendedCode_;
    int systemError_;
    QString sqliteMessage_;
    QString statement_;
};

// A statement issued after close(), or before the database could be used at all.
class DatabaseClosedError : public DatabaseError {
public:
    DatabaseClosedError() : DatabaseError(QStringLiteral("The database is closed.")) {}
};

// A companion refused before any SQL ran (a required column missing, NULL for a NOT NULL column).
class InvalidDataError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A stored row that cannot be read into its record: NULL in a NOT NULL column, a missing column.
class RowReadError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A single-row read that found no row, or more than one.
class RowCountError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

} // namespace orvel
