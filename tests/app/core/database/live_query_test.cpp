#include "app/core/database/argument_error.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "tests/support/live_values.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace orvel;
using test::DatabaseFixture;
using test::LiveValues;
using test::settle;

namespace {
TasksCompanion taskIn(const QString& title, const QString& projectId) {
    auto t = TasksCompanion::insert(title);
    t.projectId = projectId;
    return t;
}
QCoro::Task<void> storeFirst(Stream<qint64> stream, std::atomic<qint64>* out) {
    *out = co_await stream.first();
}
} // namespace

TEST(LiveQuery, EmitsOnSubscribeAndOncePerCommittedWriteToATableItReads) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const auto& notes = f.db->notes();
    LiveValues<qint64> heard;
    heard.listen(f.db->watch([&](SqlConnection& c) { return qint64(c.select(tasks).get().size()); }));
    ASSERT_TRUE(test::waitUntil([&] { return heard.values.size() == 1; }));
    EXPECT_EQ(heard.values.back(), 0);

    f.run([&](SqlConnection& c) { c.insert(tasks, TasksCompanion::insert(QStringLiteral("one"))); });
    settle(f);
    EXPECT_EQ(heard.values, (std::vector<qint64>{0, 1}));

    f.run([&](SqlConnection& c) { c.insert(notes, NotesCompanion::insert(QStringLiteral("a note"))); });
    settle(f);
    EXPECT_EQ(heard.values.size(), 2u) << "a write to notes re-ran a query on tasks";

    f.run([&](SqlConnection& c) { c.insert(tasks, TasksCompanion::insert(QStringLiteral("two"))); });
    settle(f);
    EXPECT_EQ(heard.values, (std::vector<qint64>{0, 1, 2}));
    EXPECT_FALSE(heard.offThread);
    EXPECT_TRUE(heard.errors.empty());
}

TEST(LiveQuery, ATransactionReEmitsOnceAndARolledBackOneNotAtAll) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    LiveValues<qint64> heard;
    heard.listen(f.db->watch([&](SqlConnection& c) { return qint64(c.select(tasks).get().size()); }));
    settle(f);
    ASSERT_EQ(heard.values.size(), 1u);

    f.transaction([&](SqlConnection& c) {
        for (const char* title : {"a", "b", "c"})
            c.insert(tasks, TasksCompanion::insert(QString::fromLatin1(title)));
    });
    settle(f);
    EXPECT_EQ(heard.values, (std::vector<qint64>{0, 3}));

    EXPECT_THROW(f.transaction([&](SqlConnection& c) {
        c.insert(tasks, TasksCompanion::insert(QStringLiteral("d")));
        throw std::runtime_error("changed my mind");
    }),
                 std::runtime_error);
    settle(f);
    EXPECT_EQ(heard.values, (std::vector<qint64>{0, 3}));
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 3);
}

TEST(LiveQuery, DeletesAndNullsByForeignKeysReEmitTheQueriesOfTheRowsTheyTouch) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const auto& entries = f.db->timeEntries();
    const auto& meetings = f.db->meetings();
    f.run([&](SqlConnection& c) {
        auto project = ProjectsCompanion::insert(QStringLiteral("P"));
        project.id = QStringLiteral("p");
        c.insert(f.db->projects(), project);
        auto task = taskIn(QStringLiteral("T"), QStringLiteral("p"));
        task.id = QStringLiteral("t");
        c.insert(tasks, task);
        auto entry = TimeEntriesCompanion::insert(QDateTime::currentDateTime());
        entry.taskId = QStringLiteral("t");
        c.insert(entries, entry);
        auto meeting = MeetingsCompanion::insert(QStringLiteral("M"), QDateTime::currentDateTime(),
                                                 QDateTime::currentDateTime().addSecs(1800));
        meeting.projectId = QStringLiteral("p");
        c.insert(meetings, meeting);
    });
    LiveValues<qint64> taskCount, entryCount;
    LiveValues<std::optional<QString>> meetingProject;
    taskCount.listen(f.db->watch([&](SqlConnection& c) { return qint64(c.select(tasks).get().size()); }));
    entryCount.listen(f.db->watch([&](SqlConnection& c) { return qint64(c.select(entries).get().size()); }));
    meetingProject.listen(
        f.db->watch([&](SqlConnection& c) { return c.select(meetings).getSingle().projectId; }));
    settle(f);

    f.run([&](SqlConnection& c) {
        c.deleteWhere(f.db->projects(), f.db->projects().id == QStringLiteral("p"));
    });
    settle(f);
    EXPECT_EQ(taskCount.values, (std::vector<qint64>{1, 0}));
    EXPECT_EQ(entryCount.values, (std::vector<qint64>{1, 0}));
    ASSERT_EQ(meetingProject.values.size(), 2u);
    EXPECT_EQ(meetingProject.values[0], QStringLiteral("p"));
    EXPECT_EQ(meetingProject.values[1], std::nullopt);
}

