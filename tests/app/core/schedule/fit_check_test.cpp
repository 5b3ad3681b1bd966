#include "app/core/schedule/fit_check.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/test_support.h"

#include <QObject>
#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

// Stands in for a window's snack-bar messenger.
class RecordingMessenger : public QObject {
    Q_OBJECT
public:
    QStringList shown;
    int lastDurationMs = 0;
    Q_INVOKABLE void showSelfDismissing(const QString& text, const QString&, int durationMs) {
        shown << text;
        lastDurationMs = durationMs;
    }
};

class FitCheckTest : public test::ScheduleDataTest {
protected:
    RecordingMessenger messenger_;
    const QDateTime tuesday_ = local(2025, 3, 4);

    // A day with `free` minutes of room and nothing planned.
    DayCapacity roomOf(int free) const {
        DayCapacity c;
        c.day = tuesday_;
        c.businessMinutes = 480;
        c.meetingMinutes = 480 - free;
        return c;
    }
    Task task(const QString& id) { return *test::await(db().tasksDao().getTaskById(id)); }
};

} // namespace

TEST_F(FitCheckTest, ADropSchedulesAndThenWarnsAgainstTheMeasuredDay) {
    clock_.set(local(2025, 3, 1, 9));
    const QString id = addTask("Long task", std::nullopt, local(2025, 3, 20), 90);
    addEntry(id, local(2025, 2, 28, 9), local(2025, 2, 28, 9, 30));
    const Task before = task(id);

    test::await(dropTaskOnDay(c(), &messenger_, id, tuesday_, roomOf(45)));
    EXPECT_EQ(messenger_.shown, QStringList{"This might not fit — Tue, Mar 4 is over by 15m."});
    EXPECT_EQ(messenger_.lastDurationMs, 4000);
    Task after = task(id);
    EXPECT_EQ(after.scheduledDate, tuesday_);
    after.scheduledDate = before.scheduledDate;
    after.updatedAt = before.updatedAt;
    EXPECT_EQ(after, before); // nothing else changed

    // Already weighing on that day: the date is written again, silently.
    test::await(dropTaskOnDay(c(), &messenger_, id, tuesday_, roomOf(0)));
    EXPECT_EQ(messenger_.shown.size(), 1);
}

TEST_F(FitCheckTest, NoCapacityNoTaskOrNoMessengerMeansNoWarning) {
    const QString id = addTask("Unestimated");
    test::await(dropTaskOnDay(c(), &messenger_, id, local(2025, 3, 3), std::nullopt)); // yesterday
    EXPECT_EQ(task(id).scheduledDate, local(2025, 3, 3));
    test::await(dropTaskOnDay(c(), &messenger_, QStringLiteral("deleted"), tuesday_, roomOf(0)));
    test::await(dropTaskOnDay(c(), nullptr, addTask("Other"), tuesday_, roomOf(0)));
    EXPECT_TRUE(messenger_.shown.isEmpty());
}

TEST_F(FitCheckTest, CheckAfterSchedulingLeavesTheTaskItselfOut) {
    // Business 8 to 17, now 10:00: 420 minutes of room today.
    const QString fills = addTask("Fills the day", std::nullopt, std::nullopt, 420);
    Task before = task(fills);
    test::await(db().tasksDao().setScheduledDate(fills, tuesday_));
    test::await(checkFitAfterScheduling(c(), &messenger_, before, tuesday_));
    EXPECT_TRUE(messenger_.shown.isEmpty());

    const QString more = addTask("One more", std::nullopt, std::nullopt, 30);
    before = task(more);
    test::await(db().tasksDao().setScheduledDate(more, tuesday_));
    test::await(checkFitAfterScheduling(c(), &messenger_, before, tuesday_));
    EXPECT_EQ(messenger_.shown, QStringList{"This might not fit — Tue, Mar 4 is over by 30m."});
    test::drainEvents();
    EXPECT_FALSE(c().exists(dayCapacitiesProvider(DateRange::day(tuesday_))));
}

TEST_F(FitCheckTest, LoadingACapacityEndsWithTheErrorOfAFailingInput) {
    makeContainer({rangeMeetingRowsProvider.overrideWith([](Ref&, const DateRange&) {
        return Stream<std::vector<MeetingWithProject>>(
            [](std::shared_ptr<StreamSink<std::vector<MeetingWithProject>>> sink) -> std::function<void()> {
                sink->addError(std::make_exception_ptr(std::runtime_error("disk on fire")));
                return {};
            });
    })});
    EXPECT_THROW(test::await(loadDayCapacity(c(), tuesday_)), std::runtime_error);
    test::drainEvents();
    EXPECT_FALSE(c().exists(dayCapacitiesProvider(DateRange::day(tuesday_))));

    makeContainer();
    addTask("Planned", tuesday_, std::nullopt, 60);
    const DayCapacity loaded = test::await(loadDayCapacity(c(), tuesday_));
    EXPECT_EQ(loaded.day, tuesday_);
    EXPECT_EQ(loaded.plannedMinutes, 60);
    EXPECT_EQ(loaded.elapsedMinutes, 120);
    test::drainEvents();
    EXPECT_FALSE(c().exists(dayCapacitiesProvider(DateRange::day(tuesday_))));
}

#include "fit_check_test.moc"
