// Join links: which source of an event wins, what counts as a link in free text, and calendar links
// that open in the right account.
#include "app/core/meetings/google_calendar_url.h"
#include "app/core/meetings/meeting_link.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

std::string text(const std::optional<QString>& value) {
    return value ? value->toStdString() : "none";
}

} // namespace

TEST(MeetingLink, EventSourcesInOrder) {
    struct Case {
        const char* name;
        std::optional<QString> description, hangout, location, video;
        const char* expected;
    };
    const QString meet = QStringLiteral("https://meet.google.com/abc-defg-hij");
    const QString zoomText = QStringLiteral("Join https://acme.zoom.us/j/123?pwd=x");
    const Case cases[] = {
        {"a Meet entry point beats a Zoom description", zoomText, std::nullopt, std::nullopt, meet,
         "https://meet.google.com/abc-defg-hij"},
        {"a Teams location beats a Meet description", QStringLiteral("Meet: ") + meet, std::nullopt,
         QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3a"), std::nullopt,
         "https://teams.microsoft.com/l/meetup-join/19%3a"},
        {"the hangout link when there is no entry point", zoomText,
         QStringLiteral("https://meet.google.com/old-link"), std::nullopt, std::nullopt,
         "https://meet.google.com/old-link"},
        {"an entry point that is not a web address falls through", zoomText, std::nullopt, std::nullopt,
         QStringLiteral("javascript:alert(1)"), "https://acme.zoom.us/j/123?pwd=x"},
        {"a hangout link that is not a web address falls through", std::nullopt,
         QStringLiteral("meet.google.com/x"), std::nullopt, std::nullopt, "none"},
        {"nothing anywhere", QStringLiteral("Agenda in the doc"), std::nullopt, QStringLiteral("Room 4"),
         QString(), "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(MeetingLink::fromEvent(c.description, c.hangout, c.location, c.video)), c.expected)
            << c.name;
}

TEST(MeetingLink, FirstServiceLinkInText) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Dial in (https://acme-eu.zoom.us/j/987654321).", "https://acme-eu.zoom.us/j/987654321"},
        {"Zoom https://zoom.us/j/1 or Meet https://meet.google.com/a-b-c", "https://zoom.us/j/1"},
        {"Meet https://meet.google.com/a-b-c then https://zoom.us/j/1", "https://meet.google.com/a-b-c"},
        {"<a href=\"HTTPS://Meet.Google.com/x-y-z\">join</a>", "HTTPS://Meet.Google.com/x-y-z"},
        {"https://agency.zoomgov.com/j/42!", "https://agency.zoomgov.com/j/42"},
        {"https://teams.live.com/meet/9;", "https://teams.live.com/meet/9"},
        {"http://meet.google.com/plain-http", "none"},
        {"https://notzoom.us.example.com/j/1", "none"},
        {"", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(MeetingLink::fromText(QString::fromUtf8(c.text))), c.expected) << c.text;
}

TEST(GoogleCalendarUrl, OpensInTheAccount) {
    struct Case {
        const char* link;
        std::optional<QString> email;
        const char* expected;
    };
    const Case cases[] = {
        {"https://www.google.com/calendar/event?eid=abc&authuser=old%40example.com&ctz=UTC",
         QStringLiteral("me+work@example.com"),
         "https://www.google.com/calendar/event?eid=abc&authuser=me%2Bwork%40example.com&ctz=UTC"},
        {"https://www.google.com/calendar/event?eid=abc", QStringLiteral("me@example.com"),
         "https://www.google.com/calendar/event?eid=abc&authuser=me%40example.com"},
        {"https://www.google.com/calendar/event?eid=abc", std::nullopt,
         "https://www.google.com/calendar/event?eid=abc"},
        {"https://www.google.com/calendar/event?eid=abc", QString(),
         "https://www.google.com/calendar/event?eid=abc"},
        {"http://exa mple.com/%zz", QStringLiteral("me@example.com"), "http://exa mple.com/%zz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(googleCalendarUrlForAccount(QString::fromUtf8(c.link), c.email).toStdString(), c.expected)
            << c.link;
}
