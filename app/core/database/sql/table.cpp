#include "app/core/database/sql/table.h"

#include "app/core/database/argument_error.h"
#include "app/core/database/sql/select.h"
#include "app/core/database/sql/sql_error.h"

#include <QHash>
#include <QJsonValue>
#include <QLocale>

namespace orvel {

// ---- Enums --------------------------------------------------------------------------------------

int EnumInfo::indexFromSql(const QString& text) const {
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == text) return i;
    if (fallback >= 0) return fallback;
    throw ArgumentError(text, QStringLiteral("name"), QStringLiteral("No enum value with that name"));
}

// ---- Columns ------------------------------------------------------------------------------------

namespace {
QString fieldNameOf(const QString& sqlName) {
    const QStringList parts = sqlName.split(u'_', Qt::SkipEmptyParts);
    QString out;
    for (int i = 0; i < parts.size(); ++i) {
        if (i == 0) {
            out += parts[i].toLower();
        } else {
            out += parts[i].left(1).toUpper();
            out += parts[i].mid(1).toLower();
        }
    }
    return out;
}

QString textLiteral(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}
} // namespace

ColumnDef detail::makeColumn(const char* name, ColumnKind kind, bool nullable, const EnumInfo* enumInfo,
                             FieldAccess access) {
    ColumnDef c;
    c.name = QString::fromLatin1(name);
    c.field = fieldNameOf(c.name);
    c.kind = kind;
    c.nullable = nullable;
    c.enumInfo = enumInfo;
    c.access = access;
    if (kind == ColumnKind::boolean)
        c.constraint = QStringLiteral("CHECK (%1 IN (0, 1))").arg(quoteIdentifier(c.name));
    return c;
}

QString ColumnDef::sqlType() const {
    switch (kind) {
    case ColumnKind::text:
    case ColumnKind::enumeration:
        return QStringLiteral("TEXT");
    case ColumnKind::real:
        return QStringLiteral("REAL");
    case ColumnKind::integer:
    case ColumnKind::boolean:
    case ColumnKind::dateTime:
        return QStringLiteral("INTEGER");
    }
    return {};
}

QString ColumnDef::definition() const {
    QString out = quoteIdentifier(name) + u' ' + sqlType();
    if (customConstraint) return out + u' ' + constraint;
    out += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (sqlDefault) out += QStringLiteral(" DEFAULT ") + *sqlDefault;
    if (!constraint.isEmpty()) out += u' ' + constraint;
    return out;
}

bool ColumnDef::isRequired() const {
    return !nullable && !sqlDefault && clientDefault == ClientDefault::none;
}

ColumnDef&& ColumnDef::defaultsTo(const QString& text) && {
    sqlDefault = textLiteral(text);
    sqlDefaultValue = text;
    return std::move(*this);
}
ColumnDef&& ColumnDef::defaultsTo(int number) && {
    sqlDefault = QString::number(number);
    sqlDefaultValue = number;
    return std::move(*this);
}
ColumnDef&& ColumnDef::defaultsTo(bool flag) && {
    sqlDefault = flag ? QStringLiteral("1") : QStringLiteral("0");
    sqlDefaultValue = flag;
    return std::move(*this);
}
ColumnDef&& ColumnDef::references(const QString& target) && {
    if (!constraint.isEmpty()) constraint += u' ';
    constraint += QStringLiteral("REFERENCES ") + target;
    return std::move(*this);
}
ColumnDef&& ColumnDef::unique() && {
    if (!constraint.isEmpty()) constraint += u' ';
    constraint += QStringLiteral("UNIQUE");
    return std::move(*this);
}
ColumnDef&& ColumnDef::custom(const QString& constraintText) && {
    constraint = constraintText;
    customConstraint = true;
    return std::move(*this);
}
ColumnDef&& ColumnDef::byGenId() && {
    clientDefault = ClientDefault::genId;
    return std::move(*this);
}
ColumnDef&& ColumnDef::byNow() && {
    clientDefault = ClientDefault::now;
    return std::move(*this);
}

// ---- Schemas ------------------------------------------------------------------------------------

