#include "app/core/database/converters.h"

#include <QRandomGenerator>
#include <array>

namespace orvel {

#define ORVEL_ENUM_INFO(E, FALLBACK, ...)                                                                    \
    const EnumInfo& StoredEnum<E>::info() {                                                                  \
        static const EnumInfo info{QStringLiteral(#E), QStringList{__VA_ARGS__}, FALLBACK};                  \
        return info;                                                                                         \
    }

ORVEL_ENUM_INFO(TaskStatus, -1, "todo", "inProgress", "waiting", "done", "cancelled")
ORVEL_ENUM_INFO(WaitingOnKind, -1, "person", "team", "agent", "ticket")
ORVEL_ENUM_INFO(TaskPriority, -1, "low", "medium", "high", "urgent")
ORVEL_ENUM_INFO(ProjectStatus, -1, "active", "paused", "archived")
ORVEL_ENUM_INFO(ProjectRole, -1, "owner", "supervisor", "contributor")
ORVEL_ENUM_INFO(MeetingStatus, -1, "upcoming", "completed", "cancelled")
ORVEL_ENUM_INFO(MeetingOrigin, -1, "native", "google")
ORVEL_ENUM_INFO(MeetingEventType, int(MeetingEventType::standard), "standard", "outOfOffice", "focusTime",
                "workingLocation", "birthday", "fromGmail")
ORVEL_ENUM_INFO(CalendarResponseStatus, -1, "needsAction", "accepted", "tentative", "declined")
ORVEL_ENUM_INFO(AttendanceIntent, -1, "planned", "attended", "notAttended")
ORVEL_ENUM_INFO(RecordingStatus, -1, "recording", "processing", "completed", "failed", "cancelled")
ORVEL_ENUM_INFO(ExternalLinkType, -1, "jira", "github", "linear", "confluence", "url")
ORVEL_ENUM_INFO(CalendarProvider, -1, "google")
ORVEL_ENUM_INFO(GithubAuthMethod, int(GithubAuthMethod::pat), "device", "pat")
ORVEL_ENUM_INFO(RoutedEntityType, -1, "task", "note", "meeting")
ORVEL_ENUM_INFO(ArticleMetadataStatus, int(ArticleMetadataStatus::pending), "pending", "complete", "failed")

#undef ORVEL_ENUM_INFO

QString genId() {
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::array<unsigned char, 16> b;
    for (size_t i = 0; i < 16; ++i)
        b[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    static constexpr char hex[] = "0123456789abcdef";
    QString out(36, Qt::Uninitialized);
    QChar* p = out.data();
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) *p++ = u'-';
        *p++ = QLatin1Char(hex[b[i] >> 4]);
        *p++ = QLatin1Char(hex[b[i] & 0x0f]);
    }
    return out;
}

} // namespace orvel
