#pragma once

#include "app/core/database/gen_id.h"
#include "app/core/database/sql/table.h"

#include <QString>
#include <optional>

namespace orvel {

// The closed sets of values stored by name in TEXT columns. The stored text of a value is its name,
// character for character; never reorder or rename a value that files already hold.
enum class TaskStatus { todo, inProgress, waiting, done, cancelled };
enum class WaitingOnKind { person, team, agent, ticket };
enum class TaskPriority { low, medium, high, urgent };
enum class ProjectStatus { active, paused, archived };
enum class ProjectRole { owner, supervisor, contributor };
enum class MeetingStatus { upcoming, completed, cancelled };
enum class MeetingOrigin { native, google };
enum class MeetingEventType { standard, outOfOffice, focusTime, workingLocation, birthday, fromGmail };
enum class CalendarResponseStatus { needsAction, accepted, tentative, declined };
enum class AttendanceIntent { planned, attended, notAttended };
enum class RecordingStatus { recording, processing, completed, failed, cancelled };
enum class ExternalLinkType { jira, github, linear, confluence, url };
enum class CalendarProvider { google };
enum class GithubAuthMethod { device, pat };
enum class RoutedEntityType { task, note, meeting };
enum class ArticleMetadataStatus { pending, complete, failed };

#define ORVEL_STORED_ENUM(E)                                                                                 \
    template <> struct StoredEnum<E> { static const EnumInfo& info(); };                                     \
    inline SqlValue sqlValueOf(E value) {                                                                    \
        return enumName(value);                                                                              \
    }

// The stored name of a value ("inProgress").
template <StoredEnumType E> QString enumName(E value) {
    return StoredEnum<E>::info().names.at(int(value));
}
// The value's text form in messages ("TaskStatus.inProgress").
template <StoredEnumType E> QString enumText(E value) {
    return StoredEnum<E>::info().typeName + u'.' + enumName(value);
}
// The 0-based position in declaration order.
template <StoredEnumType E> int enumIndex(E value) {
    return int(value);
}
// Every value, in declaration order.
template <StoredEnumType E> std::vector<E> enumValues() {
    std::vector<E> out;
    for (int i = 0; i < StoredEnum<E>::info().names.size(); ++i)
        out.push_back(E(i));
    return out;
}

ORVEL_STORED_ENUM(TaskStatus)
ORVEL_STORED_ENUM(WaitingOnKind)
ORVEL_STORED_ENUM(TaskPriority)
ORVEL_STORED_ENUM(ProjectStatus)
ORVEL_STORED_ENUM(ProjectRole)
ORVEL_STORED_ENUM(MeetingStatus)
ORVEL_STORED_ENUM(MeetingOrigin)
ORVEL_STORED_ENUM(MeetingEventType)
ORVEL_STORED_ENUM(CalendarResponseStatus)
ORVEL_STORED_ENUM(AttendanceIntent)
ORVEL_STORED_ENUM(RecordingStatus)
ORVEL_STORED_ENUM(ExternalLinkType)
ORVEL_STORED_ENUM(CalendarProvider)
ORVEL_STORED_ENUM(GithubAuthMethod)
ORVEL_STORED_ENUM(RoutedEntityType)
ORVEL_STORED_ENUM(ArticleMetadataStatus)
#undef ORVEL_STORED_ENUM

// Converts one stored enum to its text and back. fromSql takes the first value whose name equals the
// text exactly; unknown text falls back where the enum has a fallback and otherwise raises
// ArgumentError (value: the text, name: "name", message: "No enum value with that name").
template <StoredEnumType E> class EnumConverter {
public:
    using Enum = E;
    static QString toSql(E value) { return enumName(value); }
    static E fromSql(const QString& text) { return E(StoredEnum<E>::info().indexFromSql(text)); }
    // For nullable columns: NULL is no value, and no value writes NULL.
    static std::optional<QString> toSqlNullable(const std::optional<E>& value) {
        return value ? std::optional<QString>(toSql(*value)) : std::nullopt;
    }
    static std::optional<E> fromSqlNullable(const std::optional<QString>& text) {
        return text ? std::optional<E>(fromSql(*text)) : std::nullopt;
    }
};

struct TaskStatusConverter : EnumConverter<TaskStatus> {};
struct WaitingOnKindConverter : EnumConverter<WaitingOnKind> {};
struct TaskPriorityConverter : EnumConverter<TaskPriority> {};
struct ProjectStatusConverter : EnumConverter<ProjectStatus> {};
struct ProjectRoleConverter : EnumConverter<ProjectRole> {};
struct MeetingStatusConverter : EnumConverter<MeetingStatus> {};
struct MeetingOriginConverter : EnumConverter<MeetingOrigin> {};
// Unknown event types read as standard.
struct MeetingEventTypeConverter : EnumConverter<MeetingEventType> {};
struct CalendarResponseStatusConverter : EnumConverter<CalendarResponseStatus> {};
struct AttendanceIntentConverter : EnumConverter<AttendanceIntent> {};
struct RecordingStatusConverter : EnumConverter<RecordingStatus> {};
struct ExternalLinkTypeConverter : EnumConverter<ExternalLinkType> {};
struct CalendarProviderConverter : EnumConverter<CalendarProvider> {};
// Unknown auth methods read as pat.
struct GithubAuthMethodConverter : EnumConverter<GithubAuthMethod> {};
struct RoutedEntityTypeConverter : EnumConverter<RoutedEntityType> {};
// Unknown metadata states read as pending.
struct ArticleMetadataStatusConverter : EnumConverter<ArticleMetadataStatus> {};

} // namespace orvel
