#include "app/core/state/provider.h"
#include "app/core/state/timer.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QStringList>
#include <ctime>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

QString at() {
    return clockNow().toString("HH:mm:ss");
}

// Pins the local time zone for one test.
class LocalZone {
public:
    explicit LocalZone(const char* zone)
        : previous_(qgetenv("TZ")), hadPrevious_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (hadPrevious_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray previous_;
    bool hadPrevious_;
};

} // namespace

TEST(TestClock, FiresTimersInDueOrderEachAtItsOwnTime) {
    TestClock clock(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    ScopedClock installed(clock);
    QStringList fired;
    auto third = Timer::singleShot(3s, [&] { fired << "third " + at(); });
    auto first = Timer::singleShot(1s, [&] { fired << "first " + at(); });
    auto tick = Timer::periodic(1500ms, [&] { fired << "tick " + at(); });
    auto deadline =
        Timer::at(QDateTime(QDate(2024, 5, 6), QTime(9, 0, 2)), [&] { fired << "deadline " + at(); });
    EXPECT_TRUE(first.isActive());
    clock.advance(3500ms);
    EXPECT_EQ(fired, (QStringList{"first 09:00:01", "tick 09:00:01", "deadline 09:00:02", "third 09:00:03",
                                  "tick 09:00:03"}));
    EXPECT_EQ(at(), "09:00:03");
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(tick.isActive());
}

TEST(TestClock, CancelledAndDestroyedTimersNeverFire) {
    TestClock clock(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    ScopedClock installed(clock);
    int fired = 0;
    auto cancelled = Timer::singleShot(1s, [&] { ++fired; });
    cancelled.cancel();
    {
        auto dropped = Timer::singleShot(1s, [&] { ++fired; });
    }
    Timer selfStopping;
    int ticks = 0;
    selfStopping = Timer::periodic(1s, [&] {
        if (++ticks == 2) selfStopping.cancel();
    });
    clock.advance(10s);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(TestClock, ADeadlineFarAheadFiresOnceExactlyAtItsInstant) {
    TestClock clock(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    ScopedClock installed(clock);
    QStringList fired;
    auto timer = Timer::at(QDateTime(QDate(2024, 5, 7), QTime(6, 30)),
                           [&] { fired << clockNow().toString(Qt::ISODate); });
    clock.advance(std::chrono::hours(48));
    EXPECT_EQ(fired, QStringList{"2024-05-07T06:30:00"});
}

TEST(SystemClockTimer, RunsOnTheEventLoop) {
    int singles = 0, ticks = 0;
    auto single = Timer::singleShot(0ms, [&] { ++singles; });
    auto periodic = Timer::periodic(1ms, [&] { ++ticks; });
    EXPECT_TRUE(test::waitUntil([&] { return singles == 1 && ticks >= 3; }));
    periodic.cancel();
    const int stoppedAt = ticks;
    auto past = Timer::at(QDateTime::currentDateTime().addSecs(-5), [&] { ++singles; });
    EXPECT_TRUE(test::waitUntil([&] { return singles == 2; }));
    test::drainEvents();
    EXPECT_EQ(ticks, stoppedAt);
    EXPECT_FALSE(single.isActive());
}

TEST(CurrentDayRollover, RollsOverAtLocalMidnightAcrossDaylightSavingChanges) {
    LocalZone zone("America/New_York");
    ASSERT_EQ(QDateTime(QDate(2024, 11, 3), QTime(12, 0)).offsetFromUtc(), -5 * 3600) << "zone not applied";

    // The app's current day: rebuilt by its own one-shot timer at the next local midnight.
    static const Provider<QDate> currentDay{"currentDay", [](Ref& ref) {
                                                const QDateTime now = clockNow();
                                                ref.invalidateSelfAt(now.date().addDays(1).startOfDay());
                                                return now.date();
                                            }};
    struct Step {
        std::chrono::minutes advance;
        QDate expectedDay;
    };
    struct Case {
        const char* name;
        QDateTime start;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"clocks go back (a 25-hour day)",
         QDateTime(QDate(2024, 11, 2), QTime(23, 59)),
         {{1min, QDate(2024, 11, 3)},
          {24h, QDate(2024, 11, 3)}, // 23:00 local: a fixed 24-hour timer would have rolled here
          {59min, QDate(2024, 11, 3)},
          {1min, QDate(2024, 11, 4)}}},
        {"clocks go forward (a 23-hour day)",
         QDateTime(QDate(2024, 3, 9), QTime(23, 59)),
         {{1min, QDate(2024, 3, 10)},
          {22h + 59min, QDate(2024, 3, 10)},
          {1min, QDate(2024, 3, 11)}}}, // 23 hours after midnight: a 24-hour timer would still wait
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TestClock clock(test.start);
        ScopedClock installed(clock);
        ProviderContainer container;
        QStringList changes;
        auto sub =
            container.listen(currentDay, [&](const QDate& day) { changes << day.toString(Qt::ISODate); });
        QStringList expectedChanges;
        QDate last = test.start.date();
        for (const auto& step : test.steps) {
            clock.advance(step.advance);
            container.flush();
            EXPECT_EQ(container.read(currentDay).toString(Qt::ISODate),
                      step.expectedDay.toString(Qt::ISODate))
                << "at " << clockNow().toString(Qt::ISODate).toStdString();
            if (step.expectedDay != last) expectedChanges << step.expectedDay.toString(Qt::ISODate);
            last = step.expectedDay;
        }
        EXPECT_EQ(changes, expectedChanges);
        sub.cancel();
        container.dispose();
        EXPECT_EQ(clock.pendingTimers(), 0) << "disposal cancels the rollover timer";
    }
}
