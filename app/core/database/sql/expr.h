#pragma once

#include "app/core/database/sql/sql_value.h"

#include <QString>
#include <vector>

namespace orvel {

class OrderTerm;

// A fragment of SQL with its bound values. Values always travel as parameters ("?"), never as text
// inside the statement; only names that the code itself fixes (tables, columns) are written into SQL.
class Expr {
public:
    Expr() = default;
    // A hand-written fragment; every value in it must be a "?" with its value in args.
    explicit Expr(QString sql, SqlArgs args = {}) : sql_(std::move(sql)), args_(std::move(args)) {}
    static Expr value(SqlValue v) { return Expr(QStringLiteral("?"), {std::move(v)}); }

    const QString& sql() const { return sql_; }
    const SqlArgs& args() const { return args_; }
    bool isEmpty() const { return sql_.isEmpty(); }

    Expr eq(const SqlValue& v) const { return binary("=", v); }
    Expr ne(const SqlValue& v) const { return binary("<>", v); }
    Expr lt(const SqlValue& v) const { return binary("<", v); }
    Expr le(const SqlValue& v) const { return binary("<=", v); }
    Expr gt(const SqlValue& v) const { return binary(">", v); }
    Expr ge(const SqlValue& v) const { return binary(">=", v); }
    Expr like(const SqlValue& pattern) const { return binary("LIKE", pattern); }
    Expr isNull() const { return Expr(u'(' + sql_ + QStringLiteral(" IS NULL)"), args_); }
    Expr isNotNull() const { return Expr(u'(' + sql_ + QStringLiteral(" IS NOT NULL)"), args_); }
    // IN with one "?" per value; an empty list matches nothing.
    Expr isIn(const SqlArgs& values) const { return inList(values, false); }
    Expr isNotIn(const SqlArgs& values) const { return inList(values, true); }
    // IN over a sub-query, given as an expression made by Select::asExpr().
    Expr isInQuery(const Expr& subquery) const { return compare(QStringLiteral("IN"), subquery); }
    Expr isNotInQuery(const Expr& subquery) const { return compare(QStringLiteral("NOT IN"), subquery); }
    // Compare with another expression or column.
    Expr compare(const QString& op, const Expr& other) const;
    // A result column under a name of its own: count(x).as("cnt").
    Expr as(const QString& name) const;

    OrderTerm asc() const;
    OrderTerm desc() const;

private:
    Expr binary(const char* op, const SqlValue& v) const;
    Expr inList(const SqlArgs& values, bool negate) const;

    QString sql_;
    SqlArgs args_;
};

Expr operator&&(const Expr& a, const Expr& b);
Expr operator||(const Expr& a, const Expr& b);
Expr operator!(const Expr& a);
// All of the terms joined with AND (or OR); empty terms are skipped.
Expr allOf(const std::vector<Expr>& terms);
Expr anyOf(const std::vector<Expr>& terms);

Expr lower(const Expr& e);
Expr upper(const Expr& e);
Expr count(const Expr& e);
Expr countAll();
Expr max(const Expr& e);
Expr min(const Expr& e);
Expr sum(const Expr& e);
Expr coalesce(const std::vector<Expr>& terms);
// EXISTS over a sub-query made by Select::asExpr().
Expr exists(const Expr& subquery);

// One term of ORDER BY.
class OrderTerm {
public:
    enum class Nulls { unspecified, first, last };
    OrderTerm(Expr e, bool descending) : expr_(std::move(e)), descending_(descending) {}
    OrderTerm nullsLast() const { return withNulls(Nulls::last); }
    OrderTerm nullsFirst() const { return withNulls(Nulls::first); }
    QString sql() const;
    const SqlArgs& args() const { return expr_.args(); }

private:
    OrderTerm withNulls(Nulls n) const {
        OrderTerm t = *this;
        t.nulls_ = n;
        return t;
    }
    Expr expr_;
    bool descending_;
    Nulls nulls_ = Nulls::unspecified;
};

// An identifier in double quotes, inner quotes doubled.
QString quoteIdentifier(QStringView name);

} // namespace orvel
