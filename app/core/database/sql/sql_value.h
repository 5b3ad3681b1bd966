#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <concepts>
#include <optional>
#include <variant>
#include <vector>

namespace orvel {

class SqlValue;

// Types that know how to become a bound SQL value declare `SqlValue sqlValueOf(const T&)` beside
// themselves (the stored enums do); SqlValue picks it up through argument-dependent lookup.
template <typename T>
concept HasSqlValueOf = requires(const T& v) {
    { sqlValueOf(v) } -> std::same_as<SqlValue>;
};

// One value as SQLite stores it: NULL, a whole number, a real, a text or a blob.
// Date-times become Unix seconds (milliseconds / 1000, truncated) and booleans 1 or 0, so every
// statement parameter and column value goes through the same rules.
class SqlValue {
public:
    using Storage = std::variant<std::monostate, qint64, double, QString, QByteArray>;

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(std::nullopt_t) {}
    SqlValue(int v) : value_(qint64(v)) {}
    SqlValue(long v) : value_(qint64(v)) {}
    SqlValue(long long v) : value_(qint64(v)) {}
    SqlValue(unsigned v) : value_(qint64(v)) {}
    SqlValue(bool v) : value_(qint64(v ? 1 : 0)) {}
    SqlValue(double v) : value_(v) {}
    SqlValue(const QString& v) : value_(v) {}
    SqlValue(QString&& v) : value_(std::move(v)) {}
    SqlValue(const char* v) : value_(QString::fromUtf8(v)) {}
    SqlValue(QStringView v) : value_(v.toString()) {}
    SqlValue(const QByteArray& v) : value_(v) {}
    // An invalid date-time (a local time the clocks skip, say) raises InvalidDataError: it never turns
    // into NULL without a word. Column comparisons and companion writes check first, naming the column.
    SqlValue(const QDateTime& v);
    template <typename T>
    requires HasSqlValueOf<T> SqlValue(const T& v) : SqlValue(sqlValueOf(v)) {}
    template <typename T>
    requires std::constructible_from<SqlValue, const T&> SqlValue(const std::optional<T>& v) {
        if (v) *this = SqlValue(*v);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool isInteger() const { return std::holds_alternative<qint64>(value_); }
    bool isReal() const { return std::holds_alternative<double>(value_); }
    bool isText() const { return std::holds_alternative<QString>(value_); }
    bool isBlob() const { return std::holds_alternative<QByteArray>(value_); }
    const Storage& storage() const { return value_; }

    // Readers with SQLite's own loose conversions between numbers and texts. Reading NULL with
    // them gives 0, 0.0 or an empty text; ask isNull() first where NULL means something.
    qint64 toInteger() const;
    double toReal() const;
    QString toText() const;
    QByteArray toBlob() const;
    // 0 is false and any other number is true.
    bool toBool() const { return toInteger() != 0; }
    // Unix seconds as a UTC date-time (toLocalTime() for local days); NULL gives an invalid date-time.
    QDateTime toDateTime() const;

    // How the value shows in messages: NULL, numbers, texts in single quotes.
    QString toDebugString() const;

    bool operator==(const SqlValue&) const = default;

private:
    Storage value_;
};

using SqlArgs = std::vector<SqlValue>;

// Unix seconds of an instant, as stored: its milliseconds since the epoch / 1000, truncated toward zero.
qint64 toUnixSeconds(const QDateTime& value);
// The UTC date-time of stored Unix seconds.
QDateTime fromUnixSeconds(qint64 seconds);

// "?, ?, ?": one placeholder per value, for IN lists in hand-written statements.
QString sqlPlaceholders(qsizetype count);

} // namespace orvel
