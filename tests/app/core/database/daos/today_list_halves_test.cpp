#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/tasks_dao_rules.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "app/core/time/local_day.h"
#include "bench/support/user_data.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/tasks_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::tasks_dao_rules;

namespace {

// Today's list as one OR of its seven clauses over the whole table: the plain statement of what it
// holds, against which the indexed form is checked.
QStringList plainTodayIds(test::DatabaseFixture& f, const QDateTime& day, const QSet<QString>& extraIds) {
    const auto& t = f.db->tasks();
    const auto& p = f.db->projects();
    const auto& te = f.db->timeEntries();
    const QDateTime today = localDayOf(day);
    const QDateTime tomorrow = plusDays(today, 1);
    const QDateTime weekAfter = plusDays(tomorrow, 7);
    const Expr open = notDone(t);
    const Expr doneToday = t.completedAt >= today && t.completedAt < tomorrow;
    std::vector<Expr> clauses{
        (t.dueDate >= today && t.dueDate < tomorrow) && (open || doneToday),
        (t.scheduledDate >= today && t.scheduledDate < tomorrow) && (open || doneToday),
        t.dueDate < today && open,
        open && ((t.scheduledDate.isNull() && (t.dueDate.isNull() || t.dueDate >= tomorrow)) ||
                 (t.scheduledDate >= tomorrow && t.scheduledDate < weekAfter)),
        open && t.id.isInQuery(
                    Select(te)
                        .columns({te.taskId})
                        .where(te.taskId.isNotNull() && te.startedAt >= today && te.startedAt < tomorrow)),
        open && t.id.isInQuery(
                    Select(te).columns({te.taskId}).where(te.taskId.isNotNull() && te.endedAt.isNull())),
        t.status == TaskStatus::waiting,
    };
    if (!extraIds.isEmpty()) clauses.push_back(t.id.isIn(extraIds));
    const Select select = Select(t).leftJoin(p, p.id == t.projectId).where(anyOf(clauses));
    return f.run([&](SqlConnection& c) {
        QStringList ids;
        for (const auto& row : c.query(select))
            ids << row.text(u"tasks.id");
        return ids;
    });
}

QStringList sorted(QStringList ids) {
    ids.sort();
    return ids;
}

} // namespace

// Generated years of use plus tasks on the edges of the day, around a clock change: in New York it
// falls at 02:00, in Havana at midnight, so that day has no 00:00. The list must hold the same tasks as
// the plain statement on the day before, the change day and the day after, with and without the ids
// kept visible after completion, and come in sort order.
TEST(TodayList, TheIndexedHalvesHoldTheSameTasksAsThePlainStatement) {
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        SCOPED_TRACE(zone);
        test::ScopedTimeZone pinned(zone);
        test::DatabaseFixture f;
        const QDateTime changeDay = QDate(2025, 3, 9).startOfDay();
        const bench::UserDataSize size{.tasks = 3000,
                                       .timeEntries = 6000,
                                       .notes = 5,
                                       .projects = 6,
                                       .meetings = 9,
                                       .meetingSeries = 3,
                                       .taskSeries = 4};
        const bench::UserData data = f.transaction(
            [&](SqlConnection& c) { return bench::generateUserData(c, *f.db, changeDay, size, 3); });

        QStringList edges;
        const auto addTask = [&](const QString& name, TaskStatus status, std::optional<QDateTime> scheduled,
                                 std::optional<QDateTime> due, std::optional<QDateTime> completed) {
            auto task = TasksCompanion::insert(name);
            task.id = name;
            task.status = status;
            task.scheduledDate = scheduled;
            task.dueDate = due;
            task.completedAt = completed;
            task.sortOrder = qint64(edges.size());
            f.run([&](SqlConnection& c) { c.insert(f.db->tasks(), task); });
            edges << name;
        };
        for (const int day : {8, 9, 10}) {
            const QDateTime start = QDate(2025, 3, day).startOfDay();
            // A day's window runs 24 hours from its first instant, on a 23-hour day too.
            const QDateTime end = start.addSecs(24 * 3600);
            const QString d = QString::number(day);
            addTask(QStringLiteral("done-at-start-") + d, TaskStatus::done, start, std::nullopt, start);
            addTask(QStringLiteral("done-last-second-") + d, TaskStatus::done, start, std::nullopt,
                    end.addSecs(-1));
            addTask(QStringLiteral("done-next-day-") + d, TaskStatus::done, start, std::nullopt, end);
            addTask(QStringLiteral("done-day-before-due-") + d, TaskStatus::done, std::nullopt, start,
                    start.addSecs(-1));
            addTask(QStringLiteral("cancelled-due-") + d, TaskStatus::cancelled, std::nullopt,
                    start.addSecs(3600), std::nullopt);
            addTask(QStringLiteral("todo-done-stamp-") + d, TaskStatus::todo, std::nullopt, std::nullopt,
                    start.addSecs(60));
        }
        addTask(QStringLiteral("waiting-long-ago"), TaskStatus::waiting, changeDay.addDays(-400),
                std::nullopt, std::nullopt);
        addTask(QStringLiteral("done-with-timer"), TaskStatus::done, changeDay.addDays(-3), std::nullopt,
                changeDay.addDays(-3));
        f.run([&](SqlConnection& c) {
            auto entry = TimeEntriesCompanion::insert(changeDay.addSecs(3600));
            entry.taskId = QStringLiteral("done-with-timer");
            c.insert(f.db->timeEntries(), entry);
        });

        const QSet<QString> extras{data.taskIds[0], data.taskIds[1], data.taskIds[2],
                                   QStringLiteral("done-next-day-9"), QStringLiteral("done-with-timer")};
        for (const int day : {8, 9, 10}) {
            const QDateTime at = QDate(2025, 3, day).startOfDay().addSecs(10 * 3600);
            for (const QSet<QString>& kept : {QSet<QString>{}, extras}) {
                SCOPED_TRACE(QStringLiteral("day %1, %2 kept").arg(day).arg(kept.size()).toStdString());
                const auto list = test::await(f.db->tasksDao().watchTodayTaskList(at, kept).first());
                const QStringList ids = test::idsOf(list);
                EXPECT_EQ(sorted(ids), sorted(plainTodayIds(f, at, kept)));
                EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) {
                    return a.task.sortOrder.value_or(-1) < b.task.sortOrder.value_or(-1);
                }));
                // The edges themselves: done in the day's window is in, the instant after it is not.
                const QString d = QString::number(day);
                EXPECT_TRUE(ids.contains(QStringLiteral("done-at-start-") + d));
                EXPECT_TRUE(ids.contains(QStringLiteral("done-last-second-") + d));
                EXPECT_EQ(ids.contains(QStringLiteral("done-next-day-") + d),
                          kept.contains(QStringLiteral("done-next-day-") + d));
                EXPECT_FALSE(ids.contains(QStringLiteral("done-day-before-due-") + d));
                EXPECT_TRUE(ids.contains(QStringLiteral("waiting-long-ago")));
                EXPECT_EQ(ids.contains(QStringLiteral("done-with-timer")), !kept.isEmpty());
            }
        }
    }
}
