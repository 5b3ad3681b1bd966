// Google events to meeting rows: the columns written for a master or single event, a moved exception
// and a cancelled occurrence, and the ones left alone.
#include "app/core/meetings/google_event_mapper.h"
#include "tests/app/core/meetings/google_api_fixtures.h"
#include "tests/support/scoped_time_zone.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The companion's present columns as text ("NULL" for a present none); absent columns are left out.
QMap<QString, QString> columnsOf(const MeetingsCompanion& companion) {
    QMap<QString, QString> columns;
    for (const ColumnDef& column : MeetingsTable::tableSchema().columns) {
        Cell cell;
        if (!column.access.companionGet(&companion, &cell)) continue;
        columns.insert(column.name, std::visit(
                                        [&](const auto& value) -> QString {
                                            using T = std::decay_t<decltype(value)>;
                                            if constexpr (std::is_same_v<T, std::monostate>)
                                                return QStringLiteral("NULL");
                                            else if constexpr (std::is_same_v<T, QString>)
                                                return value;
                                            else if constexpr (std::is_same_v<T, bool>)
                                                return value ? QStringLiteral("true")
                                                             : QStringLiteral("false");
                                            else if constexpr (std::is_same_v<T, QDateTime>)
                                                return value.toUTC().toString(Qt::ISODate);
                                            else if constexpr (std::is_same_v<T, EnumIndex>)
                                                return column.enumInfo->names.at(value.value);
                                            else
                                                return QString::number(value);
                                        },
                                        cell));
    }
    return columns;
}

std::string describe(const QMap<QString, QString>& columns) {
    QStringList lines;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        lines << it.key() + QStringLiteral(" = ") + it.value();
    return lines.join(u'\n').toStdString();
}

GoogleCalendarEvent eventOf(const char* page, const QString& id) {
    for (const GoogleCalendarEvent& event : eventsListFromJson(test::json(page)).events)
        if (event.eventId == id) return event;
    ADD_FAILURE() << "no event " << id.toStdString();
    return {};
}

} // namespace

TEST(GoogleEventMapper, WritesOnlyTheColumnsGoogleOwns) {
    const test::ScopedTimeZone zone("America/New_York");
    const QString subscription = QStringLiteral("sub-1");

    GoogleCalendarEvent untitled = eventOf(test::eventsPage, QStringLiteral("offsite"));
    untitled.title = QStringLiteral("   ");

    struct Case {
        const char* name;
        MeetingsCompanion companion;
        QMap<QString, QString> expected;
    };
    const Case cases[] = {
        {"a timed series master leads its lines with its zone",
         GoogleEventMapper::toMeetingCompanion(eventOf(test::eventsPage, QStringLiteral("standup")),
                                               subscription),
         {{"title", "Standup"},
          {"start_time", "2024-01-08T15:00:00Z"},
          {"end_time", "2024-01-08T15:30:00Z"},
          {"location", "Room 4"},
          {"meeting_link", "https://meet.google.com/abc-defg-hij"},
          {"google_calendar_url", "https://www.google.com/calendar/event?eid=s1"},
          {"attendees", R"([{"displayName":"Ann","email":"ann@example.com"},{"email":"me@example.com"}])"},
          {"origin", "google"},
          {"external_id", "standup"},
          {"calendar_subscription_id", "sub-1"},
          {"etag", "\"e1\""},
          {"i_cal_uid", "standup@google.com"},
          {"is_all_day", "false"},
          {"event_type", "standard"},
          {"recurrence", "DTSTART;TZID=America/New_York:20240108T100000\nRRULE:FREQ=WEEKLY;BYDAY=MO\n"
                         "EXDATE;TZID=America/New_York:20240115T100000"},
          {"response_status", "accepted"}}},
        {"an untitled all-day event without attendees stores its days and no attendee list",
         GoogleEventMapper::toMeetingCompanion(untitled, subscription),
         {{"title", "Untitled event"},
          {"start_time", "2024-03-03T05:00:00Z"},
          {"end_time", "2024-03-05T05:00:00Z"},
          {"location", "NULL"},
          {"meeting_link", "NULL"},
          {"google_calendar_url", "NULL"},
          {"attendees", "NULL"},
          {"origin", "google"},
          {"external_id", "offsite"},
          {"calendar_subscription_id", "sub-1"},
          {"etag", "\"e9\""},
          {"i_cal_uid", "NULL"},
          {"is_all_day", "true"},
          {"event_type", "standard"},
          {"recurrence", "NULL"},
          {"response_status", "NULL"}}},
        {"a moved exception points to its master and keeps its recurrence alone",
         GoogleEventMapper::toExceptionCompanion(
             eventOf(test::exceptionsPage, QStringLiteral("standup_20240129T150000Z")),
             QStringLiteral("master-1"), subscription),
         {{"title", "Standup (moved)"},
          {"start_time", "2024-01-29T17:00:00Z"},
          {"end_time", "2024-01-29T17:30:00Z"},
          {"location", "NULL"},
          {"meeting_link", "NULL"},
          {"google_calendar_url", "NULL"},
          {"attendees", "NULL"},
          {"origin", "google"},
          {"external_id", "standup_20240129T150000Z"},
          {"calendar_subscription_id", "sub-1"},
          {"etag", "\"x1\""},
          {"i_cal_uid", "standup@google.com"},
          {"is_all_day", "false"},
          {"event_type", "standard"},
          {"recurring_meeting_id", "master-1"},
          {"original_start_time", "2024-01-29T15:00:00Z"},
          {"response_status", "NULL"}}},
        {"a cancelled occurrence is a zero-length row at its original start, and nothing of the user's",
         GoogleEventMapper::toExceptionCompanion(
             eventOf(test::eventsPage, QStringLiteral("standup_20240122T150000Z")),
             QStringLiteral("master-1"), subscription),
         {{"title", "Cancelled occurrence"},
          {"start_time", "2024-01-22T15:00:00Z"},
          {"end_time", "2024-01-22T15:00:00Z"},
          {"origin", "google"},
          {"external_id", "standup_20240122T150000Z"},
          {"calendar_subscription_id", "sub-1"},
          {"etag", "\"e2\""},
          {"i_cal_uid", "standup@google.com"},
          {"recurring_meeting_id", "master-1"},
          {"original_start_time", "2024-01-22T15:00:00Z"},
          {"is_cancelled", "true"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(columnsOf(c.companion)), describe(c.expected)) << c.name;
}
