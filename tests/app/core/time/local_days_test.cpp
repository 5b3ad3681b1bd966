// The days of a range worked out once place every instant on its local date.
#include "app/core/time/local_days.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

// Every quarter hour of a range that crosses a clock change, as stored (UTC) values: New York's spring
// gap at 2:00 and its autumn repeat at 1:00; Havana's jump over midnight in March, where a day starts at
// 1:00, and its midnight that comes twice in November.
TEST(LocalDays, PlaceEachInstantOnItsLocalDate) {
    struct Case {
        const char* zone;
        QDate first;
        int days;
    };
    const Case cases[] = {{"America/New_York", QDate(2024, 3, 8), 5},
                          {"America/New_York", QDate(2024, 11, 1), 5},
                          {"America/Havana", QDate(2024, 3, 8), 5},
                          {"America/Havana", QDate(2024, 11, 1), 5}};
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        SCOPED_TRACE(c.zone);
        const QDateTime start = localMidnight(c.first);
        const QDateTime end = localMidnight(c.first.addDays(c.days));
        const LocalDays days(start, end);
        ASSERT_EQ(days.size(), c.days);
        for (qsizetype i = 0; i < days.size(); ++i) {
            EXPECT_EQ(days.date(i), c.first.addDays(i));
            EXPECT_EQ(localDate(days.day(i)), days.date(i));
        }
        const QDateTime before = start.addSecs(-1).toUTC();
        EXPECT_EQ(days.indexOf(before), -1);
        EXPECT_EQ(days.indexOf(end.toUTC()), -1);
        for (QDateTime at = start.toUTC(); at < end; at = at.addSecs(15 * 60)) {
            const qsizetype i = days.indexOf(at);
            ASSERT_GE(i, 0) << at.toString(Qt::ISODate).toStdString();
            // By date: a midnight that comes twice converts to either, depending on the conversion before.
            EXPECT_EQ(days.date(i), localDate(at)) << at.toString(Qt::ISODate).toStdString();
            EXPECT_GE(at.toMSecsSinceEpoch(), days.firstInstant(i));
        }
    }
}

// A range that starts inside a day begins with that whole day; an empty range has no days.
TEST(LocalDays, StartFromTheDayOfTheFirstInstant) {
    ScopedTimeZone zone("America/New_York");
    const LocalDays days(local(2024, 3, 9, 15), local(2024, 3, 11, 0, 30));
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days.day(0), local(2024, 3, 9));
    EXPECT_EQ(days.indexOf(local(2024, 3, 9, 1).toUTC()), 0);
    EXPECT_EQ(days.indexOf(local(2024, 3, 11, 23).toUTC()), 2);
    EXPECT_EQ(LocalDays(local(2024, 3, 9), local(2024, 3, 9)).size(), 0);
}
