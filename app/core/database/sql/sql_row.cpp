#include "app/core/database/sql/sql_row.h"

#include "app/core/database/sql/sql_error.h"
#include "app/core/database/sql/table.h"

namespace orvel {

SqlHeader::SqlHeader(QStringList names) : names_(std::move(names)) {
    index_.reserve(names_.size());
    // The first of two equal names wins, as in SQLite's own name lookup.
    for (int i = 0; i < names_.size(); ++i)
        if (!index_.contains(names_[i])) index_.insert(names_[i], i);
}

const std::vector<int>& SqlHeader::positionsFor(const TableSchema& schema, QStringView prefix) const {
    std::lock_guard lock(mutex_);
    for (const auto& p : positions_)
        if (p->schema == &schema && p->prefix == prefix) return p->positions;
    auto entry = std::make_unique<Positions>();
    entry->schema = &schema;
    entry->prefix = prefix.toString();
    entry->positions.reserve(schema.columns.size());
    for (const auto& column : schema.columns) {
        const QString key = prefix.isEmpty() ? column.name : prefix.toString() + u'.' + column.name;
        entry->positions.push_back(index_.value(key, -1));
    }
    positions_.push_back(std::move(entry));
    return positions_.back()->positions;
}

const SqlValue& SqlRow::value(QStringView name) const {
    const int i = header_ ? header_->indexOf(name) : -1;
    if (i < 0) throw RowReadError(QStringLiteral("The result has no column named %1.").arg(name));
    return values_[size_t(i)];
}

std::optional<QString> SqlRow::textOrNull(QStringView name) const {
    const auto& v = value(name);
    if (v.isNull()) return std::nullopt;
    return v.toText();
}

std::optional<qint64> SqlRow::integerOrNull(QStringView name) const {
    const auto& v = value(name);
    if (v.isNull()) return std::nullopt;
    return v.toInteger();
}

std::optional<double> SqlRow::realOrNull(QStringView name) const {
    const auto& v = value(name);
    if (v.isNull()) return std::nullopt;
    return v.toReal();
}

std::optional<QDateTime> SqlRow::dateTimeOrNull(QStringView name) const {
    const auto& v = value(name);
    if (v.isNull()) return std::nullopt;
    return v.toDateTime();
}

} // namespace orvel