TEST(LiveQuery, AReadByKeyFollowsEveryWriteNotOnlyTheFirst) {
    // Later runs find their statement by its key: they still count its table as read.
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const QString id = f.run([&](SqlConnection& c) {
        return c.insertReturning(tasks, TasksCompanion::insert(QStringLiteral("v0"))).id;
    });
    LiveValues<QString> titles;
    titles.listen(f.db->watch([&](SqlConnection& c) { return c.selectByKey(tasks, id).value().title; }));
    settle(f);
    for (const char* title : {"v1", "v2", "v3"}) {
        f.run([&](SqlConnection& c) {
            TasksCompanion change;
            change.title = QString::fromLatin1(title);
            c.update(tasks, change, tasks.id == id);
        });
        settle(f);
    }
    EXPECT_EQ(titles.values, (std::vector<QString>{QStringLiteral("v0"), QStringLiteral("v1"),
                                                   QStringLiteral("v2"), QStringLiteral("v3")}));
}

TEST(LiveQuery, TablesReadInASubqueryCountToo) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const auto& entries = f.db->timeEntries();
    f.run([&](SqlConnection& c) {
        auto t = TasksCompanion::insert(QStringLiteral("tracked"));
        t.id = QStringLiteral("t");
        c.insert(tasks, t);
    });
    LiveValues<qint64> heard;
    heard.listen(f.db->watch([&](SqlConnection& c) {
        return qint64(c.select(tasks)
                          .where(tasks.id.isInQuery(
                              Select(entries).columns({entries.taskId}).where(entries.endedAt.isNull())))
                          .get()
                          .size());
    }));
    settle(f);
    f.run([&](SqlConnection& c) {
        auto e = TimeEntriesCompanion::insert(QDateTime::currentDateTime());
        e.taskId = QStringLiteral("t");
        c.insert(entries, e);
    });
    settle(f);
    EXPECT_EQ(heard.values, (std::vector<qint64>{0, 1}));
}

TEST(LiveQuery, ARowThatCannotBeReadReachesTheListenerAsAnError) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    f.run([](SqlConnection& c) {
        c.execute(QStringLiteral("INSERT INTO tasks (id, title, status, created_at, updated_at) "
                                 "VALUES ('t', 'T', 'someday', 0, 0)"));
    });
    LiveValues<std::vector<Task>> heard;
    heard.listen(f.db->watch([&](SqlConnection& c) { return c.select(tasks).get(); }));
    settle(f);
    ASSERT_EQ(heard.errors.size(), 1u);
    EXPECT_TRUE(heard.values.empty());
    try {
        std::rethrow_exception(heard.errors[0]);
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.invalidValue(), QStringLiteral("someday"));
        EXPECT_EQ(e.message(), QStringLiteral("No enum value with that name"));
    }

    // The listener keeps listening, and hears the repaired row.
    f.run([](SqlConnection& c) { c.execute(QStringLiteral("UPDATE tasks SET status = 'done'")); });
    settle(f);
    ASSERT_EQ(heard.values.size(), 1u);
    EXPECT_EQ(heard.values[0].at(0).status, TaskStatus::done);
}

TEST(LiveQuery, ACancelledListenerHearsNothingAndCloseEndsTheRest) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    auto stream = f.db->watch([&](SqlConnection& c) { return qint64(c.select(tasks).get().size()); });
    LiveValues<qint64> cancelled, kept;
    cancelled.listen(stream);
    kept.listen(stream);
    settle(f);
    cancelled.subscription.cancel();
    f.run([&](SqlConnection& c) { c.insert(tasks, TasksCompanion::insert(QStringLiteral("x"))); });
    settle(f);
    EXPECT_EQ(cancelled.values.size(), 1u);
    EXPECT_EQ(kept.values.size(), 2u);

    test::await(f.db->close());
    EXPECT_TRUE(kept.done);
    LiveValues<qint64> late;
    late.listen(stream);
    EXPECT_TRUE(late.done);
    EXPECT_TRUE(late.values.empty());
}

