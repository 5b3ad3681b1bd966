#include "app/core/meetings/meeting_link.h"
#include "app/core/platform/overlay_meeting.h"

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