TableSchema::TableSchema(QString name_, QString rowName_, QString companionName_,
                         std::vector<ColumnDef> columns_, const QStringList& primaryKey_,
                         const std::vector<QStringList>& uniqueKeys_)
    : name(std::move(name_)), rowName(std::move(rowName_)), companionName(std::move(companionName_)),
      columns(std::move(columns_)) {
    quotedName = quoteIdentifier(name);
    QStringList definitions;
    for (const auto& c : columns) {
        quotedColumns << quoteIdentifier(c.name);
        definitions << c.definition();
    }
    auto keyClause = [&](const QStringList& names, std::vector<int>& indices) {
        QStringList quoted;
        for (const auto& n : names) {
            const int i = indexOf(n);
            Q_ASSERT_X(i >= 0, "TableSchema", "a key names a column of the table");
            indices.push_back(i);
            quoted << quoteIdentifier(n);
        }
        return quoted.join(QStringLiteral(", "));
    };
    QString statement = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quotedName + QStringLiteral(" (") +
                        definitions.join(QStringLiteral(", "));
    statement += QStringLiteral(", PRIMARY KEY (") + keyClause(primaryKey_, primaryKey) + u')';
    for (const auto& unique : uniqueKeys_) {
        uniqueKeys.emplace_back();
        statement += QStringLiteral(", UNIQUE (") + keyClause(unique, uniqueKeys.back()) + u')';
    }
    statement += QStringLiteral(");");
    createStatement = statement;
}

int TableSchema::indexOf(QStringView columnName) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == columnName) return int(i);
    return -1;
}

// ---- Values -------------------------------------------------------------------------------------

SqlValue cellToSql(const ColumnDef& column, const Cell& cell) {
    return std::visit(
        [&](const auto& v) -> SqlValue {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<V, EnumIndex>)
                return column.enumInfo->names.at(v.value);
            else
                return SqlValue(v);
        },
        cell);
}

Cell sqlToCell(const ColumnDef& column, const SqlValue& value) {
    if (value.isNull()) return {};
    switch (column.kind) {
    case ColumnKind::text:
        return value.toText();
    case ColumnKind::integer:
        return value.toInteger();
    case ColumnKind::real:
        return value.toReal();
    case ColumnKind::boolean:
        return value.toBool();
    case ColumnKind::dateTime:
        return value.toDateTime();
    case ColumnKind::enumeration:
        return EnumIndex{column.enumInfo->indexFromSql(value.toText())};
    }
    return {};
}

namespace {
// How a value shows in record dumps.
QString displayOf(const ColumnDef& column, const Cell& cell) {
    return std::visit(
        [&](const auto& v) -> QString {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return QStringLiteral("null");
            else if constexpr (std::is_same_v<V, QString>)
                return v;
            else if constexpr (std::is_same_v<V, qint64>)
                return QString::number(v);
            else if constexpr (std::is_same_v<V, double>)
                return QString::number(v, 'g', QLocale::FloatingPointShortest);
            else if constexpr (std::is_same_v<V, bool>)
                return v ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<V, QDateTime>)
                return v.toString(v.timeSpec() == Qt::UTC ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz'Z'")
                                                          : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            else
                return column.enumInfo->typeName + u'.' + column.enumInfo->names.at(v.value);
        },
        cell);
}

QJsonValue jsonOf(const ColumnDef& column, const Cell& cell) {
    return std::visit(
        [&](const auto& v) -> QJsonValue {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return QJsonValue(QJsonValue::Null);
            else if constexpr (std::is_same_v<V, QDateTime>)
                return QJsonValue(v.toMSecsSinceEpoch());
            else if constexpr (std::is_same_v<V, EnumIndex>)
                return column.enumInfo->names.at(v.value);
            else
                return QJsonValue(v);
        },
        cell);
}

size_t hashOf(const Cell& cell, size_t seed) {
    return std::visit(
        [&](const auto& v) -> size_t {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return seed;
            else if constexpr (std::is_same_v<V, QDateTime>)
                return qHash(v.toMSecsSinceEpoch(), seed);
            else if constexpr (std::is_same_v<V, EnumIndex>)
                return qHash(v.value, seed);
            else
                return qHash(v, seed);
        },
        cell);
}
} // namespace

// ---- Records ------------------------------------------------------------------------------------

