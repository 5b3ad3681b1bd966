#include "tests/support/tasks_fixture.h"

using namespace orvel;
using test::local;

namespace {

const QString daily = QStringLiteral("RRULE:FREQ=DAILY");
const QString mondays = QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO");

class TaskSeriesTest : public test::TasksFixture {
protected:
    QString recurring(const QString& title, const QString& rule, std::optional<QDateTime> scheduled,
                      std::optional<QDateTime> due = std::nullopt) {
        auto t = TasksCompanion::insert(title);
        if (scheduled) t.scheduledDate = *scheduled;
        if (due) t.dueDate = *due;
        return test::await(dao().insertRecurringTask(t, rule));
    }
    // An occurrence placed directly, as earlier sweeps would have left it.
    QString occurrence(const QString& seriesId, const QString& title, const QDateTime& day,
                       TaskStatus status = TaskStatus::todo) {
        auto t = TasksCompanion::insert(title);
        t.seriesId = seriesId;
        t.occurrenceDate = day;
        t.scheduledDate = day;
        t.status = status;
        return addTask(t);
    }
    std::vector<Task> occurrencesOf(const QString& seriesId) {
        std::vector<Task> out;
        for (const auto& t : allTasks())
            if (t.seriesId == seriesId) out.push_back(t);
        return out;
    }
    void breakRule(const QString& seriesId) {
        f_.run([&](SqlConnection& c) {
            c.execute(QStringLiteral("UPDATE task_series SET rule = 'RRULE:FREQ=SOMETIMES' WHERE id = ?"),
                      {seriesId});
        });
    }
};

} // namespace

TEST_F(TaskSeriesTest, InsertRecurringTask_AnchorsOnTheRulesFirstDayAndKeepsTheDueDistance) {
    struct Case {
        const char* name;
        QString rule;
        std::optional<QDateTime> scheduled;
        std::optional<QDateTime> due;
        QDateTime anchor;
        std::optional<QDateTime> expectedDue;
        std::optional<qint64> offset;
    };
    const Case cases[] = {
        // Picked Wednesday 13 March with a Friday due day: anchored on Monday 18 March, due two days later.
        {"weekly on Monday, picked on a Wednesday", mondays, local(2024, 3, 13, 14), local(2024, 3, 15),
         local(2024, 3, 18), local(2024, 3, 20), 2},
        // Without a scheduled day the first occurrence from today (Tuesday 12 March), the offset from today.
        {"weekly on Monday, no scheduled day", mondays, std::nullopt, local(2024, 3, 14), local(2024, 3, 18),
         local(2024, 3, 20), 2},
        {"no due day", daily, local(2024, 3, 12), std::nullopt, local(2024, 3, 12), std::nullopt,
         std::nullopt},
        {"offset across the clock change", daily, local(2024, 3, 9), local(2024, 3, 12), local(2024, 3, 9),
         local(2024, 3, 12), 3},
        {"offset across a month end", daily, local(2024, 1, 30), local(2024, 2, 2), local(2024, 1, 30),
         local(2024, 2, 2), 3},
    };
    for (const auto& c : cases) {
        const QString id = recurring(QString::fromLatin1(c.name), c.rule, c.scheduled, c.due);
        const Task first = task(id);
        const auto series = test::await(dao().getSeriesForTask(id));
        ASSERT_TRUE(series.has_value()) << c.name;
        EXPECT_EQ(series->rule, c.rule) << c.name;
        EXPECT_EQ(series->anchorDate, c.anchor) << c.name;
        EXPECT_EQ(series->lastOccurrenceDate, c.anchor) << c.name;
        EXPECT_EQ(series->title, QString::fromLatin1(c.name)) << c.name;
        EXPECT_EQ(series->dueOffsetDays, c.offset) << c.name;
        EXPECT_EQ(first.scheduledDate, c.anchor) << c.name;
        EXPECT_EQ(first.occurrenceDate, c.anchor) << c.name;
        EXPECT_EQ(first.dueDate, c.expectedDue) << c.name;
        EXPECT_EQ(first.seriesId, series->id) << c.name;
    }
}

