#pragma once

#include "app/core/database/sql/expr.h"
#include "app/core/database/sql/sql_row.h"
#include "app/core/database/sql/sql_text.h"
#include "app/core/database/sql/sql_value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace orvel {

// ---- Stored enums -------------------------------------------------------------------------------

// What the database layer knows of a stored enum: its name and its values' names in declaration order,
// and the value that unknown text falls back to (-1: unknown text is an error).
struct EnumInfo {
    QString typeName;
    QStringList names;
    int fallback = -1;

    // The value whose name equals the text exactly; the fallback, or ArgumentError, when none does.
    int indexFromSql(const QString& text) const;
};

// Specialised for every stored enum with `static const EnumInfo& info();`.
template <typename E> struct StoredEnum;
template <typename E>
concept StoredEnumType = std::is_enum_v<E> && requires {
    { StoredEnum<E>::info() } -> std::same_as<const EnumInfo&>;
};

// ---- Column values of companions ------------------------------------------------------------------

// One column of a companion: absent (the write leaves the column alone, or gives it its default), or
// present with a value, where "no value" (std::nullopt) writes NULL.
template <typename T> class ColumnValue {
public:
    ColumnValue() = default;
    ColumnValue(std::nullopt_t) : present_(true) {}
    ColumnValue(const std::optional<T>& v) : present_(true), value_(v) {}
    template <typename U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, ColumnValue> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>>) ColumnValue(U&& v)
        : present_(true), value_(T(std::forward<U>(v))) {}

    static ColumnValue absent() { return {}; }

    bool isPresent() const { return present_; }
    bool isAbsent() const { return !present_; }
    // The present value; empty when absent or present as NULL.
    const std::optional<T>& value() const { return value_; }
    bool operator==(const ColumnValue&) const = default;

private:
    bool present_ = false;
    std::optional<T> value_;
};

// ---- Column descriptions ------------------------------------------------------------------------

enum class ColumnKind { text, integer, real, boolean, dateTime, enumeration };
enum class ClientDefault { none, genId, now };

struct EnumIndex {
    int value;
    bool operator==(const EnumIndex&) const = default;
};
// A column value in its application form, used to move values between records and SQL generically.
using Cell = std::variant<std::monostate, QString, qint64, double, bool, QDateTime, EnumIndex>;

// Reaches one field of a row record and of a companion without knowing their types.
struct FieldAccess {
    Cell (*rowGet)(const void* row) = nullptr;
    void (*rowSet)(void* row, Cell&& cell) = nullptr;
    // False when the companion's column is absent; otherwise fills out (monostate for NULL).
    bool (*companionGet)(const void* companion, Cell* out) = nullptr;
};

// One column: its SQL name, type and constraints, its client default and how it maps to its fields.
struct ColumnDef {
    QString name;
    QString field; // the lower-camel-case field name of rows and companions
    ColumnKind kind = ColumnKind::text;
    bool nullable = false;
    std::optional<QString> sqlDefault; // an SQL literal
    SqlValue sqlDefaultValue;          // the same default as a value (NULL without one)
    QString constraint;                // built-in constraints after the nullability, or the custom text
    bool customConstraint = false;     // the custom text replaces the nullability keyword
    ClientDefault clientDefault = ClientDefault::none;
    const EnumInfo* enumInfo = nullptr;
    FieldAccess access;

    QString sqlType() const;
    // The column's definition as CREATE TABLE and ALTER TABLE ADD COLUMN write it.
    QString definition() const;
    // NOT NULL, without an SQL default and without a client default.
    bool isRequired() const;

    // Builders used by the table declarations.
    ColumnDef&& defaultsTo(const QString& text) &&;
    ColumnDef&& defaultsTo(const char* text) && {
        return std::move(*this).defaultsTo(QString::fromUtf8(text));
    }
    ColumnDef&& defaultsTo(int number) &&;
    ColumnDef&& defaultsTo(bool flag) &&;
    ColumnDef&& references(const QString& target) &&; // "projects (id) ON DELETE CASCADE"
    ColumnDef&& unique() &&;
    ColumnDef&& custom(const QString& constraintText) &&;
    ColumnDef&& byGenId() &&;
    ColumnDef&& byNow() &&;
};

