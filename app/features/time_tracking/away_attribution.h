#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <chrono>
#include <optional>
#include <variant>

namespace orvel {

// What the time away was.
struct KeepOnTask {
    bool operator==(const KeepOnTask&) const = default;
};
struct DiscardAway {
    bool operator==(const DiscardAway&) const = default;
};
struct LogToTask {
    QString taskId;
    bool operator==(const LogToTask&) const = default;
};
struct LogToProject {
    QString projectId;
    bool operator==(const LogToProject&) const = default;
};
struct LogAsMeeting {
    QString title;
    std::optional<QString> projectId;
    bool operator==(const LogAsMeeting&) const = default;
};

using AwayAttribution = std::variant<KeepOnTask, DiscardAway, LogToTask, LogToProject, LogAsMeeting>;

// The map in which an answer leaves the away prompt: {"kind", and "taskId", "projectId" or "title" by
// kind}.
QVariantMap awayAttributionToMap(const AwayAttribution& attribution);
// None for anything that is not such a map (a dismissed dialog).
std::optional<AwayAttribution> awayAttributionFromMap(const QVariant& value);

// "45m", "2h", "1h 5m"; "0m" under a minute.
QString awayLabel(std::chrono::milliseconds duration);

} // namespace orvel