TEST(LiveQuery, ListenersOfOneStreamShareItsRunsAndALateOneStartsFromTheLatestValue) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    std::atomic<int> runs = 0;
    auto stream = f.db->watch([&](SqlConnection& c) {
        ++runs;
        return qint64(c.select(tasks).get().size());
    });
    LiveValues<qint64> first, second;
    first.listen(stream);
    second.listen(stream);
    settle(f);
    EXPECT_EQ(runs, 1);
    f.run([&](SqlConnection& c) { c.insert(tasks, TasksCompanion::insert(QStringLiteral("x"))); });
    settle(f);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(first.values, (std::vector<qint64>{0, 1}));
    EXPECT_EQ(second.values, first.values);

    // A late listener hears the latest value without a run of its own, then what follows.
    LiveValues<qint64> late;
    late.listen(stream);
    EXPECT_TRUE(late.values.empty()) << "delivered later, as a first run would be";
    settle(f);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(late.values, std::vector<qint64>{1});
    f.run([&](SqlConnection& c) { c.insert(tasks, TasksCompanion::insert(QStringLiteral("y"))); });
    settle(f);
    EXPECT_EQ(late.values, (std::vector<qint64>{1, 2}));

    // Once every listener has left, the next one starts a fresh run.
    first.subscription.cancel();
    second.subscription.cancel();
    late.subscription.cancel();
    LiveValues<qint64> again(stream);
    settle(f);
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(again.values, std::vector<qint64>{2});
}

TEST(LiveQuery, ListenersThatKeepValuesAreHandedEachRunsOwnResult) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    auto stream = f.db->watch([&](SqlConnection& c) {
        QStringList titles;
        for (const Task& task : c.select(tasks).get())
            titles << task.title;
        return titles;
    });
    std::vector<std::shared_ptr<const QStringList>> first, second, late;
    const auto keepIn = [](auto& list) { return [&list](const auto& value) { list.push_back(value); }; };
    Subscription a = stream.listenShared(keepIn(first));
    Subscription b = stream.listenShared(keepIn(second));
    settle(f);
    f.run([&](SqlConnection& c) { c.insert(tasks, TasksCompanion::insert(QStringLiteral("x"))); });
    settle(f);
    Subscription c = stream.listenShared(keepIn(late));
    settle(f);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(*first[1], QStringList{QStringLiteral("x")});
    EXPECT_EQ(second[1].get(), first[1].get()) << "one result for every listener, not a copy each";
    EXPECT_EQ(late[0].get(), first[1].get()) << "a late listener starts from that same result";
    a.cancel();
    b.cancel();
    c.cancel();
}

// A caller that wants one value gets one plain run, with nothing left listening: on a thread of its own
// too (the agent server's), where a live query may not be listened to; a mapped stream alike.
TEST(LiveQuery, FirstIsOneRunThatAnyThreadMayAwait) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    f.run([&](SqlConnection& c) { c.insert(tasks, TasksCompanion::insert(QStringLiteral("x"))); });
    std::atomic<int> runs = 0;
    const auto stream = f.db->watch([&](SqlConnection& c) {
        ++runs;
        return qint64(c.select(tasks).get().size());
    });
    EXPECT_EQ(test::await(stream.first()), 1);
    EXPECT_EQ(test::await(stream.map([](qint64 n) { return n * 10; }).first()), 10);

    QThread thread;
    thread.start();
    QObject context;
    context.moveToThread(&thread);
    std::atomic<qint64> fromThread = -1;
    std::optional<QCoro::Task<void>> running;
    QMetaObject::invokeMethod(&context, [&] { running = storeFirst(stream, &fromThread); });
    EXPECT_TRUE(test::waitUntil([&] { return fromThread.load() == 1; }));
    QMetaObject::invokeMethod(
        &context, [&] { running.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();

    f.run([&](SqlConnection& c) { c.insert(tasks, TasksCompanion::insert(QStringLiteral("y"))); });
    settle(f);
    EXPECT_EQ(runs, 3) << "nothing listens after first()";

    test::await(f.db->close());
    EXPECT_THROW(test::await(stream.first()), DatabaseClosedError);
}
