#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/features/tasks/recurring_task_sweep.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

QStringList warnings;
void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) warnings << message;
}

class RecurringTaskSweepTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2025, 3, 6, 9, 0)};
    ScopedClock installed_{clock_};
    QTemporaryDir dir_{test::scratchTemplate()};
    ProviderContainer c_{{appDataDirectoryProvider.overrideWithValue(dir_.path())}};

    TasksDao& tasks() { return *c_.read(tasksDaoProvider); }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            test::await(c_.read(appDatabaseProvider)->run([](SqlConnection&) {}));
            test::drainEvents();
        }
    }
    // Occurrences of the series, by day.
    QList<QDate> occurrenceDays() {
        const auto rows = test::await(c_.read(appDatabaseProvider)->run([this](SqlConnection& conn) {
            const auto& t = c_.read(appDatabaseProvider)->tasks();
            return conn.select(t).where(t.seriesId.isNotNull()).orderBy({t.occurrenceDate.asc()}).get();
        }));
        QList<QDate> days;
        for (const auto& task : rows)
            days << task.scheduledDate->date();
        return days;
    }
};

} // namespace

TEST_F(RecurringTaskSweepTest, RunsAtStartAndAtEachRolloverOnly) {
    // A daily series made five days ago and left alone since.
    auto first = TasksCompanion::insert(QStringLiteral("Water the plants"));
    first.scheduledDate = local(2025, 3, 1);
    clock_.set(local(2025, 3, 1, 9, 0));
    test::await(tasks().insertRecurringTask(first, QStringLiteral("RRULE:FREQ=DAILY")));
    clock_.set(local(2025, 3, 6, 9, 0));
    ASSERT_EQ(occurrenceDays(), QList<QDate>{QDate(2025, 3, 1)});

    int runs = 0; // completed runs
    auto sweep = c_.listen(recurringTaskSweepProvider, [&](const AsyncValue<bool>& v) {
        if (!v.isLoading() && v.hasValue()) ++runs;
    });
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(c_.read(recurringTaskSweepProvider).valueOr(false));
    EXPECT_EQ(occurrenceDays(), (QList<QDate>{QDate(2025, 3, 1), QDate(2025, 3, 6)}));

    // Task writes and the passing hours do not run it again.
    test::await(tasks().insertTask(TasksCompanion::insert(QStringLiteral("Unrelated"))));
    clock_.set(local(2025, 3, 6, 23, 59));
    settle();
    EXPECT_EQ(runs, 1);

    clock_.advance(2min);
    settle();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(occurrenceDays(), (QList<QDate>{QDate(2025, 3, 1), QDate(2025, 3, 6), QDate(2025, 3, 7)}));
}

TEST_F(RecurringTaskSweepTest, AFailedRunIsLoggedWithItsDayAndStaysFailed) {
    test::await(c_.read(appDatabaseProvider)->close());
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    auto sweep = c_.listen(recurringTaskSweepProvider, [](const AsyncValue<bool>&) {});
    test::waitUntil([&] { return !c_.read(recurringTaskSweepProvider).isLoading(); });
    qInstallMessageHandler(previous);

    EXPECT_TRUE(c_.read(recurringTaskSweepProvider).hasError());
    EXPECT_EQ(warnings,
              QStringList{"The recurring tasks of 2025-03-06 were not generated: The database is closed."});
}
