#include "app/core/today/today_rules.h"
#include "tests/app/core/today/today_rows.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::entryRow;
using test::local;
using test::meetingRow;

namespace {

QStringList titles(const std::vector<ScheduleItem>& items) {
    QStringList list;
    for (const auto& i : items)
        list << i.title;
    return list;
}

void onCalendar(Meeting& m, const QString& calendar) {
    m.iCalUid = QStringLiteral("standup@google.com");
    m.calendarSubscriptionId = calendar;
    m.origin = MeetingOrigin::google;
}

} // namespace

TEST(TodaySchedule, MergesCalendarCopiesAndSortsMeetingsAndWorkByInstant) {
    test::ScopedTimeZone pinned("America/New_York");
    const QDateTime now = local(2025, 3, 11, 15, 20, 30);
    Task review;
    review.id = QStringLiteral("t1");
    review.title = QStringLiteral("Review PR");
    review.status = TaskStatus::done;

    const std::vector meetings{
        meetingRow("Standup", local(2025, 3, 11, 9, 30), local(2025, 3, 11, 9, 45),
                   [](Meeting& m) { onCalendar(m, QStringLiteral("cal-a")); }),
        meetingRow("Standup", local(2025, 3, 11, 9, 30), local(2025, 3, 11, 9, 45),
                   [](Meeting& m) { onCalendar(m, QString()); }),
        meetingRow("Lunch talk", local(2025, 3, 11, 12), local(2025, 3, 11, 13), {},
                   test::project("p1", QStringLiteral("not a colour"))),
    };
    const std::vector occurrences{
        meetingRow("Weekly 1:1", local(2025, 3, 11, 14), local(2025, 3, 11, 14, 30),
                   [](Meeting& m) { m.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY"); }),
    };
    const std::vector entries{
        entryRow("e-running", local(2025, 3, 11, 14, 45), std::nullopt, std::nullopt, test::project("p2")),
        entryRow("e-task", local(2025, 3, 11, 13, 10), local(2025, 3, 11, 13, 55), review,
                 test::project("p3", QStringLiteral("#FF8800"))),
        entryRow("e-bare", local(2025, 3, 11, 8), local(2025, 3, 11, 9)),
    };

    const auto items = todaySchedule(meetings, occurrences, entries, {}, now);
    EXPECT_EQ(titles(items), (QStringList{"Tracked work", "Standup", "Lunch talk", "Review PR", "Weekly 1:1",
                                          "Project p2"}));

    const ScheduleItem& standup = items[1];
    EXPECT_TRUE(standup.isMeeting);
    EXPECT_EQ(standup.calendarCount, 2);
    EXPECT_EQ(standup.calendarIds, QSet<QString>{"cal-a"});
    EXPECT_EQ(standup.startLabel, "9:30");
    EXPECT_EQ(standup.start.timeSpec(), Qt::LocalTime);

    const ScheduleItem& lunch = items[2];
    EXPECT_EQ(lunch.startLabel, "12:00");
    EXPECT_EQ(lunch.endLabel, "1:00");
    EXPECT_EQ(lunch.subtitle, "Project p1");
    EXPECT_EQ(lunch.color, QColor(0x2D, 0x7D, 0xA0));
    EXPECT_EQ(lunch.calendarCount, 1);

    const ScheduleItem& tracked = items[3];
    EXPECT_FALSE(tracked.isMeeting);
    EXPECT_EQ(tracked.taskId, "t1");
    EXPECT_TRUE(tracked.taskDone);
    EXPECT_EQ(tracked.color, QColor(0xFF, 0x88, 0x00));
    EXPECT_EQ(tracked.timeEntryId, "e-task");

    EXPECT_TRUE(items[4].isRecurring);

    const ScheduleItem& running = items[5];
    EXPECT_TRUE(running.isRunning);
    EXPECT_EQ(running.end, now);
    EXPECT_EQ(running.endLabel, "3:20");
    EXPECT_EQ(running.withEndTime(local(2025, 3, 11, 16, 5)).endLabel, "4:05");
}

TEST(TodaySchedule, NothingLoadedGivesAnEmptySchedule) {
    EXPECT_TRUE(todaySchedule({}, {}, {}, {}, QDateTime::currentDateTime()).empty());
    EXPECT_EQ(todayWorkingLocation({}), TodayWorkingLocation{});
}

TEST(TodayWorkingLocation, FirstWinsAndAOneOffOverridesARecurringDefault) {
    const auto location = [](const char* id, const char* subtype, bool recurring) {
        ScheduleItem item;
        item.title = QStringLiteral("Berlin HQ");
        item.meetingId = QString::fromLatin1(id);
        item.eventType = MeetingEventType::workingLocation;
        item.location = QString::fromLatin1(subtype);
        item.isRecurring = recurring;
        return item;
    };
    ScheduleItem ordinary;
    ordinary.meetingId = QStringLiteral("meeting");
    const WorkingLocation home{WorkingLocationType::home, std::nullopt};
    const WorkingLocation office{WorkingLocationType::office, QStringLiteral("Berlin HQ")};

    struct Case {
        const char* name;
        std::vector<ScheduleItem> items;
        TodayWorkingLocation expected;
    };
    const Case cases[] = {
        {"no working location", {ordinary}, {}},
        {"the first of two one-offs",
         {ordinary, location("a", "homeOffice", false), location("b", "officeLocation", false)},
         {home, QStringLiteral("a")}},
        {"a one-off after a recurring one",
         {location("a", "homeOffice", true), location("b", "officeLocation", false)},
         {office, QStringLiteral("b")}},
        {"a recurring one after a one-off",
         {location("a", "homeOffice", false), location("b", "officeLocation", true)},
         {home, QStringLiteral("a")}},
        {"an unknown subtype", {location("a", "somewhere", false)}, {std::nullopt, QStringLiteral("a")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(todayWorkingLocation(c.items), c.expected) << c.name;
}