namespace detail {
template <typename M> struct MemberTraits;
template <typename C, typename T> struct MemberTraits<T C::*> {
    using Class = C;
    using Type = T;
};
template <typename T> struct Unwrap {
    using Type = T;
    static constexpr bool optional = false;
};
template <typename T> struct Unwrap<std::optional<T>> {
    using Type = T;
    static constexpr bool optional = true;
};
template <typename T> struct CompanionType;
template <typename T> struct CompanionType<ColumnValue<T>> { using Type = T; };

template <typename T> Cell toCell(const T& v) {
    if constexpr (std::is_enum_v<T>)
        return EnumIndex{int(v)};
    else
        return Cell(std::in_place_type<T>, v);
}
template <typename T> T fromCell(Cell&& c) {
    if constexpr (std::is_enum_v<T>)
        return T(std::get<EnumIndex>(c).value);
    else
        return std::get<T>(std::move(c));
}

template <auto M> Cell rowGet(const void* row) {
    using Traits = MemberTraits<decltype(M)>;
    const auto& v = static_cast<const typename Traits::Class*>(row)->*M;
    if constexpr (Unwrap<typename Traits::Type>::optional)
        return v ? toCell(*v) : Cell{};
    else
        return toCell(v);
}
template <auto M> void rowSet(void* row, Cell&& c) {
    using Traits = MemberTraits<decltype(M)>;
    using U = Unwrap<typename Traits::Type>;
    auto& v = static_cast<typename Traits::Class*>(row)->*M;
    if constexpr (U::optional) {
        if (std::holds_alternative<std::monostate>(c))
            v.reset();
        else
            v = fromCell<typename U::Type>(std::move(c));
    } else {
        v = fromCell<typename U::Type>(std::move(c));
    }
}
template <auto M> bool companionGet(const void* companion, Cell* out) {
    using Traits = MemberTraits<decltype(M)>;
    const auto& v = static_cast<const typename Traits::Class*>(companion)->*M;
    if (!v.isPresent()) return false;
    *out = v.value() ? toCell(*v.value()) : Cell{};
    return true;
}

template <typename T> constexpr ColumnKind kindOf() {
    if constexpr (std::is_same_v<T, QString>)
        return ColumnKind::text;
    else if constexpr (std::is_same_v<T, qint64>)
        return ColumnKind::integer;
    else if constexpr (std::is_same_v<T, double>)
        return ColumnKind::real;
    else if constexpr (std::is_same_v<T, bool>)
        return ColumnKind::boolean;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return ColumnKind::dateTime;
    else {
        static_assert(StoredEnumType<T>,
                      "a column holds a text, qint64, double, bool, QDateTime or stored enum");
        return ColumnKind::enumeration;
    }
}

ColumnDef makeColumn(const char* name, ColumnKind kind, bool nullable, const EnumInfo* enumInfo,
                     FieldAccess access);
} // namespace detail

// A column bound to its row field and (where the table has a companion) its companion field. Kind and
// nullability follow the row field's type: std::optional fields are the NULL columns.
template <auto RowMember, auto CompanionMember = nullptr> ColumnDef column(const char* name) {
    using RowField = typename detail::MemberTraits<decltype(RowMember)>::Type;
    using Value = typename detail::Unwrap<RowField>::Type;
    FieldAccess access{&detail::rowGet<RowMember>, &detail::rowSet<RowMember>, nullptr};
    if constexpr (!std::is_null_pointer_v<decltype(CompanionMember)>) {
        using CompanionField = typename detail::MemberTraits<decltype(CompanionMember)>::Type;
        static_assert(std::is_same_v<typename detail::CompanionType<CompanionField>::Type, Value>,
                      "the companion field holds the row field's value type");
        access.companionGet = &detail::companionGet<CompanionMember>;
    }
    const EnumInfo* info = nullptr;
    if constexpr (std::is_enum_v<Value>) info = &StoredEnum<Value>::info();
    return detail::makeColumn(name, detail::kindOf<Value>(), detail::Unwrap<RowField>::optional, info,
                              access);
}

