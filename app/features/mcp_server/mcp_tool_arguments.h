#pragma once

#include "app/features/mcp_server/mcp_server.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// How the agent server's tools read their arguments. Every reader refuses a bad value with an
// McpToolException whose text names the key, so the agent can correct its call.

namespace orvel::mcp {

// Text that is not blank, trimmed: "\"<key>\" is required." otherwise.
QString requiredString(const QJsonObject& arguments, const QString& key);
// None when missing, null or blank; trimmed text; "\"<key>\" must be text." for anything else.
std::optional<QString> optionalText(const QJsonObject& arguments, const QString& key);
// "limit" when it is a whole number above 0, else 50 (no upper bound).
int limit(const QJsonObject& arguments);
// A day "YYYY-MM-DD" as its local midnight; none when missing or null.
std::optional<QDateTime> date(const QJsonObject& arguments, const QString& key);
// An ISO 8601 date-time with "T"; an offset or "Z" is converted to local time, none means local time.
QDateTime dateTime(const QJsonObject& arguments, const QString& key);
// True only for the JSON value true.
bool flag(const QJsonObject& arguments, const QString& key);

struct DayRange {
    QDateTime from; // local midnight of the first day
    QDateTime end;  // local midnight after the last day
};
// "from" (default today) through "to" (default from), at most 31 calendar days.
DayRange dayRange(const QJsonObject& arguments, const QDateTime& today);

// Wire forms: "2026-09-23" and "2026-09-23T14:30:00+02:00", in local time.
QString dayText(const QDateTime& day);
QString instantText(const QDateTime& instant);

} // namespace orvel::mcp
