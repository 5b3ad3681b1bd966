#include "app/core/schedule/day_load.h"
#include "app/core/time/local_day.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

struct LoadCase {
    const char* name;
    const char* zone;
    QDate date;
    int startHour, endHour;
    std::vector<std::pair<QDateTime, QDateTime>> meetings; // filled per case, in the pinned zone
    QDateTime now;
    std::vector<std::optional<int>> estimates;
    int meetingMinutes, ahead, committed, left, remaining;
};

void expectLoad(const char* zone, const char* name, const std::function<LoadCase()>& make) {
    const test::ScopedTimeZone pinned(zone);
    const LoadCase c = make();
    std::vector<TimeWindow> meetings;
    for (const auto& [start, end] : c.meetings)
        meetings.push_back({start, end});
    const DayLoad load =
        buildDayLoad(c.startHour, c.endHour, localMidnight(c.date), meetings, c.now, c.estimates);
    SCOPED_TRACE(name);
    EXPECT_EQ(load.meetingMinutes, c.meetingMinutes);
    EXPECT_EQ(load.meetingMinutesAhead, c.ahead);
    EXPECT_EQ(load.scheduledTaskCount, int(c.estimates.size()));
    EXPECT_EQ(load.committedMinutes, c.committed);
    EXPECT_EQ(load.workingMinutesLeft(), c.left);
    EXPECT_EQ(load.remainingCapacityMinutes(), c.remaining);
}

} // namespace

TEST(DayLoad, MeasuresTheDay) {
    const QDate day(2026, 9, 23);
    const auto at = [day](int h, int m = 0) { return local(day.year(), day.month(), day.day(), h, m); };
    const char* berlin = "Europe/Berlin";
    expectLoad(berlin, "the worked example: 8-17, now 10:00, 09:30-11:00, tasks of 60 and none", [&] {
        return LoadCase{"", berlin, day, 8,   17, {{at(9, 30), at(11)}}, at(10), {60, std::nullopt},
                        90, 60,     90,  420, 270};
    });
    expectLoad(berlin, "a meeting from 23:00 to 01:00 counts its hour in the day it starts", [&] {
        return LoadCase{"", berlin, day, 8,   17, {{at(23), at(23).addSecs(7200)}}, at(7), {},
                        60, 0,      0,   540, 540};
    });
    expectLoad(berlin, "a meeting over before now adds nothing ahead; before the start counts from it", [&] {
        return LoadCase{"", berlin, day, 8, 17, {{at(8), at(9)}}, at(12), {}, 60, 0, 0, 300, 300};
    });
    expectLoad(berlin, "after the business end nothing is left", [&] {
        return LoadCase{"", berlin, day, 8, 17, {{at(9), at(10)}}, at(18), {45}, 60, 0, 45, 0, 0};
    });
    expectLoad(berlin, "three unestimated tasks commit 90 minutes; capacity never goes below 0", [&] {
        return LoadCase{"", berlin, day, 16, 17, {}, at(8), {std::nullopt, std::nullopt, std::nullopt},
                        0,  0,      90,  60, 0};
    });
    expectLoad(berlin, "the day the clocks go back has 25 hours of meetings room", [&] {
        const QDate back(2026, 10, 25);
        return LoadCase{"",
                        berlin,
                        back,
                        0,
                        24,
                        {{localMidnight(back), localMidnight(back.addDays(1))}},
                        localMidnight(back).addSecs(-60),
                        {},
                        24 * 60,
                        25 * 60,
                        0,
                        25 * 60,
                        0};
    });
    const char* havana = "America/Havana";
    expectLoad(havana, "where the clocks skip midnight the day starts at 01:00", [&] {
        const QDate spring(2026, 3, 8);
        return LoadCase{"", havana, spring, 0, 3,   {}, localMidnight(spring).addSecs(-3600),
                        {}, 0,      0,      0, 120, 120};
    });
}