QString rowText(const TableSchema& schema, const void* row) {
    QStringList parts;
    for (const auto& c : schema.columns)
        parts << c.field + QStringLiteral(": ") + displayOf(c, c.access.rowGet(row));
    return schema.rowName + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

QJsonObject rowJson(const TableSchema& schema, const void* row) {
    QJsonObject json;
    for (const auto& c : schema.columns)
        json.insert(c.field, jsonOf(c, c.access.rowGet(row)));
    return json;
}

size_t rowHash(const TableSchema& schema, const void* row, size_t seed) {
    for (const auto& c : schema.columns)
        seed = hashOf(c.access.rowGet(row), seed * 31 + 7);
    return seed;
}

ColumnCells companionCells(const TableSchema& schema, const void* companion) {
    ColumnCells cells(schema.columns.size());
    Cell cell;
    for (size_t i = 0; i < schema.columns.size(); ++i)
        if (schema.columns[i].access.companionGet(companion, &cell)) cells[i] = std::move(cell);
    return cells;
}

namespace {
QString cellsText(const TableSchema& schema, const ColumnCells& cells, const ColumnValue<qint64>* rowid) {
    QStringList parts;
    for (size_t i = 0; i < schema.columns.size(); ++i) {
        const auto& c = schema.columns[i];
        parts << c.field + QStringLiteral(": ") +
                     (cells[i] ? QStringLiteral("Value(") + displayOf(c, *cells[i]) + u')'
                               : QStringLiteral("Value.absent()"));
    }
    QString rowidText = QStringLiteral("Value.absent()");
    if (rowid && rowid->isPresent())
        rowidText = QStringLiteral("Value(") +
                    (rowid->value() ? QString::number(*rowid->value()) : QStringLiteral("null")) + u')';
    parts << QStringLiteral("rowid: ") + rowidText;
    return schema.companionName + u'(' + parts.join(QStringLiteral(", ")) + u')';
}
} // namespace

QString companionText(const TableSchema& schema, const void* companion) {
    return cellsText(schema, companionCells(schema, companion), schema.companionRowid(companion));
}

std::vector<std::pair<QString, SqlValue>> companionColumns(const TableSchema& schema, const void* companion) {
    const ColumnCells cells = companionCells(schema, companion);
    std::vector<std::pair<QString, SqlValue>> out;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i]) out.emplace_back(schema.columns[i].name, cellToSql(schema.columns[i], *cells[i]));
    return out;
}

bool rowEquals(const TableSchema& schema, const void* row, const void* other) {
    for (const auto& column : schema.columns) {
        const Cell a = column.access.rowGet(row);
        const Cell b = column.access.rowGet(other);
        // QDateTime's own equality compares instants only; a UTC and a local value of one instant differ.
        const auto* at = std::get_if<QDateTime>(&a);
        const auto* bt = std::get_if<QDateTime>(&b);
        if (at && bt) {
            if (!(*at == *bt) || at->timeSpec() != bt->timeSpec()) return false;
        } else if (!(a == b)) {
            return false;
        }
    }
    return true;
}

void applySqlDefaults(const TableSchema& schema, void* row) {
    for (const auto& column : schema.columns)
        if (column.sqlDefault) column.access.rowSet(row, sqlToCell(column, column.sqlDefaultValue));
}

ColumnCells rowCells(const TableSchema& schema, const void* row) {
    ColumnCells cells(schema.columns.size());
    for (size_t i = 0; i < schema.columns.size(); ++i) {
        Cell cell = schema.columns[i].access.rowGet(row);
        if (!std::holds_alternative<std::monostate>(cell)) cells[i] = std::move(cell);
    }
    return cells;
}

void validateCells(const TableSchema& schema, const ColumnCells& cells, bool isInserting,
                   const ColumnValue<qint64>* rowid) {
    QStringList failures;
    for (size_t i = 0; i < schema.columns.size(); ++i) {
        const auto& c = schema.columns[i];
        if (cells[i]) {
            if (!c.nullable && std::holds_alternative<std::monostate>(*cells[i]))
                failures << QStringLiteral("• ") + c.field +
                                QStringLiteral(
                                    ": This column is not nullable and doesn't have a default value. "
                                    "Null fields thus can't be inserted.");
            if (const auto* time = std::get_if<QDateTime>(&*cells[i]); time && !time->isValid())
                failures << QStringLiteral("• ") + c.field +
                                QStringLiteral(
                                    ": This date-time is not valid, so it can't be stored in %1.%2.")
                                    .arg(schema.name, c.name);
        } else if (isInserting && c.isRequired()) {
            failures << QStringLiteral("• ") + c.field +
                            QStringLiteral(": This value was required, but isn't present");
        }
    }
    if (failures.isEmpty()) return;
    throw InvalidDataError(QStringLiteral("Sorry, ") + cellsText(schema, cells, rowid) +
                           QStringLiteral(" cannot be used for that because: \n") + failures.join(u'\n'));
}