// ---- Table schemas ------------------------------------------------------------------------------

// Everything fixed about one table: its columns in order, keys and the names of its records.
struct TableSchema {
    QString name;
    QString rowName;
    QString companionName;
    std::vector<ColumnDef> columns;
    std::vector<int> primaryKey;
    std::vector<std::vector<int>> uniqueKeys;
    // Reaches a companion's trailing rowid value (null for tables without a companion).
    const ColumnValue<qint64>* (*companionRowid)(const void* companion) = nullptr;

    // Derived once.
    QString createStatement; // CREATE TABLE IF NOT EXISTS ...;
    QString quotedName;
    QStringList quotedColumns;

    TableSchema(QString name, QString rowName, QString companionName, std::vector<ColumnDef> columns,
                const QStringList& primaryKey, const std::vector<QStringList>& uniqueKeys = {});
    int indexOf(QStringView columnName) const;
};

// A companion or row turned into one optional cell per column (nullopt: absent).
using ColumnCells = std::vector<std::optional<Cell>>;

// Generic record operations, driven by the schema.
QString rowText(const TableSchema& schema, const void* row);
QJsonObject rowJson(const TableSchema& schema, const void* row);
size_t rowHash(const TableSchema& schema, const void* row, size_t seed);
ColumnCells companionCells(const TableSchema& schema, const void* companion);
QString companionText(const TableSchema& schema, const void* companion);
// The present columns of a companion as SQL values, by SQL name, in column order.
std::vector<std::pair<QString, SqlValue>> companionColumns(const TableSchema& schema, const void* companion);
// The non-null fields of a row as present columns (for writing a row read earlier back).
ColumnCells rowCells(const TableSchema& schema, const void* row);
// The SQL form of one column's value, and back; reading unknown enum text raises ArgumentError
// unless the enum falls back.
SqlValue cellToSql(const ColumnDef& column, const Cell& cell);
Cell sqlToCell(const ColumnDef& column, const SqlValue& value);
// Field by field, date-times equal only at the same instant in the same kind of zone (UTC or local).
bool rowEquals(const TableSchema& schema, const void* row, const void* other);
// Sets every field of the row whose column has an SQL default to that default, as a fresh row would
// read it; other fields keep their values.
void applySqlDefaults(const TableSchema& schema, void* row);
// Refuses cells that cannot be written, with the invalid-data message naming every failing field.
void validateCells(const TableSchema& schema, const ColumnCells& cells, bool isInserting,
                   const ColumnValue<qint64>* rowid = nullptr);

// ---- Table descriptions -------------------------------------------------------------------------

class TableBase;
class Select;

// A column of a table description (or of one of its aliases), usable in expressions.
class ColumnRef {
public:
    ColumnRef(const TableBase* table, int index) : table_(table), index_(index) {}
    ColumnRef(const TableBase* table, const char* name);

    const TableBase& table() const { return *table_; }
    int index() const { return index_; }
    const ColumnDef& def() const;
    const QString& name() const { return def().name; }
    // "table"."column", with the table's alias if it has one.
    QString qualifiedName() const;

    Expr expr() const { return Expr(qualifiedName()); }
    operator Expr() const { return expr(); }
    Expr isNull() const { return expr().isNull(); }
    Expr isNotNull() const { return expr().isNotNull(); }
    Expr isInQuery(const Select& subquery) const;
    Expr isNotInQuery(const Select& subquery) const;
    OrderTerm asc() const { return expr().asc(); }
    OrderTerm desc() const { return expr().desc(); }
    Expr as(const QString& name) const { return expr().as(name); }

protected:
    // Raises InvalidDataError naming the column: an invalid date-time is never compared as NULL.
    [[noreturn]] void refuseInvalidDateTime() const;

    const TableBase* table_;
    int index_;
};

