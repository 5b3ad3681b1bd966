#include "app/core/database/app_database.h"
#include "app/core/database/argument_error.h"
#include "app/core/database/daos/work_sessions_dao.h"
#include "tests/support/live_values.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::DatabaseFixture;

namespace {
// A Tuesday.
const QDate tuesday(2024, 5, 14);

struct SessionsFixture : DatabaseFixture {
    test::ScopedTimeZone zone{"America/New_York"};
    WorkSessionsDao& dao = db->workSessionsDao();
    TestClock clock{QDateTime(tuesday, QTime(9, 0))};
    ScopedClock useClock{clock};

    WorkSession session(const QString& id) {
        return run([&](SqlConnection& c) {
            const auto& sessions = db->workSessions();
            return c.select(sessions).where(sessions.id == id).getSingle();
        });
    }
    QString clockInAt(const QDateTime& at) {
        clock.set(at);
        return test::await(dao.startWork());
    }
    void clockOutAt(const QDateTime& at) {
        clock.set(at);
        test::await(dao.stopWork());
    }
};
} // namespace

TEST(WorkSessionsDao, StopWork_RoundsToTheNearestQuarterHourHalfWayUp) {
    const struct {
        int seconds;
        qint64 rounded;
    } cases[] = {{7 * 60 + 29, 0}, {7 * 60 + 30, 900}, {22 * 60 + 29, 900}, {22 * 60 + 30, 1800}, {-3600, 0}};
    for (const auto& c : cases) {
        SessionsFixture f;
        const QDateTime start(tuesday, QTime(9, 0));
        const QString id = f.clockInAt(start);
        f.clockOutAt(start.addSecs(c.seconds));
        const WorkSession s = f.session(id);
        EXPECT_EQ(s.roundedDurationSeconds, c.rounded) << c.seconds << " s";
        EXPECT_EQ(s.endedAt, start.addSecs(c.seconds)) << c.seconds << " s: the end is stored as it came";
        EXPECT_EQ(s.date, QDateTime(tuesday, QTime(0, 0)));
    }
}

TEST(WorkSessionsDao, StartWork_ReusesTodaysOpenSessionAndANewDayGetsItsOwn) {
    SessionsFixture f;
    const QString first = f.clockInAt(QDateTime(tuesday, QTime(9, 0)));
    EXPECT_EQ(f.clockInAt(QDateTime(tuesday, QTime(9, 5))), first);
    EXPECT_EQ(f.count(QStringLiteral("work_sessions")), 1);

    // Tuesday was never clocked out.
    const QString next = f.clockInAt(QDateTime(tuesday.addDays(1), QTime(8, 30)));
    EXPECT_NE(next, first);
    f.clockOutAt(QDateTime(tuesday.addDays(1), QTime(17, 0)));
    EXPECT_EQ(f.session(first).endedAt, std::nullopt);
    EXPECT_EQ(f.session(next).roundedDurationSeconds, 8 * 3600 + 1800);

    f.clockOutAt(QDateTime(tuesday.addDays(1), QTime(17, 5)));
    EXPECT_TRUE(f.session(first).endedAt) << "a second clock-out closes the forgotten session";
    test::await(f.dao.stopWork());
    EXPECT_EQ(f.count(QStringLiteral("work_sessions"), QStringLiteral("ended_at IS NULL")), 0);
}

TEST(WorkSessionsDao, WatchForDay_ShowsAForgottenSessionUntilTheDayHasItsOwn) {
    SessionsFixture f;
    const QDateTime wednesday(tuesday.addDays(1), QTime(12, 0));
    const QString forgotten = f.clockInAt(QDateTime(tuesday, QTime(9, 0)));
    test::LiveValues<std::optional<WorkSession>> shown(f.dao.watchForDayIncludingActive(wednesday));
    test::settle(f);
    ASSERT_TRUE(shown.last());
    EXPECT_EQ(shown.last()->id, forgotten);

    const QString own = f.clockInAt(QDateTime(tuesday.addDays(1), QTime(8, 0)));
    test::settle(f);
    EXPECT_EQ(shown.last()->id, own);

    // Once closed, Tuesday's session belongs to Tuesday only.
    test::await(
        f.dao.updateTimes(forgotten, QDateTime(tuesday, QTime(9, 0)), QDateTime(tuesday, QTime(17, 0))));
    test::await(f.dao.deleteSession(own));
    test::settle(f);
    EXPECT_EQ(shown.last(), std::nullopt);
    EXPECT_EQ(test::await(f.dao.watchForDayIncludingActive(QDateTime(tuesday, QTime(23, 0))).first())->id,
              forgotten);
}

TEST(WorkSessionsDao, UpdateTimes_RefusesAnEndNotAfterTheStartAndMovesTheDayWithTheStart) {
    SessionsFixture f;
    const QDateTime start(tuesday, QTime(9, 0));
    const QString id = f.clockInAt(start);
    f.clockOutAt(start.addSecs(3600));
    const WorkSession before = f.session(id);

    try {
        test::await(f.dao.updateTimes(id, start, start));
        FAIL() << "an end equal to the start was accepted";
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Stop time must be after the start time."));
    }
    EXPECT_EQ(f.session(id), before);

    const QDateTime monday(tuesday.addDays(-1), QTime(22, 0));
    test::await(f.dao.updateTimes(id, monday, monday.addSecs(1800)));
    WorkSession s = f.session(id);
    EXPECT_EQ(s.date, QDateTime(tuesday.addDays(-1), QTime(0, 0)));
    EXPECT_EQ(s.roundedDurationSeconds, 1800);

    test::await(f.dao.updateTimes(id, monday));
    s = f.session(id);
    EXPECT_EQ(s.endedAt, std::nullopt);
    EXPECT_EQ(s.roundedDurationSeconds, std::nullopt);
}

TEST(WorkSessionsDao, Ranges_InRangeGoesByDayAndOverlappingLeavesOutTouchingSessions) {
    SessionsFixture f;
    const QDate monday = tuesday.addDays(-1);
    QStringList ids;
    for (int day = 0; day <= 7; ++day) {
        ids << f.clockInAt(QDateTime(monday.addDays(day), QTime(9, 0)));
        f.clockOutAt(QDateTime(monday.addDays(day), QTime(17, 0)));
    }
    QStringList listed;
    for (const auto& s : test::await(
             f.dao.watchInRange(QDateTime(monday, QTime(0, 0)), QDateTime(monday.addDays(7), QTime(0, 0)))
                 .first()))
        listed << s.id;
    EXPECT_EQ(listed, ids.mid(0, 7)) << "the second Monday is left out";

    listed.clear();
    const QDateTime from(tuesday, QTime(17, 0)), to(tuesday.addDays(2), QTime(9, 0));
    for (const auto& s : test::await(f.dao.watchOverlappingRange(from, to).first()))
        listed << s.id;
    EXPECT_EQ(listed, QStringList{ids[2]});
}