// ---- Table descriptions -------------------------------------------------------------------------

ColumnRef::ColumnRef(const TableBase* table, const char* name)
    : table_(table), index_(table->schema().indexOf(QString::fromLatin1(name))) {
    Q_ASSERT_X(index_ >= 0, "ColumnRef", name);
}

const ColumnDef& ColumnRef::def() const {
    return table_->schema().columns[size_t(index_)];
}
void ColumnRef::refuseInvalidDateTime() const {
    throw InvalidDataError(QStringLiteral("An invalid date-time cannot be compared with %1.%2.")
                               .arg(table_->actualTableName(), name()));
}
QString ColumnRef::qualifiedName() const {
    return table_->qualifiedColumn(index_);
}
Expr ColumnRef::isInQuery(const Select& subquery) const {
    return expr().isInQuery(subquery.asExpr());
}
Expr ColumnRef::isNotInQuery(const Select& subquery) const {
    return expr().isNotInQuery(subquery.asExpr());
}

TableBase::TableBase(const TableSchema& schema, QString alias) : schema_(&schema), alias_(std::move(alias)) {
    const QString qualifier = quoteIdentifier(aliasedName());
    QStringList plain, prefixed;
    for (size_t i = 0; i < schema.columns.size(); ++i) {
        columns_.emplace_back(this, int(i));
        const QString& quoted = schema.quotedColumns[qsizetype(i)];
        qualified_.push_back(qualifier + u'.' + quoted);
        plain << qualified_.back() + QStringLiteral(" AS ") + quoted;
        prefixed << qualified_.back() + QStringLiteral(" AS ") +
                        quoteIdentifier(aliasedName() + u'.' + schema.columns[i].name);
    }
    plainList_ = plain.join(QStringLiteral(", "));
    prefixedList_ = prefixed.join(QStringLiteral(", "));
    // Built the way a DAO's select by key builds it, so the two share one prepared statement.
    Select byKey(*this);
    for (int i : schema.primaryKey)
        byKey.where(Expr(qualified_[size_t(i)]).eq(SqlValue()));
    keySelect_ = SqlText(byKey.sql());
}

TableBase::~TableBase() = default;

std::vector<ColumnRef> TableBase::primaryKey() const {
    std::vector<ColumnRef> out;
    for (int i : schema_->primaryKey)
        out.push_back(columns_[size_t(i)]);
    return out;
}

std::vector<std::vector<ColumnRef>> TableBase::uniqueKeys() const {
    std::vector<std::vector<ColumnRef>> out;
    for (const auto& key : schema_->uniqueKeys) {
        out.emplace_back();
        for (int i : key)
            out.back().push_back(columns_[size_t(i)]);
    }
    return out;
}

QString TableBase::fromClause() const {
    if (alias_.isEmpty()) return schema_->quotedName;
    return schema_->quotedName + QStringLiteral(" AS ") + quoteIdentifier(alias_);
}

void TableBase::readRow(void* row, const SqlRow& result, QStringView prefix) const {
    if (!result.header())
        throw RowReadError(QStringLiteral("An empty result has no %1 row.").arg(schema_->name));
    const std::vector<int>& positions = result.header()->positionsFor(*schema_, prefix);
    for (size_t i = 0; i < schema_->columns.size(); ++i) {
        const ColumnDef& c = schema_->columns[i];
        if (positions[i] < 0)
            throw RowReadError(
                QStringLiteral("The result has no column %1 of %2.").arg(c.name, schema_->name));
        const SqlValue& v = result.at(positions[i]);
        if (v.isNull() && !c.nullable)
            throw RowReadError(
                QStringLiteral("Null value in the NOT NULL column %1.%2.").arg(schema_->name, c.name));
        c.access.rowSet(row, sqlToCell(c, v));
    }
}

bool TableBase::readRowOrNull(void* row, const SqlRow& result, QStringView prefix) const {
    if (!result.header()) return false;
    const std::vector<int>& positions = result.header()->positionsFor(*schema_, prefix);
    bool anyValue = false;
    for (int p : positions)
        if (p >= 0 && !result.at(p).isNull()) anyValue = true;
    if (!anyValue) return false;
    readRow(row, result, prefix);
    return true;
}

void TableBase::validateCompanion(const void* companion, bool isInserting) const {
    validateCells(*schema_, companionCells(*schema_, companion), isInserting,
                  schema_->companionRowid(companion));
}

} // namespace orvel