TEST_F(TaskSeriesTest, CompletingTheOnlyOpenOccurrenceYieldsExactlyOneNew) {
    struct Case {
        const char* name;
        QDateTime firstDay;
        QDateTime expectedNext;
    };
    const Case cases[] = {
        {"on time: the rule's next day", today(), local(2024, 3, 13)},
        {"days missed: today", local(2024, 3, 7), today()},
    };
    for (const auto& c : cases) {
        const QString id = recurring(QString::fromLatin1(c.name), daily, c.firstDay);
        const QString seriesId = *task(id).seriesId;
        test::await(dao().completeTask(id));
        const auto all = occurrencesOf(seriesId);
        ASSERT_EQ(all.size(), 2u) << c.name;
        EXPECT_EQ(all[1].occurrenceDate, c.expectedNext) << c.name;
        EXPECT_EQ(all[1].status, TaskStatus::todo) << c.name;
        EXPECT_EQ(test::await(dao().getSeriesForTask(id))->lastOccurrenceDate, c.expectedNext) << c.name;

        // Completing the same task again produces nothing more: the new occurrence is open.
        test::await(dao().completeTask(id));
        EXPECT_EQ(occurrencesOf(seriesId).size(), 2u) << c.name;
    }
}

TEST_F(TaskSeriesTest, Sweep_ProducesOnlyTodaysOccurrenceAfterMissedDays) {
    const QString id = recurring(QStringLiteral("standup notes"), daily, local(2024, 3, 9));
    const QString seriesId = *task(id).seriesId;
    test::await(dao().generateDueOccurrences(local(2024, 3, 12, 0, 5)));
    auto all = occurrencesOf(seriesId);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].occurrenceDate, today());
    EXPECT_EQ(all[1].scheduledDate, today());

    test::await(dao().generateDueOccurrences(today()));
    EXPECT_EQ(occurrencesOf(seriesId).size(), 2u) << "nothing more is due today";
}

TEST_F(TaskSeriesTest, AnUnreadableRuleSkipsOnlyItsSeriesAndItsTasksCanStillBeCompleted) {
    const QString good = recurring(QStringLiteral("good"), daily, today());
    const QString bad = recurring(QStringLiteral("bad"), daily, today());
    const QString goodSeries = *task(good).seriesId;
    const QString badSeries = *task(bad).seriesId;
    breakRule(badSeries);

    test::await(dao().generateDueOccurrences(local(2024, 3, 13)));
    EXPECT_EQ(occurrencesOf(goodSeries).size(), 2u);
    EXPECT_EQ(occurrencesOf(badSeries).size(), 1u);

    test::await(dao().completeTask(bad));
    EXPECT_EQ(task(bad).status, TaskStatus::done);
    EXPECT_EQ(occurrencesOf(badSeries).size(), 1u);
}

TEST_F(TaskSeriesTest, UpdateRecurringTask_PropagatesOnlyToLaterOpenOccurrences) {
    const QString first = recurring(QStringLiteral("Water plants"), daily, today());
    const QString seriesId = *task(first).seriesId;
    const QString second = occurrence(seriesId, QStringLiteral("Water plants"), local(2024, 3, 13));
    const QString third = occurrence(seriesId, QStringLiteral("Water plants"), local(2024, 3, 14));
    const QString fourth = occurrence(seriesId, QStringLiteral("Water plants"), local(2024, 3, 15));
    const QString fifthDone =
        occurrence(seriesId, QStringLiteral("Water plants"), local(2024, 3, 16), TaskStatus::done);

    TasksCompanion edit;
    edit.id = third;
    edit.title = QStringLiteral("Water the plants");
    edit.priority = TaskPriority::high;
    test::await(dao().updateRecurringTask(edit, daily));

    for (const QString& id : {third, fourth}) {
        EXPECT_EQ(task(id).title, QStringLiteral("Water the plants"));
        EXPECT_EQ(task(id).priority, TaskPriority::high);
    }
    for (const QString& id : {first, second, fifthDone})
        EXPECT_EQ(task(id).title, QStringLiteral("Water plants"));
    EXPECT_EQ(allSeries().front().title, QStringLiteral("Water the plants"));
    EXPECT_EQ(allSeries().front().anchorDate, today()) << "the same rule keeps the anchor";
}

