#include "app/core/database/argument_error.h"
#include "app/core/database/converters.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace orvel;

TEST(GenId, TenThousandIdsAreDistinctCanonicalVersion4) {
    static const QRegularExpression canonical(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 10000; ++i) {
        const QString id = genId();
        ASSERT_TRUE(canonical.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 10000);
}

namespace {
struct ConverterCase {
    const char* name;
    QStringList names;                           // the stored names, in declaration order
    std::function<QStringList()> roundTrip;      // toSql of every value, each checked through fromSql
    std::function<QString(const QString&)> read; // fromSql, then back to the name
};

template <typename Converter> ConverterCase converterCase(const char* name, QStringList names) {
    using E = typename Converter::Enum;
    return {name, names,
            [] {
                QStringList out;
                for (E v : enumValues<E>()) {
                    const QString text = Converter::toSql(v);
                    if (Converter::fromSql(text) != v)
                        out << QStringLiteral("<%1 did not read back>").arg(text);
                    out << text;
                }
                return out;
            },
            [](const QString& text) { return enumName(Converter::fromSql(text)); }};
}

const std::vector<ConverterCase>& converterCases() {
    static const std::vector<ConverterCase> cases{
        converterCase<TaskStatusConverter>("TaskStatus",
                                           {"todo", "inProgress", "waiting", "done", "cancelled"}),
        converterCase<WaitingOnKindConverter>("WaitingOnKind", {"person", "team", "agent", "ticket"}),
        converterCase<TaskPriorityConverter>("TaskPriority", {"low", "medium", "high", "urgent"}),
        converterCase<ProjectStatusConverter>("ProjectStatus", {"active", "paused", "archived"}),
        converterCase<ProjectRoleConverter>("ProjectRole", {"owner", "supervisor", "contributor"}),
        converterCase<MeetingStatusConverter>("MeetingStatus", {"upcoming", "completed", "cancelled"}),
        converterCase<MeetingOriginConverter>("MeetingOrigin", {"native", "google"}),
        converterCase<MeetingEventTypeConverter>(
            "MeetingEventType",
            {"standard", "outOfOffice", "focusTime", "workingLocation", "birthday", "fromGmail"}),
        converterCase<CalendarResponseStatusConverter>("CalendarResponseStatus",
                                                       {"needsAction", "accepted", "tentative", "declined"}),
        converterCase<AttendanceIntentConverter>("AttendanceIntent", {"planned", "attended", "notAttended"}),
        converterCase<RecordingStatusConverter>(
            "RecordingStatus", {"recording", "processing", "completed", "failed", "cancelled"}),
        converterCase<ExternalLinkTypeConverter>("ExternalLinkType",
                                                 {"jira", "github", "linear", "confluence", "url"}),
        converterCase<CalendarProviderConverter>("CalendarProvider", {"google"}),
        converterCase<GithubAuthMethodConverter>("GithubAuthMethod", {"device", "pat"}),
        converterCase<RoutedEntityTypeConverter>("RoutedEntityType", {"task", "note", "meeting"}),
        converterCase<ArticleMetadataStatusConverter>("ArticleMetadataStatus",
                                                      {"pending", "complete", "failed"}),
    };
    return cases;
}
} // namespace

TEST(Converters, EveryValueRoundTripsUnderItsDeclaredName) {
    ASSERT_EQ(converterCases().size(), 16u);
    for (const auto& k : converterCases())
        EXPECT_EQ(k.roundTrip(), k.names) << k.name;
}

TEST(Converters, UnknownTextFailsExceptWhereTheEnumFallsBack) {
    const std::map<std::string, QString> fallbacks{
        {"MeetingEventType", QStringLiteral("standard")},
        {"GithubAuthMethod", QStringLiteral("pat")},
        {"ArticleMetadataStatus", QStringLiteral("pending")},
    };
    for (const auto& k : converterCases()) {
        for (const QString& text :
             {QStringLiteral("bogus"), QString(), k.names[0].toUpper(), k.names[0] + u' '}) {
            const auto fallback = fallbacks.find(k.name);
            if (fallback != fallbacks.end()) {
                EXPECT_EQ(k.read(text), fallback->second) << k.name << " '" << text.toStdString() << "'";
                continue;
            }
            try {
                k.read(text);
                ADD_FAILURE() << k.name << " accepted '" << text.toStdString() << "'";
            } catch (const ArgumentError& e) {
                EXPECT_EQ(e.invalidValue(), text) << k.name;
                EXPECT_EQ(e.name(), QStringLiteral("name")) << k.name;
                EXPECT_EQ(e.message(), QStringLiteral("No enum value with that name")) << k.name;
            }
        }
    }
    EXPECT_EQ(TaskStatusConverter::fromSql(QStringLiteral("inProgress")), TaskStatus::inProgress);
    EXPECT_THROW(TaskStatusConverter::fromSql(QStringLiteral("InProgress")), ArgumentError);
    EXPECT_THROW(TaskStatusConverter::fromSql(QStringLiteral("in_progress")), ArgumentError);
}

TEST(Converters, NullableColumnsMapNullToNoValueAndStillRejectUnknownText) {
    EXPECT_EQ(WaitingOnKindConverter::fromSqlNullable(std::nullopt), std::nullopt);
    EXPECT_EQ(WaitingOnKindConverter::fromSqlNullable(QStringLiteral("ticket")), WaitingOnKind::ticket);
    EXPECT_EQ(WaitingOnKindConverter::toSqlNullable(std::nullopt), std::nullopt);
    EXPECT_THROW(CalendarResponseStatusConverter::fromSqlNullable(QStringLiteral("maybe")), ArgumentError);
}

TEST(Converters, IndexesAndTextForms) {
    EXPECT_EQ(enumIndex(TaskPriority::urgent), 3);
    EXPECT_EQ(enumIndex(TaskStatus::cancelled), 4);
    EXPECT_EQ(enumText(TaskStatus::inProgress), QStringLiteral("TaskStatus.inProgress"));
    EXPECT_EQ(ExternalLinkTypeConverter::toSql(ExternalLinkType::confluence), QStringLiteral("confluence"));
}
