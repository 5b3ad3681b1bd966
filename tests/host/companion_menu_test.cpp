// The tray's menu as it reads from one snapshot, and its time formats, in a zone with daylight saving.
#include "host/tray/companion_menu_model.h"
#include "tests/support/scoped_time_zone.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelList;
using engine::ChannelValue;
using engine::mapOf;
using host::CompanionMenuAction;
using host::CompanionMenuItem;
using host::CompanionMenuModel;

// The locale's time format is part of what is shown; these tests read it in en_US.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

ChannelValue ms(const QDateTime& at) {
    return ChannelValue::integer(at.toMSecsSinceEpoch());
}

QString describe(const CompanionMenuAction& action) {
    if (const auto command = action.command()) return engine::debugString(*command);
    switch (action.kind) {
    case CompanionMenuAction::Kind::QuickCapture:
        return "quick capture";
    case CompanionMenuAction::Kind::OpenOrvel:
        return "open";
    default:
        return "quit";
    }
}

// One line per entry: a label as its text, "[title] → what it does", "title ▸ [...]", "—".
QStringList describe(const std::vector<CompanionMenuItem>& items) {
    QStringList lines;
    for (const CompanionMenuItem& item : items) {
        switch (item.kind) {
        case CompanionMenuItem::Kind::Label:
            lines << item.title;
            break;
        case CompanionMenuItem::Kind::Action:
            lines << "[" + item.title + "] → " + describe(item.action);
            break;
        case CompanionMenuItem::Kind::Submenu:
            lines << item.title + " ▸ " + describe(item.children).join(" | ");
            break;
        case CompanionMenuItem::Kind::Separator:
            lines << "—";
            break;
        }
    }
    return lines;
}

