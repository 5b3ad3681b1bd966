#include "app/core/database/daos/settings_dao.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/time/local_day.h"
#include "app/core/today/join_overlay_meetings.h"
#include "tests/app/core/today/today_data_fixture.h"
#include "tests/app/core/today/today_rows.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const QDateTime ten = QDateTime(QDate(2026, 3, 9), QTime(10, 0), Qt::UTC);

MeetingWithProject at(const QString& id, int minutes, const std::function<void(Meeting&)>& adjust = {}) {
    return meetingRow(id, ten.addSecs(minutes * 60), ten.addSecs((minutes + 30) * 60), adjust);
}

QStringList ids(const QList<OverlayMeeting>& cards) {
    QStringList list;
    for (const auto& card : cards)
        list << card.meetingId;
    return list;
}

} // namespace

TEST(JoinOverlayCards, KeepOnlyMeetingsTheUserMayJoin) {
    const auto onCalendar = [](const QString& calendar, CalendarResponseStatus status) {
        return [calendar, status](Meeting& m) {
            m.iCalUid = QStringLiteral("standup@example.com");
            m.calendarSubscriptionId = calendar;
            m.responseStatus = status;
        };
    };
    const auto recurringAnsweredNo =
        at("series", 90, [](Meeting& m) { m.recurrence = QStringLiteral("RRULE:FREQ=DAILY"); });
    const OccurrenceAttendanceMap answers{
        {attendanceOccurrenceKey("series", recurringAnsweredNo.meeting.startTime),
         AttendanceIntent::notAttended}};

    struct Case {
        const char* name;
        std::vector<MeetingWithProject> standalone;
        std::vector<MeetingWithProject> occurrences;
        bool skipNotAttending;
        QStringList expected;
    };
    const Case cases[] = {
        {"one meeting on two calendars",
         {at("copy-b", 0, onCalendar("work", CalendarResponseStatus::accepted)),
          at("copy-a", 0, onCalendar("team", CalendarResponseStatus::needsAction))},
         {},
         false,
         {"copy-a"}},
        {"declined, all-day, focus time and working location",
         {at("declined", 0, [](Meeting& m) { m.responseStatus = CalendarResponseStatus::declined; }),
          at("all-day", 0, [](Meeting& m) { m.isAllDay = true; }),
          at("focus", 0, [](Meeting& m) { m.eventType = MeetingEventType::focusTime; }),
          at("office", 0, [](Meeting& m) { m.eventType = MeetingEventType::workingLocation; }),
          at("standard", 0)},
         {},
         false,
         {"standard"}},
        {"skipping: maybe and not attending stay off, no answer shows",
         {at("maybe", 0, [](Meeting& m) { m.responseStatus = CalendarResponseStatus::tentative; }),
          at("no", 10, [](Meeting& m) { m.attendanceIntent = AttendanceIntent::notAttended; }),
          at("unanswered", 20, [](Meeting& m) { m.responseStatus = CalendarResponseStatus::needsAction; })},
         {recurringAnsweredNo},
         true,
         {"unanswered"}},
        {"not skipping: every answer shows",
         {at("maybe", 0, [](Meeting& m) { m.responseStatus = CalendarResponseStatus::tentative; }),
          at("no", 10, [](Meeting& m) { m.attendanceIntent = AttendanceIntent::notAttended; })},
         {recurringAnsweredNo},
         false,
         {"maybe", "no", "series"}},
        {"sorted by start across standalone meetings and occurrences",
         {at("late", 60), at("early", -30)},
         {at("series", 15, [](Meeting& m) { m.recurrence = QStringLiteral("RRULE:FREQ=DAILY"); })},
         false,
         {"early", "series", "late"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(joinOverlayCards(c.standalone, c.occurrences, answers, c.skipNotAttending)), c.expected)
            << c.name;
}

TEST(JoinOverlayCards, MergedCardCarriesTheMergedAnswerAndTheProject) {
    const Project orvel = project("p1", QStringLiteral("#2F6FED"));
    auto first = at("a", 0, [](Meeting& m) {
        m.iCalUid = QStringLiteral("review@example.com");
        m.responseStatus = CalendarResponseStatus::tentative;
    });
    auto second = at("b", 0, [](Meeting& m) {
        m.iCalUid = QStringLiteral("review@example.com");
        m.responseStatus = CalendarResponseStatus::accepted;
        m.projectId = QStringLiteral("p1");
    });
    second.project = orvel;
    const auto cards = joinOverlayCards({first, second}, {}, {}, true);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].meetingId, "b") << "the copy with the user's project represents the meeting";
    EXPECT_EQ(cards[0].responseStatus, CalendarResponseStatus::accepted)
        << "accepted on one calendar is not a maybe to skip";
    EXPECT_EQ(cards[0].projectName, orvel.name);
}

// Both zones move their clocks on these days; Havana's day begins at 01:00, its clock jumping from midnight.
TEST(JoinOverlayMeetingsProvider, FollowsTodaysMeetingsAndTheSkipSetting) {
    struct Zone {
        const char* name;
        QDate day;
    };
    for (const Zone zone :
         {Zone{"Europe/Berlin", QDate(2026, 3, 29)}, Zone{"America/Havana", QDate(2026, 3, 8)}}) {
        SCOPED_TRACE(zone.name);
        TodayData d(zone.name, zone.day, QTime(8, 0));
        const QDateTime dayStart = localMidnight(zone.day);
        const QDateTime nine(zone.day, QTime(9, 0), Qt::LocalTime);
        const QString sync = d.addMeeting("Sync", nine, nine.addSecs(1800));
        d.addMeeting("Late last night", dayStart.addSecs(-1800), dayStart);
        d.addMeeting("First thing", dayStart, dayStart.addSecs(1800));

        Subscription listening = d.c().listen(joinOverlayMeetingsProvider, [](const auto&) {});
        EXPECT_TRUE(d.c().read(joinOverlayMeetingsProvider).isEmpty()) << "nothing while the rows load";
        d.settle();
        auto cards = d.c().read(joinOverlayMeetingsProvider);
        ASSERT_EQ(cards.size(), 2);
        EXPECT_EQ(cards[0].title, "First thing");
        EXPECT_EQ(cards[1].title, "Sync");
        EXPECT_EQ(cards[1].startLabel, "9:00 AM");

        await(d.c().read(meetingsDaoProvider)->setResponseStatus(sync, CalendarResponseStatus::tentative));
        d.settle();
        EXPECT_EQ(d.c().read(joinOverlayMeetingsProvider).size(), 2) << "a maybe shows while not skipping";
        SettingsCompanion skip;
        skip.suppressJoinOverlayWhenNotAttending = true;
        await(d.c().read(settingsDaoProvider)->update(std::move(skip)));
        d.settle();
        cards = d.c().read(joinOverlayMeetingsProvider);
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards[0].title, "First thing");
    }
}
