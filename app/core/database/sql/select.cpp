#include "app/core/database/sql/select.h"

#include <QStringList>

namespace orvel {

Select& Select::distinct(bool on) {
    distinct_ = on;
    return *this;
}

Select& Select::join(const TableBase& table, Expr on) {
    joins_.push_back({&table, std::move(on), false});
    return *this;
}

Select& Select::leftJoin(const TableBase& table, Expr on) {
    joins_.push_back({&table, std::move(on), true});
    return *this;
}

Select& Select::where(const Expr& condition) {
    where_ = where_ && condition;
    return *this;
}

Select& Select::orderBy(std::initializer_list<OrderTerm> terms) {
    orderBy_.insert(orderBy_.end(), terms.begin(), terms.end());
    return *this;
}

Select& Select::orderBy(const std::vector<OrderTerm>& terms) {
    orderBy_.insert(orderBy_.end(), terms.begin(), terms.end());
    return *this;
}

Select& Select::groupBy(std::initializer_list<Expr> terms) {
    groupBy_.insert(groupBy_.end(), terms.begin(), terms.end());
    return *this;
}

Select& Select::limit(qint64 count, std::optional<qint64> offset) {
    limit_ = count;
    offset_ = offset;
    return *this;
}

Select& Select::columns(std::vector<Expr> resultColumns) {
    columns_ = std::move(resultColumns);
    return *this;
}

QString Select::sql() const {
    // Sized once: the column lists run to kilobytes, and growing the text piece by piece copied them
    // several times for every statement.
    qsizetype size = 128 + where_.sql().size();
    if (columns_)
        for (const auto& c : *columns_)
            size += c.sql().size() + 2;
    else
        size += from_->selectList(!joins_.empty()).size();
    for (const auto& j : joins_)
        size += j.table->selectList(true).size() + j.on.sql().size() + 64;
    for (const auto& g : groupBy_)
        size += g.sql().size() + 2;
    size += qsizetype(orderBy_.size()) * 48;
    QString s;
    s.reserve(size);
    s += distinct_ ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    if (columns_) {
        QStringList parts;
        for (const auto& c : *columns_)
            parts << c.sql();
        s += parts.join(QStringLiteral(", "));
    } else if (joins_.empty()) {
        s += from_->selectList(false);
    } else {
        s += from_->selectList(true);
        for (const auto& j : joins_)
            s += QStringLiteral(", ") + j.table->selectList(true);
    }
    s += QStringLiteral(" FROM ") + from_->fromClause();
    for (const auto& j : joins_)
        s += (j.left ? QStringLiteral(" LEFT OUTER JOIN ") : QStringLiteral(" INNER JOIN ")) +
             j.table->fromClause() + QStringLiteral(" ON ") + j.on.sql();
    if (!where_.isEmpty()) s += QStringLiteral(" WHERE ") + where_.sql();
    if (!groupBy_.empty()) {
        QStringList parts;
        for (const auto& g : groupBy_)
            parts << g.sql();
        s += QStringLiteral(" GROUP BY ") + parts.join(QStringLiteral(", "));
    }
    if (!orderBy_.empty()) {
        QStringList parts;
        for (const auto& o : orderBy_)
            parts << o.sql();
        s += QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
    }
    if (limit_) {
        s += QStringLiteral(" LIMIT ?");
        if (offset_) s += QStringLiteral(" OFFSET ?");
    }
    return s;
}

SqlArgs Select::args() const {
    // In the order the placeholders appear in sql().
    SqlArgs out;
    auto append = [&](const SqlArgs& a) { out.insert(out.end(), a.begin(), a.end()); };
    if (columns_)
        for (const auto& c : *columns_)
            append(c.args());
    for (const auto& j : joins_)
        append(j.on.args());
    append(where_.args());
    for (const auto& g : groupBy_)
        append(g.args());
    for (const auto& o : orderBy_)
        append(o.args());
    if (limit_) out.emplace_back(*limit_);
    if (limit_ && offset_) out.emplace_back(*offset_);
    return out;
}

} // namespace orvel