// A column with its application type, so comparisons take values of that type: tasks.status ==
// TaskStatus::done, tasks.dueDate < day.
template <typename T> class Column : public ColumnRef {
public:
    using ValueType = T;
    using ColumnRef::ColumnRef;

    Expr operator==(const T& v) const { return expr().eq(bound(v)); }
    Expr operator!=(const T& v) const { return expr().ne(bound(v)); }
    Expr operator<(const T& v) const { return expr().lt(bound(v)); }
    Expr operator<=(const T& v) const { return expr().le(bound(v)); }
    Expr operator>(const T& v) const { return expr().gt(bound(v)); }
    Expr operator>=(const T& v) const { return expr().ge(bound(v)); }
    Expr operator==(const ColumnRef& other) const {
        return expr().compare(QStringLiteral("="), other.expr());
    }
    Expr operator!=(const ColumnRef& other) const {
        return expr().compare(QStringLiteral("<>"), other.expr());
    }
    Expr like(const QString& pattern) const { return expr().like(pattern); }
    template <typename Range> Expr isIn(const Range& values) const { return expr().isIn(argsOf(values)); }
    template <typename Range> Expr isNotIn(const Range& values) const {
        return expr().isNotIn(argsOf(values));
    }
    Expr isIn(std::initializer_list<T> values) const { return expr().isIn(argsOf(values)); }
    Expr isNotIn(std::initializer_list<T> values) const { return expr().isNotIn(argsOf(values)); }

private:
    SqlValue bound(const T& v) const {
        if constexpr (std::is_same_v<T, QDateTime>)
            if (!v.isValid()) refuseInvalidDateTime();
        return SqlValue(v);
    }
    template <typename Range> SqlArgs argsOf(const Range& values) const {
        SqlArgs args;
        for (const auto& v : values)
            args.emplace_back(bound(T(v)));
        return args;
    }
};

// The description of one table, or of an alias of it: its columns, keys and record mapping.
class TableBase {
public:
    explicit TableBase(const TableSchema& schema, QString alias = {});
    virtual ~TableBase();
    TableBase(const TableBase&) = delete;
    TableBase& operator=(const TableBase&) = delete;

    const TableSchema& schema() const { return *schema_; }
    const QString& actualTableName() const { return schema_->name; }
    const QString& aliasedName() const { return alias_.isEmpty() ? schema_->name : alias_; }
    bool isAlias() const { return !alias_.isEmpty(); }
    // Every column in column order.
    const std::vector<ColumnRef>& columns() const { return columns_; }
    std::vector<ColumnRef> primaryKey() const;
    std::vector<std::vector<ColumnRef>> uniqueKeys() const;
    const QString& createStatement() const { return schema_->createStatement; }

    // SQL fragments for statements over this table.
    const QString& qualifiedColumn(int index) const { return qualified_[size_t(index)]; }
    QString fromClause() const;
    // Every column for a SELECT: plain names, or "alias.column" names for joined results.
    const QString& selectList(bool prefixed) const { return prefixed ? prefixedList_ : plainList_; }
    // The SELECT of every column of the one row whose primary key columns equal the values bound in key
    // order: the text `select(table).where(key == ...)` builds, made once with the table.
    const SqlText& keySelect() const { return keySelect_; }

    // Type-erased record operations that the typed tables wrap.
    void readRow(void* row, const SqlRow& result, QStringView prefix) const;
    // False, leaving the row alone, when every column of the table is NULL (a LEFT JOIN that found none).
    bool readRowOrNull(void* row, const SqlRow& result, QStringView prefix) const;
    void validateCompanion(const void* companion, bool isInserting) const;

private:
    const TableSchema* schema_;
    QString alias_;
    std::vector<ColumnRef> columns_;
    std::vector<QString> qualified_;
    QString plainList_;
    QString prefixedList_;
    SqlText keySelect_;
};

