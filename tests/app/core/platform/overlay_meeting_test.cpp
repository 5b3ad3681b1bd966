#include "app/core/meetings/attendance.h"
#include "app/core/meetings/meeting_link.h"
#include "app/core/platform/overlay_meeting.h"
#include "tests/support/scoped_time_zone.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelValue;
using engine::mapOf;

TEST(OverlayMeeting, CardMapCarriesEveryKeyWithNullsForMissingValues) {
    OverlayMeeting card;
    card.meetingId = "m1";
    // 09:05 in New York is 14:05 UTC.
    card.occurrenceStart = QDateTime(QDate(2025, 1, 6), QTime(9, 5), QTimeZone("America/New_York"));
    card.end = card.occurrenceStart.addSecs(1800);
    card.title = "Standup";
    card.startLabel = "9:05 AM";
    card.responseStatus = CalendarResponseStatus::needsAction;

    EXPECT_EQ(card.key(), "m1@1736172300");
    EXPECT_EQ(card.toMap(), mapOf({{"key", "m1@1736172300"},
                                   {"meetingId", "m1"},
                                   {"occurrenceStartMillis", ChannelValue::integer(1736172300000)},
                                   {"title", "Standup"},
                                   {"startLabel", "9:05 AM"},
                                   {"meetingLink", nullptr},
                                   {"providerLabel", nullptr},
                                   {"projectName", nullptr},
                                   {"projectColorHex", nullptr},
                                   {"rsvpLabel", "No response"}}));

    card.meetingLink = "https://meet.google.com/abc-defg-hij";
    card.projectName = "Orvel";
    card.projectColorHex = "#3366FF";
    card.responseStatus = CalendarResponseStatus::tentative;
    const ChannelValue map = card.toMap();
    EXPECT_EQ(map.value(u"providerLabel"), ChannelValue("Google Meet"));
    EXPECT_EQ(map.value(u"rsvpLabel"), ChannelValue("Maybe"));
    EXPECT_EQ(map.value(u"projectColorHex"), ChannelValue("#3366FF"));

    for (const auto status : {CalendarResponseStatus::accepted, CalendarResponseStatus::declined}) {
        card.responseStatus = status;
        EXPECT_TRUE(card.toMap().value(u"rsvpLabel").isNull()) << enumName(status).toStdString();
    }
}

TEST(MeetingLink, ProviderLabelNamesTheService) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://meet.google.com/abc-defg-hij", "Google Meet"},
        {"https://us02web.ZOOM.us/j/123", "Zoom"},
        {"https://agency.zoomgov.com/j/1", "Zoom"},
        {"https://teams.microsoft.com/l/meetup-join/x", "Microsoft Teams"},
        {"https://teams.live.com/meet/9", "Microsoft Teams"},
        {"https://whereby.com/room", "meeting"},
    };
    for (const auto& [link, label] : cases)
        EXPECT_EQ(MeetingLink::providerLabel(link), label) << link;
}

TEST(OverlayMeetingFrom, CardOfARowSharesItsKeys) {
    const test::ScopedTimeZone zone("America/New_York");
    Meeting standup;
    standup.id = QStringLiteral("standup");
    standup.title = QStringLiteral("standup");
    standup.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    standup.startTime = test::local(2024, 1, 8, 9, 5).toUTC();
    standup.endTime = standup.startTime.addSecs(900);
    standup.iCalUid = QStringLiteral("evt_R20240101T100000Z@google.com");
    standup.meetingLink = QStringLiteral("https://meet.google.com/a-b-c");
    standup.responseStatus = CalendarResponseStatus::needsAction;
    Project project;
    project.name = QStringLiteral("Apollo");
    project.color = QStringLiteral("#2D7DA0");

    const OverlayMeeting card = overlayMeetingFrom(standup, project);
    EXPECT_EQ(card.startLabel, "9:05 AM");
    EXPECT_EQ(card.key(), attendanceOccurrenceKey(standup.id, standup.startTime));
    EXPECT_TRUE(card.isRecurring);
    EXPECT_EQ(card.projectName, QStringLiteral("Apollo"));
    EXPECT_EQ(card.projectColorHex, QStringLiteral("#2D7DA0"));
    EXPECT_EQ(card.providerLabel(), QStringLiteral("Google Meet"));
    EXPECT_EQ(card.rsvpLabel(), QStringLiteral("No response"));

    Meeting otherCalendar = standup;
    otherCalendar.id = QStringLiteral("standup-copy");
    otherCalendar.iCalUid = QStringLiteral("evt@google.com");
    otherCalendar.recurrence.reset();
    const OverlayMeeting copyCard = overlayMeetingFrom(otherCalendar, std::nullopt);
    EXPECT_NE(copyCard.key(), card.key());
    EXPECT_EQ(copyCard.occurrenceIdentity(), card.occurrenceIdentity());
    EXPECT_EQ(card.occurrenceIdentity(),
              "uid:evt@google.com@" + QString::number(utcEpochSeconds(standup.startTime)));
    EXPECT_FALSE(copyCard.projectName);

    otherCalendar.iCalUid = QString();
    EXPECT_EQ(overlayMeetingFrom(otherCalendar, std::nullopt).occurrenceIdentity(),
              attendanceOccurrenceKey(otherCalendar.id, otherCalendar.startTime));

    standup.startTime = test::local(2024, 1, 8, 21, 30).toUTC();
    EXPECT_EQ(overlayMeetingFrom(standup, std::nullopt).startLabel, "9:30 PM");
}
