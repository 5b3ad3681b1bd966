#include "app/features/mcp_server/mcp_tool_arguments.h"

#include "app/core/time/local_day.h"

#include <QRegularExpression>
#include <cmath>

namespace orvel::mcp {

namespace {

QString quoted(const QString& key) {
    return u'"' + key + u'"';
}

} // namespace

QString requiredString(const QJsonObject& arguments, const QString& key) {
    const QJsonValue value = arguments.value(key);
    const QString text = value.isString() ? value.toString().trimmed() : QString();
    if (text.isEmpty()) throw McpToolException(quoted(key) + QStringLiteral(" is required."));
    return text;
}

std::optional<QString> optionalText(const QJsonObject& arguments, const QString& key) {
    const QJsonValue value = arguments.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString()) throw McpToolException(quoted(key) + QStringLiteral(" must be text."));
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

int limit(const QJsonObject& arguments) {
    const QJsonValue value = arguments.value(QStringLiteral("limit"));
    const double number = value.toDouble(0);
    if (!value.isDouble() || number < 1 || number != std::floor(number) || number > INT_MAX) return 50;
    return int(number);
}

std::optional<QDateTime> date(const QJsonObject& arguments, const QString& key) {
    const QJsonValue value = arguments.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    static const QRegularExpression shape(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})$)"));
    const QRegularExpressionMatch match = shape.match(value.toString());
    if (!value.isString() || !match.hasMatch())
        throw McpToolException(quoted(key) + QStringLiteral(" must be a date like 2026-09-23."));
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!day.isValid())
        throw McpToolException(quoted(key) + QStringLiteral(" is not a real date: ") + value.toString() +
                               u'.');
    return localMidnight(day);
}

QDateTime dateTime(const QJsonObject& arguments, const QString& key) {
    const QJsonValue value = arguments.value(key);
    const QString text = value.toString();
    QDateTime parsed;
    if (value.isString() && text.contains(u'T')) parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        throw McpToolException(quoted(key) +
                               QStringLiteral(" must be a date-time like 2026-09-23T14:30:00."));
    return parsed.toLocalTime();
}

bool flag(const QJsonObject& arguments, const QString& key) {
    const QJsonValue value = arguments.value(key);
    return value.isBool() && value.toBool();
}

DayRange dayRange(const QJsonObject& arguments, const QDateTime& today) {
    const QDateTime from = date(arguments, QStringLiteral("from")).value_or(today);
    const QDateTime to = date(arguments, QStringLiteral("to")).value_or(from);
    if (to < from) throw McpToolException(QStringLiteral("\"to\" is before \"from\"."));
    // Calendar days, so a range across a clock change is not a day short or long.
    if (localDate(from).daysTo(localDate(to)) + 1 > 31)
        throw McpToolException(QStringLiteral("Ask for at most 31 days at a time."));
    return {from, localMidnight(localDate(to).addDays(1))};
}

QString dayText(const QDateTime& day) {
    return localDate(day).toString(QStringLiteral("yyyy-MM-dd"));
}

QString instantText(const QDateTime& instant) {
    const QDateTime local = instant.toLocalTime();
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace orvel::mcp
