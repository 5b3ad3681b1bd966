// The local day and offset kept for a minute are those of every instant in it, and move on at the minute
// a day begins or the clocks change.
#include "app/core/state/clock_msecs.h"
#include "app/core/time/local_minute.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>
#include <set>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

QDateTime utcAt(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

} // namespace

// Minute by minute across each change, at the start, the middle and the last millisecond of every minute,
// the kept values are what converting that instant gives.
TEST(LocalMinute, FollowsTheClockAcrossMidnightAndDaylightSavingChanges) {
    struct Case {
        const char* zone;
        const char* change;
        QDateTime from; // a few minutes before the change
    };
    const Case cases[] = {
        {"America/New_York", "midnight", utcAt(2026, 3, 8, 4, 57)},
        {"America/New_York", "clocks forward at 2:00", utcAt(2026, 3, 8, 6, 57)},
        {"America/New_York", "clocks back at 2:00", utcAt(2026, 11, 1, 5, 57)},
        {"America/Havana", "clocks forward over midnight", utcAt(2026, 3, 8, 4, 57)},
        {"America/Havana", "clocks back to midnight", utcAt(2025, 11, 2, 4, 57)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ", " + c.change);
        test::ScopedTimeZone zone(c.zone);
        TestClock clock(c.from);
        ScopedClock installed(clock);
        std::set<std::pair<qint64, int>> seen;
        for (int minute = 0; minute < 6; ++minute) {
            for (const auto into : {0ms, 30'000ms, 59'999ms}) {
                clock.set(c.from.addSecs(60 * minute).addMSecs(into.count()));
                const QDateTime now = clockNow();
                const LocalMinute kept = localMinuteAt(clockNowMSecs());
                ASSERT_EQ(kept.day, localDayOf(now)) << now.toString(Qt::ISODateWithMs).toStdString();
                ASSERT_EQ(kept.dayMSecs, localDayOf(now).toMSecsSinceEpoch());
                ASSERT_EQ(kept.offsetSeconds, now.offsetFromUtc())
                    << now.toString(Qt::ISODateWithMs).toStdString();
                EXPECT_EQ(kept.zone, QString::fromLatin1(c.zone));
                seen.insert({kept.dayMSecs, kept.offsetSeconds});
            }
        }
        EXPECT_EQ(seen.size(), 2u) << "the day or the offset changes once";
    }

    // Havana's short day begins at 1:00, the hour after the skipped midnight.
    test::ScopedTimeZone havana("America/Havana");
    EXPECT_EQ(localMinuteAt(utcAt(2026, 3, 8, 5, 0).toMSecsSinceEpoch()).day, local(2026, 3, 8, 1));
    EXPECT_EQ(localMinuteAt(utcAt(2026, 3, 8, 4, 59).toMSecsSinceEpoch()).day, local(2026, 3, 7));
}

TEST(LocalMinute, AnotherZoneWithinTheSameMinuteIsSeenAtOnce) {
    const qint64 at = utcAt(2026, 7, 1, 22, 30).toMSecsSinceEpoch();
    {
        test::ScopedTimeZone zone("America/New_York");
        const LocalMinute kept = localMinuteAt(at);
        EXPECT_EQ(kept.offsetSeconds, -4 * 3600);
        EXPECT_EQ(kept.day, local(2026, 7, 1));
    }
    test::ScopedTimeZone zone("Europe/Berlin");
    const LocalMinute kept = localMinuteAt(at + 1);
    EXPECT_EQ(kept.offsetSeconds, 2 * 3600);
    EXPECT_EQ(kept.day, local(2026, 7, 2));
    EXPECT_EQ(kept.zone, QStringLiteral("Europe/Berlin"));
}

TEST(LocalMinute, TheSystemClockReadsAsANumber) {
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 read = clockNowMSecs();
    EXPECT_GE(read, before);
    EXPECT_LE(read, QDateTime::currentMSecsSinceEpoch());
}
