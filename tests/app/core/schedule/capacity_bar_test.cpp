#include "app/core/schedule/capacity_bar.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

class CapacityBarTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};

    static DayCapacity capacity(int business, int meetings, int planned, int unestimated = 0, int elapsed = 0,
                                int logged = 0) {
        DayCapacity c;
        c.day = local(2025, 3, 4);
        c.businessMinutes = business;
        c.elapsedMinutes = elapsed;
        c.meetingMinutes = meetings;
        c.loggedMinutes = logged;
        c.plannedMinutes = planned;
        c.unestimatedTaskCount = unestimated;
        return c;
    }

    static WorkSession session(const QDateTime& start, std::optional<QDateTime> end,
                               std::optional<qint64> rounded = std::nullopt) {
        WorkSession s;
        s.id = QStringLiteral("w1");
        s.date = local(2025, 3, 3);
        s.startedAt = start;
        s.endedAt = end;
        s.roundedDurationSeconds = rounded;
        return s;
    }
};

} // namespace

TEST_F(CapacityBarTest, FillColourSummaryAndTooltip) {
    const auto green = capacity(480, 60, 120);
    EXPECT_NEAR(capacityFill(green), 0.2857, 1e-4);
    EXPECT_EQ(capacityColor(green), QColor::fromRgba(0xFF6D9755));
    EXPECT_EQ(capacitySummary(green), QStringLiteral("2h of 7h"));
    EXPECT_EQ(capacityTooltip(green), QStringLiteral("7h available of 8h business hours\nMeetings: 1h\n"
                                                     "Planned: 2h\nFree: 5h"));

    const auto amber = capacity(480, 60, 360);
    EXPECT_NEAR(capacityFill(amber), 0.857, 1e-3);
    EXPECT_EQ(capacityColor(amber), QColor::fromRgba(0xFFB45309));

    const auto red = capacity(480, 60, 500);
    EXPECT_DOUBLE_EQ(capacityFill(red), 1.0);
    EXPECT_EQ(capacityColor(red), QColor::fromRgba(0xFFC8503C));
    EXPECT_EQ(capacitySummary(red), QStringLiteral("Over by 1h 20m"));

    const auto started = capacity(480, 0, 30, 2, 285, 45);
    EXPECT_EQ(capacityTooltip(started),
              QStringLiteral("2h 30m left of 8h business hours\nLogged: 45m\n"
                             "Planned: 30m\n2 tasks without an estimate\nFree: 2h"));
    EXPECT_EQ(capacitySummary(started), QStringLiteral("30m of 2h 30m · 2 unestimated"));
}

TEST_F(CapacityBarTest, ADayWithoutRoom) {
    const auto unestimated = capacity(480, 480, 0, 1);
    EXPECT_DOUBLE_EQ(capacityFill(unestimated), 1.0);
    EXPECT_EQ(capacitySummary(unestimated), QStringLiteral("0m of 0m · 1 unestimated"));
    EXPECT_TRUE(capacityTooltip(unestimated).contains(QStringLiteral("\n1 task without an estimate\n")));
    EXPECT_EQ(capacityColor(unestimated), QColor::fromRgba(0xFFB45309));
    EXPECT_DOUBLE_EQ(capacityFill(capacity(480, 480, 0)), 0.0);
    EXPECT_DOUBLE_EQ(capacityFill(capacity(0, 0, 0)), 0.0);
}

TEST_F(CapacityBarTest, WhichDaysShowABar) {
    const QDateTime today = local(2025, 3, 4, 11); // a Tuesday
    auto yesterday = capacity(480, 0, 60);
    yesterday.day = local(2025, 3, 3);
    auto saturday = capacity(480, 0, 0);
    saturday.day = local(2025, 3, 8);
    auto busySaturday = saturday;
    busySaturday.unestimatedTaskCount = 1;
    const auto todays = capacity(480, 0, 0);

    EXPECT_EQ(plannableCapacity(std::nullopt, today), std::nullopt);
    EXPECT_EQ(plannableCapacity(yesterday, today), std::nullopt);
    EXPECT_EQ(plannableCapacity(todays, today), todays);
    EXPECT_EQ(shownCapacity(yesterday, today, false), std::nullopt);
    EXPECT_EQ(shownCapacity(todays, today, false), todays);
    EXPECT_EQ(shownCapacity(saturday, today, true), std::nullopt);
    EXPECT_EQ(shownCapacity(busySaturday, today, true), busySaturday);
}

TEST_F(CapacityBarTest, WorkDayTooltip) {
    const QDateTime today = local(2025, 3, 4);
    const QDateTime monday = local(2025, 3, 3);
    EXPECT_EQ(workDayTooltipText(monday, today, session(local(2025, 3, 3, 9, 5), local(2025, 3, 3, 17, 20))),
              QStringLiteral("9:05 AM - 5:20 PM\n8h 15m total\nDouble-click to edit"));
    EXPECT_EQ(workDayTooltipText(monday, today, session(local(2025, 3, 3, 9), local(2025, 3, 3, 17, 7, 30))),
              QStringLiteral("9:00 AM - 5:07 PM\n8h 15m total\nDouble-click to edit"));
    EXPECT_EQ(workDayTooltipText(monday, today, session(local(2025, 3, 3, 9), local(2025, 3, 3, 17, 7, 29))),
              QStringLiteral("9:00 AM - 5:07 PM\n8h 00m total\nDouble-click to edit"));
    EXPECT_EQ(
        workDayTooltipText(monday, today, session(local(2025, 3, 3, 9), local(2025, 3, 3, 17), 7 * 3600)),
        QStringLiteral("9:00 AM - 5:00 PM\n7h 00m total\nDouble-click to edit"));
    EXPECT_EQ(workDayTooltipText(monday, today, session(local(2025, 3, 3, 9), local(2025, 3, 3, 8))),
              QStringLiteral("9:00 AM - 8:00 AM\n0h 00m total\nDouble-click to edit"));
    EXPECT_EQ(workDayTooltipText(monday, today, session(local(2025, 3, 3, 8, 40), std::nullopt)),
              QStringLiteral("8:40 AM\nDouble-click to edit"));
    EXPECT_EQ(workDayTooltipText(today, today, session(local(2025, 3, 4, 9), local(2025, 3, 4, 10))),
              QString());
    EXPECT_EQ(workDayTooltipText(monday, today, std::nullopt), QString());
}
