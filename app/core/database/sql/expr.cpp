#include "app/core/database/sql/expr.h"

#include <QStringList>

namespace orvel {

namespace {
Expr join(const std::vector<Expr>& terms, const QString& op) {
    QString sql;
    SqlArgs args;
    int used = 0;
    for (const auto& t : terms) {
        if (t.isEmpty()) continue;
        if (used++) sql += op;
        sql += t.sql();
        args.insert(args.end(), t.args().begin(), t.args().end());
    }
    if (used == 0) return {};
    if (used == 1) return Expr(sql, std::move(args));
    return Expr(u'(' + sql + u')', std::move(args));
}

Expr call(const char* function, const Expr& e) {
    return Expr(QString::fromLatin1(function) + u'(' + e.sql() + u')', e.args());
}
} // namespace

Expr Expr::binary(const char* op, const SqlValue& v) const {
    SqlArgs args = args_;
    args.push_back(v);
    return Expr(u'(' + sql_ + u' ' + QLatin1String(op) + QStringLiteral(" ?)"), std::move(args));
}

Expr Expr::compare(const QString& op, const Expr& other) const {
    SqlArgs args = args_;
    args.insert(args.end(), other.args().begin(), other.args().end());
    return Expr(u'(' + sql_ + u' ' + op + u' ' + other.sql() + u')', std::move(args));
}

Expr Expr::inList(const SqlArgs& values, bool negate) const {
    SqlArgs args = args_;
    args.insert(args.end(), values.begin(), values.end());
    return Expr(u'(' + sql_ + (negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                    sqlPlaceholders(qsizetype(values.size())) + QStringLiteral("))"),
                std::move(args));
}

Expr Expr::as(const QString& name) const {
    return Expr(sql_ + QStringLiteral(" AS ") + quoteIdentifier(name), args_);
}

OrderTerm Expr::asc() const {
    return OrderTerm(*this, false);
}
OrderTerm Expr::desc() const {
    return OrderTerm(*this, true);
}

Expr operator&&(const Expr& a, const Expr& b) {
    return join({a, b}, QStringLiteral(" AND "));
}
Expr operator||(const Expr& a, const Expr& b) {
    return join({a, b}, QStringLiteral(" OR "));
}
Expr operator!(const Expr& a) {
    return Expr(QStringLiteral("NOT (") + a.sql() + u')', a.args());
}
Expr allOf(const std::vector<Expr>& terms) {
    return join(terms, QStringLiteral(" AND "));
}
Expr anyOf(const std::vector<Expr>& terms) {
    return join(terms, QStringLiteral(" OR "));
}

Expr lower(const Expr& e) {
    return call("LOWER", e);
}
Expr upper(const Expr& e) {
    return call("UPPER", e);
}
Expr count(const Expr& e) {
    return call("COUNT", e);
}
Expr countAll() {
    return Expr(QStringLiteral("COUNT(*)"));
}
Expr max(const Expr& e) {
    return call("MAX", e);
}
Expr min(const Expr& e) {
    return call("MIN", e);
}
Expr sum(const Expr& e) {
    return call("SUM", e);
}
Expr coalesce(const std::vector<Expr>& terms) {
    QStringList parts;
    SqlArgs args;
    for (const auto& t : terms) {
        parts << t.sql();
        args.insert(args.end(), t.args().begin(), t.args().end());
    }
    return Expr(QStringLiteral("COALESCE(") + parts.join(QStringLiteral(", ")) + u')', std::move(args));
}
Expr exists(const Expr& subquery) {
    return Expr(QStringLiteral("EXISTS ") + subquery.sql(), subquery.args());
}

QString OrderTerm::sql() const {
    QString s = expr_.sql() + (descending_ ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    if (nulls_ == Nulls::last) s += QStringLiteral(" NULLS LAST");
    if (nulls_ == Nulls::first) s += QStringLiteral(" NULLS FIRST");
    return s;
}

QString quoteIdentifier(QStringView name) {
    QString out;
    out.reserve(name.size() + 2);
    out += u'"';
    for (QChar c : name) {
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

} // namespace orvel
