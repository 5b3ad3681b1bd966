#include "app/core/database/daos/day_plan_dismissals_dao.h"
#include "app/core/database/daos/day_reflections_dao.h"
#include "app/core/database/daos/sent_nudges_dao.h"
#include "app/core/database/daos/untracked_gap_dismissals_dao.h"
#include "app/core/database/tables/sent_nudges.h"
#include "app/core/database/tables/tasks.h"
#include "tests/support/live_values.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvel;
using test::DatabaseFixture;
using test::LiveValues;

namespace {

QDateTime local(int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

void addTask(DatabaseFixture& f, const QString& id) {
    auto task = TasksCompanion::insert(id);
    task.id = id;
    f.run([&](SqlConnection& c) { c.insert(f.db->tasks(), task); });
}

// Day records are kept by local date, so they are tested where daylight saving applies.
class DayRecords : public ::testing::Test {
protected:
    test::ScopedTimeZone zone{"America/New_York"};
    DatabaseFixture f;
};

} // namespace

TEST_F(DayRecords, ASentNudgeRecordedTwiceKeepsTheFirstTimeAndCountsForItsLocalDay) {
    auto& dao = f.db->sentNudgesDao();
    const QString kind = QStringLiteral("endOfDay");
    test::await(dao.recordSent(kind, QStringLiteral("day"), local(6, 14, 8), local(6, 14, 17, 0)));
    test::await(dao.recordSent(kind, QStringLiteral("day"), local(6, 14, 12), local(6, 14, 17, 5)));
    const auto rows = f.run([&](SqlConnection& c) { return c.select(f.db->sentNudges()).get(); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().sentAt, local(6, 14, 17, 0));
    EXPECT_EQ(rows.front().day, local(6, 14));

    // 23:59 in New York is the next day in UTC; it is still 14 June here.
    EXPECT_TRUE(test::await(dao.wasSent(kind, QStringLiteral("day"), local(6, 14, 23, 59))));
    EXPECT_FALSE(test::await(dao.wasSent(kind, QStringLiteral("day"), local(6, 15))));
    EXPECT_FALSE(test::await(dao.wasSent(kind, QStringLiteral("other"), local(6, 14))));
    EXPECT_FALSE(test::await(dao.wasSent(QStringLiteral("clockIn"), QStringLiteral("day"), local(6, 14))));
}

TEST_F(DayRecords, AReflectionIsStoredTrimmedKeepsItsCreationAndGoesWhenEmptied) {
    auto& dao = f.db->dayReflectionsDao();
    LiveValues<std::optional<DayReflection>> live(dao.watchForDate(local(6, 14, 9)));
    test::settle(f);
    ASSERT_EQ(live.values.size(), 1u);
    EXPECT_FALSE(live.last());

    test::await(dao.setWhatMattered(local(6, 14, 22), QStringLiteral("  Shipped the release \n")));
    test::settle(f);
    ASSERT_TRUE(live.last());
    EXPECT_EQ(live.last()->whatMattered, QStringLiteral("Shipped the release"));
    EXPECT_EQ(live.last()->date, local(6, 14));
    const QDateTime created = live.last()->createdAt;

    // A stored creation time from the past shows that an edit keeps it.
    f.run(
        [](SqlConnection& c) { c.execute(QStringLiteral("UPDATE day_reflections SET created_at = 1000")); });
    test::await(dao.setWhatMattered(local(6, 14, 23), QStringLiteral("Shipped it")));
    test::settle(f);
    EXPECT_EQ(live.last()->whatMattered, QStringLiteral("Shipped it"));
    EXPECT_EQ(live.last()->createdAt, QDateTime::fromSecsSinceEpoch(1000));
    EXPECT_GE(live.last()->updatedAt, created);

    test::await(dao.setWhatMattered(local(6, 15), QStringLiteral("Next day")));
    test::await(dao.setWhatMattered(local(6, 14, 8), QStringLiteral(" \t ")));
    test::settle(f);
    EXPECT_FALSE(live.last()) << "blank text deletes the day's reflection";
    EXPECT_EQ(f.count(QStringLiteral("day_reflections")), 1) << "other days keep theirs";
}

TEST_F(DayRecords, PlanDismissalsIgnoreDuplicatesAndAnUnknownTaskWritesNothing) {
    auto& dao = f.db->dayPlanDismissalsDao();
    for (const char* id : {"a", "b", "c"})
        addTask(f, QString::fromLatin1(id));
    LiveValues<QSet<QString>> live(dao.watchDismissedOn(local(6, 14, 12)));
    test::settle(f);
    EXPECT_TRUE(live.last().isEmpty());

    test::await(dao.dismiss({"a", "a", "b"}, local(6, 14, 9)));
    test::await(dao.dismiss({"a", "b"}, local(6, 14, 18)));
    test::await(dao.dismiss({}, local(6, 14)));
    test::settle(f);
    EXPECT_EQ(f.count(QStringLiteral("day_plan_dismissals")), 2);
    EXPECT_EQ(live.last(), (QSet<QString>{"a", "b"}));

    EXPECT_EQ(test::sqliteErrorOf([&] {
                  test::await(dao.dismiss({"c", "ghost"}, local(6, 14)));
              }),
              SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_EQ(test::await(dao.dismissedOn(local(6, 14))), (QSet<QString>{"a", "b"}))
        << "nothing of the batch";
    EXPECT_TRUE(test::await(dao.dismissedOn(local(6, 15))).isEmpty());
}

TEST_F(DayRecords, PruningRemovesOnlyTheDaysBeforeTheGivenDay) {
    auto& dao = f.db->dayPlanDismissalsDao();
    addTask(f, QStringLiteral("t"));
    for (int day : {12, 13, 14, 15})
        test::await(dao.dismiss({"t"}, local(6, day, 23, 30)));
    test::await(dao.pruneBefore(local(6, 14, 10)));
    EXPECT_TRUE(test::await(dao.dismissedOn(local(6, 13))).isEmpty());
    EXPECT_TRUE(test::await(dao.dismissedOn(local(6, 12))).isEmpty());
    EXPECT_EQ(test::await(dao.dismissedOn(local(6, 14))), QSet<QString>{"t"});
    EXPECT_EQ(test::await(dao.dismissedOn(local(6, 15))), QSet<QString>{"t"});
    EXPECT_EQ(f.count(QStringLiteral("day_plan_dismissals")), 2);
}

TEST_F(DayRecords, AGapIsDismissedOnceWhateverTheDayAndListedByStart) {
    auto& dao = f.db->untrackedGapDismissalsDao();
    const DismissedGap late{local(6, 14, 15), local(6, 14, 16)};
    const DismissedGap early{local(6, 14, 9), local(6, 14, 9, 45)};
    LiveValues<std::vector<DismissedGap>> live(dao.watchDismissedOn(local(6, 14, 20)));
    test::await(dao.dismiss(local(6, 14), late));
    test::await(dao.dismiss(local(6, 14), early));
    test::await(dao.dismiss(local(6, 15), late));
    test::settle(f);
    EXPECT_EQ(live.last(), (std::vector<DismissedGap>{early, late}));
    EXPECT_EQ(f.count(QStringLiteral("untracked_gap_dismissals")), 2);
    EXPECT_EQ(f.count(QStringLiteral("untracked_gap_dismissals"),
                      QStringLiteral("day = %1").arg(local(6, 15).toSecsSinceEpoch())),
              0)
        << "the first dismissal of a stretch stays";
}