TEST(CompanionMenu, ReadsEachSnapshotAsItsMenu) {
    const test::ScopedTimeZone zone("America/New_York");
    const ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The Monday after the clocks went forward.
    const QDateTime now = test::local(2026, 3, 9, 11, 10);
    const ChannelValue tasks =
        ChannelList{mapOf({{"id", "t1"}, {"title", "Write report"}, {"projectName", "Orvel"}}),
                    mapOf({{"id", "t2"}, {"title", "Call Ana"}})};
    const auto meeting = [&](int startMinutes, int endMinutes, const char* link) {
        return mapOf({{"key", "m1@1"},
                      {"title", "Stand-up"},
                      {"startLabel", "9:30 AM"},
                      {"start", ms(now.addSecs(startMinutes * 60))},
                      {"end", ms(now.addSecs(endMinutes * 60))},
                      {"link", link}});
    };
    const QStringList taskEntries{R"([Write report — Orvel] → {"command": "startTimer", "taskId": "t1"})",
                                  R"([Call Ana] → {"command": "startTimer", "taskId": "t2"})"};
    const QStringList clockIn{R"([Clock In] → {"command": "clockIn"})"};
    const QStringList noMeeting{"No more meetings today"};

    struct Case {
        const char* name;
        ChannelValue snapshot;
        QStringList timer;
        QStringList meeting;
        QStringList workDay;
    };
    const Case cases[] = {
        {"nothing at all", mapOf({}), {"No timer running", "Today's list is clear"}, noMeeting, clockIn},
        {"not a map",
         ChannelValue("snapshot"),
         {"No timer running", "Today's list is clear"},
         noMeeting,
         clockIn},
        {"tasks without a timer",
         mapOf({{"tasks", tasks}}),
         {"No timer running", "Start Timer ▸ " + taskEntries.join(" | ")},
         noMeeting,
         clockIn},
        {"a timer with tasks",
         mapOf({{"timer",
                 mapOf({{"taskId", "t1"}, {"title", "Write report"}, {"startedAt", ms(now.addSecs(-3599))}})},
                {"tasks", tasks}}),
         {"Timing Write report · 59:59", R"([Stop Timer] → {"command": "stopTimer"})",
          "Switch To ▸ " + taskEntries.join(" | ")},
         noMeeting,
         clockIn},
        {"a timer an hour old, without tasks",
         mapOf(
             {{"timer",
               mapOf({{"taskId", "t1"}, {"title", "Write report"}, {"startedAt", ms(now.addSecs(-3600))}})}}),
         {"Timing Write report · 1:00:00", R"([Stop Timer] → {"command": "stopTimer"})"},
         noMeeting,
         clockIn},
        {"a timer without its start",
         mapOf({{"timer", mapOf({{"taskId", "t1"}, {"title", "Write report"}, {"startedAt", "9:00"}})}}),
         {"No timer running", "Today's list is clear"},
         noMeeting,
         clockIn},
        {"a meeting to come",
         mapOf({{"nextMeeting", meeting(20, 35, "https://meet.example.com/abc")}}),
         {"No timer running", "Today's list is clear"},
         {"Next: Stand-up at 9:30 AM", R"([Join Stand-up] → {"command": "joinMeeting", "key": "m1@1"})"},
         clockIn},
        {"a meeting under way, without a link",
         mapOf({{"nextMeeting", meeting(0, 15, "")}}),
         {"No timer running", "Today's list is clear"},
         {"Now: Stand-up"},
         clockIn},
        {"a meeting that has ended",
         mapOf({{"nextMeeting", meeting(-30, 0, "https://meet.example.com/abc")}}),
         {"No timer running", "Today's list is clear"},
         noMeeting,
         clockIn},
        {"clocked in today",
         mapOf({{"workDay",
                 mapOf({{"startedAt", ms(test::local(2026, 3, 9, 9, 5))}, {"carriedOver", false}})}}),
         {"No timer running", "Today's list is clear"},
         noMeeting,
         {"Clocked in since 9:05 AM · 2h 05m", R"([Clock Out] → {"command": "clockOut"})"}},
        {"clocked out",
         mapOf({{"workDay", mapOf({{"startedAt", ms(test::local(2026, 3, 9, 9, 5))},
                                   {"endedAt", ms(test::local(2026, 3, 9, 17, 10))}})}}),
         {"No timer running", "Today's list is clear"},
         noMeeting,
         {"Clocked out at 5:10 PM", R"([Clock In] → {"command": "clockIn"})"}},
        {"carried over, whatever its end",
         mapOf({{"workDay", mapOf({{"startedAt", ms(test::local(2026, 3, 8, 22, 0))},
                                   {"endedAt", ms(test::local(2026, 3, 9, 8, 0))},
                                   {"carriedOver", true}})}}),
         {"No timer running", "Today's list is clear"},
         noMeeting,
         {"Still clocked in from an earlier day", R"([Clock Out…] → {"command": "clockOut"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList expected = c.timer + QStringList{"—"} + c.meeting +
                                     QStringList{"—", "[Quick Capture…] → quick capture", "—"} + c.workDay +
                                     QStringList{"—", "[Open Orvel] → open", "[Quit Orvel] → quit"};
        EXPECT_EQ(describe(CompanionMenuModel(c.snapshot).items(now)), expected);
    }
}

TEST(CompanionMenu, SkipsMalformedPartsOfTheSnapshot) {
    const CompanionMenuModel model(mapOf({
        {"tasks", ChannelList{mapOf({{"id", "t1"}}), ChannelValue("t2"),
                              mapOf({{"id", "t3"}, {"title", "Plan"}, {"projectName", 4}})}},
        {"nextMeeting", mapOf({{"key", "m1"}, {"title", "Review"}, {"start", 1.0}, {"end", ChannelValue()}})},
        {"workDay", mapOf({{"endedAt", 1'760'000'000'000LL}})},
    }));
    ASSERT_EQ(model.tasks().size(), 1u);
    EXPECT_EQ(model.tasks()[0].id, "t3");
    EXPECT_EQ(model.tasks()[0].projectName, std::nullopt);
    EXPECT_FALSE(model.meeting());
    EXPECT_FALSE(model.workDay());
    // Times come as any number, fractions of a millisecond included.
    const CompanionMenuModel timed(
        mapOf({{"timer", mapOf({{"taskId", "t1"}, {"title", "T"}, {"startedAt", 1'760'000'000'000.7}})}}));
    ASSERT_TRUE(timed.timer());
    EXPECT_EQ(timed.timer()->startedAt.toMSecsSinceEpoch(), 1'760'000'000'000LL);
}

TEST(CompanionMenu, FormatsElapsedTimeAndSpans) {
    struct Case {
        double seconds;
        const char* clock;
        const char* hoursMinutes;
    };
    const Case cases[] = {
        {0, "00:00", "0h 00m"},
        {59.9, "00:59", "0h 00m"},
        {3599, "59:59", "0h 59m"},
        {3600, "1:00:00", "1h 00m"},
        {7500, "2:05:00", "2h 05m"},
        {-5, "00:00", "0h 00m"},
        {36000 + 61, "10:01:01", "10h 01m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompanionMenuModel::clock(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(CompanionMenuModel::hoursMinutes(c.seconds), c.hoursMinutes) << c.seconds;
    }
}

// Clock times are the local time of the stored instant, across the night the clocks change.
TEST(CompanionMenu, ShowsTimesOfDayInTheLocalZone) {
    const ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* zone;
        QDateTime utc;
        const char* label;
    };
    const Case cases[] = {
        // 01:59 EST, then 03:00 EDT a minute later.
        {"America/New_York", QDateTime(QDate(2026, 3, 8), QTime(6, 59), Qt::UTC), "1:59 AM"},
        {"America/New_York", QDateTime(QDate(2026, 3, 8), QTime(7, 0), Qt::UTC), "3:00 AM"},
        // Havana skips from midnight to 01:00: the day starts at 01:00.
        {"America/Havana", QDateTime(QDate(2026, 3, 8), QTime(4, 59), Qt::UTC), "11:59 PM"},
        {"America/Havana", QDateTime(QDate(2026, 3, 8), QTime(5, 0), Qt::UTC), "1:00 AM"},
    };
    for (const Case& c : cases) {
        const test::ScopedTimeZone zone(c.zone);
        EXPECT_EQ(CompanionMenuModel::shortTime(c.utc), c.label) << c.zone << " " << c.label;
    }
}

} // namespace
} // namespace orvel