// The typed face of a table description: Derived is the description, RowT its row record and
// CompanionT its companion (void for tables that nothing writes).
template <typename Derived, typename RowT, typename CompanionT = void> class Table : public TableBase {
public:
    using Row = RowT;
    using Companion = CompanionT;
    using TableBase::TableBase;

    // Reads a row record from a result row; the prefix names joined columns ("tasks" for "tasks.title").
    Row map(const SqlRow& result, QStringView prefix = {}) const {
        Row row;
        readRow(&row, result, prefix);
        return row;
    }
    std::optional<Row> mapOrNull(const SqlRow& result, QStringView prefix = {}) const {
        Row row;
        if (!readRowOrNull(&row, result, prefix)) return std::nullopt;
        return row;
    }
    // For results of joins, whose columns are named after this table's aliased name.
    Row mapJoined(const SqlRow& result) const { return map(result, aliasedName()); }
    std::optional<Row> mapJoinedOrNull(const SqlRow& result) const {
        return mapOrNull(result, aliasedName());
    }

    // The same table under another name, for self-joins and the upsert's excluded pseudo-table.
    std::unique_ptr<Derived> createAlias(const QString& alias) const {
        return std::make_unique<Derived>(alias);
    }

    template <typename C = CompanionT>
    requires(!std::is_void_v<C>) void validateIntegrity(const C& companion, bool isInserting) const {
        validateCompanion(&companion, isInserting);
    }
};

template <typename Row, typename Companion>
const ColumnValue<qint64>* companionRowidOf(const void* companion) {
    if constexpr (std::is_void_v<Companion>)
        return nullptr;
    else
        return &static_cast<const Companion*>(companion)->rowid;
}

// Builds a table's schema; Companion is void for tables that nothing writes.
template <typename Row, typename Companion>
TableSchema makeTableSchema(QString name, QString rowName, QString companionName,
                            std::vector<ColumnDef> columns, const QStringList& primaryKey,
                            const std::vector<QStringList>& uniqueKeys = {}) {
    TableSchema schema(std::move(name), std::move(rowName), std::move(companionName), std::move(columns),
                       primaryKey, uniqueKeys);
    schema.companionRowid = &companionRowidOf<Row, Companion>;
    return schema;
}

} // namespace orvel

// Declares the shared operations of a row record inside its struct.
#define ORVEL_ROW_RECORD(Row)                                                                                \
    bool operator==(const Row& other) const;                                                                 \
    QString toString() const;                                                                                \
    QJsonObject toJson() const

// Declares the shared operations of a companion inside its struct, after its column fields.
#define ORVEL_COMPANION_RECORD(Companion)                                                                    \
    ::orvel::ColumnValue<qint64> rowid;                                                                      \
    bool operator==(const Companion&) const = default;                                                       \
    QString toString() const;                                                                                \
    std::vector<std::pair<QString, ::orvel::SqlValue>> toColumns() const

// Defines them, in the table's .cpp, from the table description's schema.
#define ORVEL_DEFINE_ROW_RECORD(Row, TableT)                                                                 \
    bool Row::operator==(const Row& other) const {                                                           \
        return ::orvel::rowEquals(TableT::tableSchema(), this, &other);                                      \
    }                                                                                                        \
    QString Row::toString() const {                                                                          \
        return ::orvel::rowText(TableT::tableSchema(), this);                                                \
    }                                                                                                        \
    QJsonObject Row::toJson() const {                                                                        \
        return ::orvel::rowJson(TableT::tableSchema(), this);                                                \
    }                                                                                                        \
    size_t qHash(const Row& row, size_t seed) {                                                              \
        return ::orvel::rowHash(TableT::tableSchema(), &row, seed);                                          \
    }

#define ORVEL_DEFINE_COMPANION_RECORD(Companion, TableT)                                                     \
    QString Companion::toString() const {                                                                    \
        return ::orvel::companionText(TableT::tableSchema(), this);                                          \
    }                                                                                                        \
    std::vector<std::pair<QString, ::orvel::SqlValue>> Companion::toColumns() const {                        \
        return ::orvel::companionColumns(TableT::tableSchema(), this);                                       \
    }
