#pragma once

#include "app/core/database/sql/sql_value.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace orvel {

struct TableSchema;

// The column names of one result shape, shared by all its rows. Row readers resolve a table's columns
// once per shape (and prefix) and keep the positions here.
class SqlHeader {
public:
    explicit SqlHeader(QStringList names);

    const QStringList& names() const { return names_; }
    // Position of a column by its result name, or -1.
    int indexOf(QStringView name) const { return index_.value(name.toString(), -1); }
    // Positions of every column of a table in this result, for the given prefix (-1 where absent).
    const std::vector<int>& positionsFor(const TableSchema& schema, QStringView prefix) const;

private:
    struct Positions {
        const TableSchema* schema;
        QString prefix;
        std::vector<int> positions;
    };
    QStringList names_;
    QHash<QString, int> index_;
    mutable std::mutex mutex_;
    mutable std::vector<std::unique_ptr<Positions>> positions_;
};

// One result row. Columns are read by name, never by position: files upgraded from older versions
// keep their columns in another physical order.
class SqlRow {
public:
    SqlRow() = default;
    SqlRow(std::shared_ptr<const SqlHeader> header, std::vector<SqlValue> values)
        : header_(std::move(header)), values_(std::move(values)) {}

    bool has(QStringView name) const { return header_ && header_->indexOf(name) >= 0; }
    // The value of a column; a name the result does not have raises RowReadError.
    const SqlValue& value(QStringView name) const;

    QString text(QStringView name) const { return value(name).toText(); }
    qint64 integer(QStringView name) const { return value(name).toInteger(); }
    double real(QStringView name) const { return value(name).toReal(); }
    bool boolean(QStringView name) const { return value(name).toBool(); }
    QDateTime dateTime(QStringView name) const { return value(name).toDateTime(); }
    std::optional<QString> textOrNull(QStringView name) const;
    std::optional<qint64> integerOrNull(QStringView name) const;
    std::optional<double> realOrNull(QStringView name) const;
    std::optional<QDateTime> dateTimeOrNull(QStringView name) const;
    bool isNull(QStringView name) const { return value(name).isNull(); }

    const SqlHeader* header() const { return header_.get(); }
    const std::vector<SqlValue>& values() const { return values_; }
    const SqlValue& at(int position) const { return values_[size_t(position)]; }
    // Gives the values back, for a reader that fills the next row in the same storage.
    std::vector<SqlValue> takeValues() && { return std::move(values_); }

private:
    std::shared_ptr<const SqlHeader> header_;
    std::vector<SqlValue> values_;
};

using SqlRows = std::vector<SqlRow>;

} // namespace orvel