TEST_F(TaskSeriesTest, UpdateRecurringTask_ANewRuleMovesOnlyTheEditedTaskAndNeverRewindsTheSeries) {
    const QString first = recurring(QStringLiteral("Report"), daily, today());
    const QString seriesId = *task(first).seriesId;
    const QString second = occurrence(seriesId, QStringLiteral("Report"), local(2024, 3, 13));
    const QString third = occurrence(seriesId, QStringLiteral("Report"), local(2024, 3, 14));
    f_.run([&](SqlConnection& c) {
        c.execute(QStringLiteral("UPDATE task_series SET last_occurrence_date = ? WHERE id = ?"),
                  {local(2024, 3, 20), seriesId});
    });

    TasksCompanion edit;
    edit.id = second;
    test::await(dao().updateRecurringTask(edit, QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=FR")));

    EXPECT_EQ(task(second).scheduledDate, local(2024, 3, 15));
    EXPECT_EQ(task(second).occurrenceDate, local(2024, 3, 15));
    EXPECT_EQ(task(third).scheduledDate, local(2024, 3, 14));
    EXPECT_EQ(task(first).scheduledDate, today());
    const TaskSeries series = allSeries().front();
    EXPECT_EQ(series.rule, QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=FR"));
    EXPECT_EQ(series.anchorDate, local(2024, 3, 15));
    EXPECT_EQ(series.lastOccurrenceDate, local(2024, 3, 20));
}

TEST_F(TaskSeriesTest, UpdateRecurringTask_MakesAPlainTaskRecurringAndFailsForAnUnknownTask) {
    auto plain = TasksCompanion::insert(QStringLiteral("Plain"));
    plain.scheduledDate = local(2024, 3, 13);
    plain.dueDate = local(2024, 3, 15);
    const QString id = addTask(plain);
    TasksCompanion edit;
    edit.id = id;
    test::await(dao().updateRecurringTask(edit, mondays));

    const auto series = test::await(dao().getSeriesForTask(id));
    ASSERT_TRUE(series.has_value());
    EXPECT_EQ(series->anchorDate, local(2024, 3, 18));
    EXPECT_EQ(series->dueOffsetDays, 2);
    EXPECT_EQ(task(id).scheduledDate, local(2024, 3, 18));
    EXPECT_EQ(task(id).occurrenceDate, local(2024, 3, 18));

    edit.id = QStringLiteral("missing");
    edit.title = QStringLiteral("Ghost");
    EXPECT_THROW(test::await(dao().updateRecurringTask(edit, daily)), RowCountError);
    EXPECT_EQ(allSeries().size(), 1u);
}

TEST_F(TaskSeriesTest, StopRepeating_KeepsTheOccurrencesWithoutASeries) {
    const QString first = recurring(QStringLiteral("Weekly review"), daily, today());
    const QString seriesId = *task(first).seriesId;
    test::await(dao().completeTask(first));
    ASSERT_EQ(occurrencesOf(seriesId).size(), 2u);

    test::await(dao().stopRepeating(first));
    EXPECT_TRUE(allSeries().empty());
    const auto all = allTasks();
    ASSERT_EQ(all.size(), 2u);
    for (const auto& t : all) {
        EXPECT_FALSE(t.seriesId.has_value());
        EXPECT_TRUE(t.occurrenceDate.has_value());
    }
    test::await(dao().generateDueOccurrences(local(2024, 3, 20)));
    EXPECT_EQ(allTasks().size(), 2u);
}
