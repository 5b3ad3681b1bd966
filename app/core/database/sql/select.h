#pragma once

#include "app/core/database/sql/expr.h"
#include "app/core/database/sql/table.h"

#include <optional>
#include <vector>

namespace orvel {

// A SELECT over table descriptions. Without joins the result has every column of the table under
// its plain name; with joins, every column of every table under "table.column" (the table's aliased
// name), which Table::mapJoined reads. columns() replaces that list with expressions of its own.
class Select {
public:
    explicit Select(const TableBase& from) : from_(&from) {}

    Select& distinct(bool on = true);
    Select& join(const TableBase& table, Expr on);     // INNER JOIN
    Select& leftJoin(const TableBase& table, Expr on); // LEFT OUTER JOIN
    // Conditions given in several calls are joined with AND.
    Select& where(const Expr& condition);
    Select& orderBy(std::initializer_list<OrderTerm> terms);
    Select& orderBy(const std::vector<OrderTerm>& terms);
    Select& groupBy(std::initializer_list<Expr> terms);
    Select& limit(qint64 count, std::optional<qint64> offset = std::nullopt);
    Select& columns(std::vector<Expr> resultColumns);

    const TableBase& table() const { return *from_; }
    bool hasJoins() const { return !joins_.empty(); }
    QString sql() const;
    SqlArgs args() const;
    // The statement in parentheses, for IN and EXISTS.
    Expr asExpr() const { return Expr(u'(' + sql() + u')', args()); }

private:
    struct Join {
        const TableBase* table;
        Expr on;
        bool left;
    };
    const TableBase* from_;
    bool distinct_ = false;
    std::vector<Join> joins_;
    Expr where_;
    std::vector<OrderTerm> orderBy_;
    std::vector<Expr> groupBy_;
    std::optional<qint64> limit_;
    std::optional<qint64> offset_;
    std::optional<std::vector<Expr>> columns_;
};

} // namespace orvel
