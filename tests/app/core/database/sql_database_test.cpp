#include "app/core/database/sql/connection_settings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tags.h"
#include "app/core/database/tables/tasks.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

using namespace orvel;
using test::DatabaseFixture;

TEST(SqlDatabase, Open_IsLazyAndCreatesTheFileAtTheFirstStatement) {
    QTemporaryDir dir{test::scratchTemplate()};
    int lookups = 0;
    AppDatabase db([&] {
        ++lookups;
        return dir.path();
    });
    test::drainEvents();
    const QString file = dir.filePath(QStringLiteral("orvel.sqlite"));
    EXPECT_EQ(lookups, 0);
    EXPECT_FALSE(QFile::exists(file));

    const int version = test::await(db.run([](SqlConnection& c) { return c.userVersion(); }));
    EXPECT_EQ(version, AppDatabase::schemaVersion);
    EXPECT_TRUE(QFile::exists(file));
    test::await(db.run([](SqlConnection&) {}));
    EXPECT_EQ(lookups, 1);
}

TEST(SqlDatabase, Open_AFailedLookupFailsTheFirstAndEveryQueuedStatementAlike) {
    QTemporaryDir dir{test::scratchTemplate()};
    std::atomic<int> lookups = 0;
    std::atomic<bool> available = false;
    QSemaphore allQueued;
    AppDatabase db([&] {
        ++lookups;
        if (available) return dir.path();
        allQueued.acquire(); // a slow lookup: three statements wait for it
        throw DatabaseError(QStringLiteral("No application data folder here."));
    });
    std::vector<QCoro::Task<int>> queued;
    for (int i = 0; i < 3; ++i)
        queued.push_back(db.run([i](SqlConnection&) { return i; }));
    allQueued.release();
    for (auto& task : queued) {
        try {
            test::await(std::move(task));
            ADD_FAILURE() << "a statement ran without a database";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("No application data folder here."));
        }
    }
    EXPECT_EQ(lookups, 1);

    // A statement asked for after the failure tries again.
    available = true;
    EXPECT_EQ(test::await(db.run([](SqlConnection&) { return 7; })), 7);
    EXPECT_EQ(lookups, 2);
}

TEST(SqlDatabase, Statements_RunInOrderOnOneWorkerThread) {
    DatabaseFixture f;
    std::vector<int> order;
    std::vector<QThread*> threads;
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < 20; ++i)
        tasks.push_back(f.db->run([&, i](SqlConnection& c) {
            c.execute(QStringLiteral("SELECT ?"), {i});
            order.push_back(i);
            threads.push_back(QThread::currentThread());
        }));
    for (auto& t : tasks)
        test::await(std::move(t));
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    for (QThread* t : threads) {
        EXPECT_EQ(t, f.db->workerThread());
        EXPECT_NE(t, QThread::currentThread());
    }
}

namespace {
// Holds the worker in a statement until `release` is released, so what is asked meanwhile queues behind it.
struct BusyWorker {
    QSemaphore busy, release;
    QCoro::Task<void> blocker;
    explicit BusyWorker(SqlDatabase& db)
        : blocker(db.run([this](SqlConnection&) {
              busy.release();
              release.acquire();
          })) {
        busy.acquire();
    }
};

// Records, on the asking thread, the order in which statements resumed (-1 for a failure) and where.
QCoro::Task<void> recordResume(QCoro::Task<int> statement, std::vector<int>* resumed,
                               std::vector<QThread*>* threads) {
    try {
        resumed->push_back(co_await std::move(statement));
    } catch (const SqlError&) {
        resumed->push_back(-1);
    }
    threads->push_back(QThread::currentThread());
}
} // namespace

// Statements asked for while the worker is busy share its turns; each caller still gets its own result,
// in the order asked, on its own thread, and a failure among them reaches only its caller.
TEST(SqlDatabase, Statements_QueuedBehindABusyWorkerResumeInOrderWithTheirOwnOutcome) {
    DatabaseFixture f;
    test::await(f.db->open());
    BusyWorker worker(*f.db);
    std::vector<int> resumed;
    std::vector<QThread*> threads;
    std::vector<QCoro::Task<void>> running;
    for (int i = 0; i < 200; ++i)
        running.push_back(recordResume(f.db->run([i](SqlConnection& c) {
            if (i == 57) c.execute(QStringLiteral("SELECT * FROM no_such_table"));
            return int(c.querySingle(QStringLiteral("SELECT ? AS n"), {i}).integer(u"n"));
        }),
                                       &resumed, &threads));
    worker.release.release();
    ASSERT_TRUE(test::waitUntil([&] { return resumed.size() == 200; }));
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(resumed[size_t(i)], i == 57 ? -1 : i) << i;
    for (QThread* t : threads)
        EXPECT_EQ(t, QThread::currentThread());
    test::await(std::move(worker.blocker));
}

// A caller that runs an event loop while it handles its result (a dialog, a test waiting) still receives
// the replies queued behind its own.
TEST(SqlDatabase, Statements_RepliesReachAnEventLoopRunByAnEarlierCaller) {
    DatabaseFixture f;
    test::await(f.db->open());
    QStringList order;
    auto first = [&]() -> QCoro::Task<void> {
        co_await f.db->run([](SqlConnection&) {});
        order.push_back(QStringLiteral("first"));
        const bool secondArrived = test::waitUntil([&] { return order.size() == 2; });
        order.push_back(secondArrived ? QStringLiteral("second arrived") : QStringLiteral("second stuck"));
        order.push_back(
            QStringLiteral("inner %1").arg(test::await(f.db->run([](SqlConnection&) { return 3; }))));
    };
    auto second = [&]() -> QCoro::Task<void> {
        co_await f.db->run([](SqlConnection&) {});
        order.push_back(QStringLiteral("second"));
    };
    auto a = first();
    auto b = second();
    // Both replies are handed back before this thread looks at either.
    QSemaphore bothReplied;
    auto marker = f.db->run([&](SqlConnection&) { bothReplied.release(); });
    bothReplied.acquire();
    ASSERT_TRUE(test::waitUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                  QStringLiteral("second arrived"), QStringLiteral("inner 3")}));
}

// Letting go of the database, closing it, or the application going while something still holds it, runs
// what was already asked for: each caller gets its result and every write is kept; what is asked for after
// a close fails at once. As the application goes, the worker has ended before the process moves on to take
// down its static data, which the statements use.
TEST(SqlDatabase, Close_StatementsQueuedBeforeItStillRunAndReachTheirCallers) {
    enum class End { closed, destroyed, applicationGone };
    for (const End end : {End::closed, End::destroyed, End::applicationGone}) {
        SCOPED_TRACE(end == End::closed      ? "closed"
                     : end == End::destroyed ? "destroyed"
                                             : "application gone");
        DatabaseFixture f;
        test::await(f.db->open());
        const auto& tags = f.db->tags();
        BusyWorker worker(*f.db);
        std::vector<int> resumed;
        std::vector<QThread*> threads;
        std::vector<QCoro::Task<void>> running;
        for (int i = 0; i < 20; ++i)
            running.push_back(recordResume(f.db->run([&tags, i](SqlConnection& c) {
                c.insert(tags, TagsCompanion::insert(QStringLiteral("tag %1").arg(i)));
                return i;
            }),
                                           &resumed, &threads));
        std::optional<QCoro::Task<void>> closing;
        if (end == End::destroyed) {
            worker.release.release();
            f.db.reset();
        } else if (end == End::applicationGone) {
            worker.release.release();
            SqlDatabase::stopEveryWorker();
            EXPECT_TRUE(f.db->workerThread()->isFinished());
            EXPECT_FALSE(SqlDatabase::workInFlight());
            EXPECT_THROW(f.run([](SqlConnection&) {}), DatabaseClosedError);
        } else {
            closing = f.db->close();
            EXPECT_THROW(f.run([](SqlConnection&) {}), DatabaseClosedError);
            worker.release.release();
            test::await(std::move(*closing));
        }
        ASSERT_TRUE(test::waitUntil([&] { return resumed.size() == 20; }));
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(resumed[size_t(i)], i);
        test::await(std::move(worker.blocker));
        f.reopen();
        EXPECT_EQ(f.count(QStringLiteral("tags")), 20) << "every queued write was kept";
    }
}

// A caller that lets go of its statement before the reply: the statement still runs, and what it holds
// (its captures, its result) is released once the reply comes.
TEST(SqlDatabase, Statements_WhoseCallerLetGoStillRunAndReleaseWhatTheyHeld) {
    DatabaseFixture f;
    test::await(f.db->open());
    struct Held {
        bool* released;
        ~Held() { *released = true; }
    };
    bool released = false;
    std::atomic<bool> ran = false;
    BusyWorker worker(*f.db);
    {
        auto held = std::make_unique<Held>(&released);
        auto dropped = f.db->run([held = std::move(held), &ran](SqlConnection& c) {
            ran = true;
            return c.querySingle(QStringLiteral("SELECT 'kept' AS s")).text(u"s");
        });
    }
    EXPECT_FALSE(released) << "a statement waiting for the worker keeps what it runs with";
    worker.release.release();
    test::await(std::move(worker.blocker));
    // Replies arrive in order, so the dropped one has been handed on when this one resumes.
    test::await(f.db->run([](SqlConnection&) {}));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(released);
}

// A thread other than the UI thread (the agent server's) may read: the outcome resumes it on that thread,
// through its own event loop, whether a value, an error or a live query's first value.
TEST(SqlDatabase, Statements_AskedOnAnotherThreadResumeThereWithTheirOutcome) {
    DatabaseFixture f;
    QThread other;
    other.start();
    auto* anchor = new QObject;
    anchor->moveToThread(&other);
    struct Seen {
        int value = 0;
        int firstValue = 0;
        int errorCode = 0;
        std::vector<QThread*> threads;
    } seen;
    QSemaphore finished;
    auto reader = [&]() -> QCoro::Task<void> {
        seen.value = co_await f.db->run([](SqlConnection& c) {
            return int(c.querySingle(QStringLiteral("SELECT 41 + 1 AS n")).integer(u"n"));
        });
        seen.threads.push_back(QThread::currentThread());
        try {
            co_await f.db->run([](SqlConnection& c) { c.execute(QStringLiteral("SELECT * FROM nowhere")); });
        } catch (const SqlError& e) {
            seen.errorCode = e.extendedCode();
        }
        seen.threads.push_back(QThread::currentThread());
        auto live = f.db->watch([](SqlConnection& c) {
            return int(c.querySingle(QStringLiteral("SELECT 7 AS n")).integer(u"n"));
        });
        seen.firstValue = co_await live.first();
        seen.threads.push_back(QThread::currentThread());
        finished.release();
    };
    std::optional<QCoro::Task<void>> running;
    QMetaObject::invokeMethod(anchor, [&] { running.emplace(reader()); });
    ASSERT_TRUE(finished.tryAcquire(1, 10000));
    EXPECT_EQ(seen.value, 42);
    EXPECT_EQ(seen.errorCode, SQLITE_ERROR);
    EXPECT_EQ(seen.firstValue, 7);
    ASSERT_EQ(seen.threads.size(), 3u);
    for (QThread* t : seen.threads)
        EXPECT_EQ(t, &other);
    QMetaObject::invokeMethod(anchor, [&] {
        anchor->deleteLater();
        other.quit();
    });
    other.wait();
}

// Two threads that each ask for one statement at a time, waiting for its reply before the next: the worker
// keeps falling asleep and is woken by either, often at the moment it lies down. No statement is left
// waiting in the queue of a sleeping worker.
TEST(SqlDatabase, Statements_AskedOneAtATimeFromTwoThreadsEachWakeTheWorker) {
    DatabaseFixture f;
    test::await(f.db->open());
    constexpr int rounds = 200;
    const auto chain = [&f](int* done) -> QCoro::Task<void> {
        for (int i = 0; i < rounds; ++i) {
            auto echo = [i](SqlConnection& c) {
                return int(c.querySingle(QStringLiteral("SELECT ? AS n"), {i}).integer(u"n")) == i ? 1 : 0;
            };
            *done += co_await f.db->run(std::move(echo));
        }
    };
    QThread other;
    other.start();
    auto* anchor = new QObject;
    anchor->moveToThread(&other);
    std::atomic<int> otherDone = 0;
    QSemaphore otherFinished;
    std::optional<QCoro::Task<void>> otherChain;
    int otherCount = 0;
    // Named, as a coroutine's captures live in the lambda object.
    const auto otherSide = [&]() -> QCoro::Task<void> {
        co_await chain(&otherCount);
        otherDone = otherCount;
        otherFinished.release();
    };
    QMetaObject::invokeMethod(anchor, [&] { otherChain.emplace(otherSide()); });
    int mine = 0;
    auto ours = chain(&mine);
    EXPECT_TRUE(test::waitUntil([&] { return mine == rounds; }, 30000)) << mine << " of " << rounds;
    EXPECT_TRUE(otherFinished.tryAcquire(1, 30000)) << otherCount << " of " << rounds;
    EXPECT_EQ(otherDone, rounds);
    QMetaObject::invokeMethod(anchor, [&] {
        otherChain.reset();
        anchor->deleteLater();
        other.quit();
    });
    other.wait();
}

// Work on the worker that waits for the database deadlocks it: refused as a bug, at the caller.
TEST(SqlDatabase, Statements_AskedForOnTheWorkerItselfAreRefused) {
    DatabaseFixture f;
    auto nested = f.run([&](SqlConnection&) { return std::make_optional(f.db->run([](SqlConnection&) {})); });
    EXPECT_THROW(test::await(std::move(*nested)), std::logic_error);
}

TEST(SqlDatabase, Constraints_ReachTheCallerWithSQLitesExtendedCode) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const auto& tags = f.db->tags();
    f.run([&](SqlConnection& c) {
        c.insert(tags, TagsCompanion::insert(QStringLiteral("work")));
        c.insert(f.db->projects(), [] {
            auto p = ProjectsCompanion::insert(QStringLiteral("P"));
            p.id = QStringLiteral("p1");
            return p;
        }());
    });
    struct Case {
        const char* name;
        std::function<void(SqlConnection&)> write;
        int code;
    };
    const Case cases[] = {
        {"foreign key",
         [&](SqlConnection& c) {
             auto t = TasksCompanion::insert(QStringLiteral("T"));
             t.projectId = QStringLiteral("no such project");
             c.insert(tasks, t);
         },
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"unique", [&](SqlConnection& c) { c.insert(tags, TagsCompanion::insert(QStringLiteral("work"))); },
         SQLITE_CONSTRAINT_UNIQUE},
        {"check", [](SqlConnection& c) { c.execute(QStringLiteral("UPDATE projects SET is_default = 2")); },
         SQLITE_CONSTRAINT_CHECK},
        {"id left out of a raw insert",
         [](SqlConnection& c) {
             c.execute(
                 QStringLiteral("INSERT INTO tasks (title, created_at, updated_at) VALUES ('T', 0, 0)"));
         },
         SQLITE_CONSTRAINT_NOTNULL},
    };
    for (const auto& k : cases) {
        const int code = test::sqliteErrorOf([&] { f.run(k.write); });
        EXPECT_EQ(code, k.code) << k.name;
    }
}

TEST(SqlDatabase, Transaction_AnExceptionRollsBackAndIsRethrown) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    struct Oops : std::runtime_error {
        Oops() : std::runtime_error("oops") {}
    };
    EXPECT_THROW(f.transaction([&](SqlConnection& c) {
        c.insert(tasks, TasksCompanion::insert(QStringLiteral("A")));
        c.insert(tasks, TasksCompanion::insert(QStringLiteral("B")));
        throw Oops();
    }),
                 Oops);
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 0);

    // A nested transaction joins the outer one: the outer failure undoes the inner writes too...
    EXPECT_THROW(f.transaction([&](SqlConnection& c) {
        c.transaction(
            [&](SqlConnection& c) { c.insert(tasks, TasksCompanion::insert(QStringLiteral("inner"))); });
        throw Oops();
    }),
                 Oops);
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 0);

    // ...and an inner failure that the outer code handles undoes only the inner part.
    f.transaction([&](SqlConnection& c) {
        c.insert(tasks, TasksCompanion::insert(QStringLiteral("outer")));
        try {
            c.transaction([&](SqlConnection& c) {
                c.insert(tasks, TasksCompanion::insert(QStringLiteral("inner")));
                throw Oops();
            });
        } catch (const Oops&) {
        }
    });
    const auto titles = f.run([&](SqlConnection& c) {
        QStringList out;
        for (const auto& t : c.select(tasks).get())
            out << t.title;
        return out;
    });
    EXPECT_EQ(titles, QStringList{QStringLiteral("outer")});
}

TEST(SqlDatabase, Transaction_LeftOpenByRawStatementsIsRolledBack) {
    DatabaseFixture f;
    EXPECT_THROW(f.run([](SqlConnection& c) {
        c.execute(QStringLiteral("BEGIN"));
        c.execute(QStringLiteral("INSERT INTO tags (id, name) VALUES ('t', 'x')"));
    }),
                 DatabaseError);
    EXPECT_EQ(f.count(QStringLiteral("tags")), 0);
    EXPECT_EQ(f.count(QStringLiteral("tags")), 0); // and the connection is usable again
}

// What a cache of read values relies on: a commit is counted, with the tables it changed, before its
// writer resumes, for readers on any thread; reads and rolled-back writes count nothing.
TEST(SqlDatabase, ChangeSerial_CountsCommitsThatChangedTablesBeforeTheWriterResumes) {
    DatabaseFixture f;
    const auto& tags = f.db->tags();
    const QSet<QString> tagTables{QStringLiteral("tags")};
    const QSet<QString> taskTables{QStringLiteral("tasks")};
    f.count(QStringLiteral("tags")); // opened
    const quint64 start = f.db->changeSerial();

    f.count(QStringLiteral("tags"));
    struct Oops : std::runtime_error {
        Oops() : std::runtime_error("oops") {}
    };
    EXPECT_THROW(f.transaction([&](SqlConnection& c) {
        c.insert(tags, TagsCompanion::insert(QStringLiteral("undone")));
        throw Oops();
    }),
                 Oops);
    f.run([](SqlConnection& c) { c.execute(QStringLiteral("UPDATE tags SET name = 'x' WHERE 0")); });
    EXPECT_EQ(f.db->changeSerial(), start) << "reads, rollbacks and writes that changed nothing";
    EXPECT_TRUE(f.db->unchangedSince(start, tagTables));

    f.run([&](SqlConnection& c) { c.insert(tags, TagsCompanion::insert(QStringLiteral("kept"))); });
    // Seen at once, from this thread and from another.
    bool seenElsewhere = true;
    std::thread other([&] { seenElsewhere = !f.db->unchangedSince(start, tagTables); });
    other.join();
    EXPECT_TRUE(seenElsewhere);
    EXPECT_FALSE(f.db->unchangedSince(start, tagTables));
    EXPECT_TRUE(f.db->unchangedSince(start, taskTables)) << "another table's values still stand";
    EXPECT_TRUE(f.db->unchangedSince(f.db->changeSerial(), tagTables));

    // Rows a delete without triggers empties count as well (SQLite skips its update hook there).
    const quint64 beforeDelete = f.db->changeSerial();
    f.run([](SqlConnection& c) { c.execute(QStringLiteral("DELETE FROM tags")); });
    EXPECT_FALSE(f.db->unchangedSince(beforeDelete, tagTables));
}

TEST(SqlDatabase, Close_IsIdempotentAndLaterStatementsFailCleanly) {
    DatabaseFixture f;
    const auto& tags = f.db->tags();
    // Asked for before close: still runs.
    auto before = f.db->run(
        [&](SqlConnection& c) { return c.insert(tags, TagsCompanion::insert(QStringLiteral("x"))); });
    auto closing = f.db->close();
    EXPECT_GT(test::await(std::move(before)), 0);
    test::await(std::move(closing));
    test::await(f.db->close());
    EXPECT_TRUE(f.db->isClosed());
    EXPECT_THROW(f.run([](SqlConnection& c) { c.execute(QStringLiteral("SELECT 1")); }), DatabaseClosedError);

    f.reopen();
    EXPECT_EQ(f.count(QStringLiteral("tags")), 1);
}

TEST(SqlDatabase, Open_SetsForeignKeysAndRecursiveTriggersExplicitly) {
    DatabaseFixture f;
    const auto pragmas = f.run([](SqlConnection& c) {
        return std::pair(c.querySingle(QStringLiteral("PRAGMA foreign_keys")).at(0).toInteger(),
                         c.querySingle(QStringLiteral("PRAGMA recursive_triggers")).at(0).toInteger());
    });
    EXPECT_EQ(pragmas.first, 1);
    EXPECT_EQ(pragmas.second, 1);
}

TEST(SqlDatabase, Statements_BindValuesAndNeverSplice) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const QString hostile = QStringLiteral("x'); DROP TABLE tasks; --");
    const auto found = f.run([&](SqlConnection& c) {
        c.insert(tasks, TasksCompanion::insert(hostile));
        return c.select(tasks).where(tasks.title == hostile).get();
    });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].title, hostile);
    // A statement may not smuggle a second one in.
    EXPECT_THROW(f.run([](SqlConnection& c) { c.execute(QStringLiteral("SELECT 1; DROP TABLE tasks")); }),
                 SqlError);
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 1);
}

TEST(SqlDatabase, InvalidDateTimes_AreRefusedNamingTheColumnAndNothingIsWritten) {
    test::ScopedTimeZone zone("America/Havana");
    // The clocks skip midnight on 9 March 2025 in Havana.
    const QDateTime skipped(QDate(2025, 3, 9), QTime(0, 0));
    ASSERT_FALSE(skipped.isValid());
    DatabaseFixture f;
    const TasksTable& t = f.db->tasks();
    auto stored = TasksCompanion::insert(QStringLiteral("Pay rent"));
    stored.id = QStringLiteral("rent");
    f.run([&](SqlConnection& c) { c.insert(t, stored); });

    const struct {
        const char* name;
        std::function<void(SqlConnection&)> run;
        const char* column;
    } cases[] = {
        {"insert",
         [&](SqlConnection& c) {
             auto task = TasksCompanion::insert(QStringLiteral("Call"));
             task.dueDate = skipped;
             c.insert(t, task);
         },
         "tasks.due_date"},
        {"update",
         [&](SqlConnection& c) {
             TasksCompanion change;
             change.scheduledDate = skipped;
             c.update(t, change, t.id == QStringLiteral("rent"));
         },
         "tasks.scheduled_date"},
        {"comparison", [&](SqlConnection& c) { c.select(t).where(t.dueDate < skipped).get(); },
         "tasks.due_date"},
        {"list", [&](SqlConnection& c) { c.select(t).where(t.completedAt.isIn({skipped})).get(); },
         "tasks.completed_at"},
        {"hand-written statement",
         [&](SqlConnection& c) {
             c.query(QStringLiteral("SELECT id FROM tasks WHERE due_date < ?"), {skipped});
         },
         nullptr},
    };
    for (const auto& c : cases) {
        try {
            f.run(c.run);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const InvalidDataError& e) {
            if (c.column) {
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.column)))
                    << c.name << ": " << e.what();
            }
        }
    }
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 1);
    EXPECT_EQ(f.count(QStringLiteral("tasks"), QStringLiteral("scheduled_date IS NULL AND due_date IS NULL")),
              1);
}

TEST(SqlDatabase, ReadOnlyOpen_RefusesWritesAndAMissingFileAndDistrustsTheSchema) {
    QTemporaryDir dir{test::scratchTemplate()};
    const QString path = dir.filePath(QStringLiteral("copy.sqlite"));
    SqlConnection reader;
    EXPECT_EQ(test::sqliteErrorOf([&] { reader.open(path, SqlConnection::OpenMode::readOnly); }) & 0xff,
              SQLITE_CANTOPEN);
    EXPECT_FALSE(QFile::exists(path)) << "a missing file is not created";

    {
        SqlConnection writer;
        writer.open(path);
        writer.execute(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        writer.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    }
    const auto bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    reader.open(path, SqlConnection::OpenMode::readOnly);
    EXPECT_EQ(reader.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM t")).integer(u"n"), 1);
    EXPECT_EQ(reader.querySingle(QStringLiteral("PRAGMA trusted_schema")).at(0).toInteger(), 0);
    EXPECT_EQ(test::sqliteErrorOf([&] { reader.execute(QStringLiteral("INSERT INTO t VALUES (2)")); }) & 0xff,
              SQLITE_READONLY);
    reader.close();
    EXPECT_EQ(bytes(), before);
}

namespace {
// What of the file at `path` is resident in this process through its memory maps, in kB.
qint64 residentKbOfMappedFile(const QString& path) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return -1;
    const QByteArray suffix = ' ' + QFile::encodeName(path);
    qint64 kb = 0;
    bool inFile = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.startsWith("Rss:")) {
            if (inFile) kb += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        } else if (!line.isEmpty() && (std::isdigit(uchar(line[0])) || (line[0] >= 'a' && line[0] <= 'f'))) {
            // A mapping's header, its address range first; its fields start with a capital.
            inFile = line.endsWith(suffix);
        }
    }
    return kb;
}

// A file of 4 MB of rows, written by a connection of its own: one that reads it afresh reads through the
// map, not from the pages its writes left in its cache.
void fillForRelease(const QString& path) {
    SqlConnection writer;
    writer.open(path);
    writer.execute(QStringLiteral("CREATE TABLE big (x BLOB)"));
    writer.transaction([](SqlConnection& t) {
        for (int i = 0; i < 1000; ++i)
            t.execute(QStringLiteral("INSERT INTO big VALUES (randomblob(4000))"));
    });
}

qint64 bytesInBig(SqlConnection& c) {
    return c.querySingle(QStringLiteral("SELECT SUM(LENGTH(x)) AS n FROM big")).integer(u"n");
}
} // namespace

TEST(SqlConnection, ReleaseMemory_UnmapsWhatReadsTouchedAndTheNextReadsStillSeeEverything) {
    QTemporaryDir dir{test::scratchTemplate()};
    const QString path = dir.filePath(QStringLiteral("rest.sqlite"));
    fillForRelease(path);
    SqlConnection c;
    c.open(path);
    EXPECT_EQ(bytesInBig(c), 4000000);
    ASSERT_GT(residentKbOfMappedFile(path), 1000) << "the read went through the map";

    releaseConnectionMemory(c.handle());
    EXPECT_EQ(residentKbOfMappedFile(path), 0);
    EXPECT_EQ(c.querySingle(QStringLiteral("PRAGMA mmap_size")).at(0).toInteger(), 268435456);
    EXPECT_EQ(bytesInBig(c), 4000000);
    EXPECT_GT(residentKbOfMappedFile(path), 1000) << "reads use the map again";
    // Writes after a release land as before, and are read back after the next.
    c.execute(QStringLiteral("DELETE FROM big WHERE rowid <= 500"));
    releaseConnectionMemory(c.handle());
    EXPECT_EQ(bytesInBig(c), 2000000);
}

TEST(SqlDatabase, IdleWorker_HandsBackWhatReadsMadeResident) {
    QTemporaryDir dir{test::scratchTemplate()};
    const QString path = dir.filePath(QStringLiteral("idle.sqlite"));
    fillForRelease(path);
    SqlDatabase db(SqlDatabase::Options{[&] { return dir.path(); }, QStringLiteral("idle.sqlite"), {}});
    const auto [bytes, residentKb] = test::await(db.run([&](SqlConnection& c) {
        const qint64 read = bytesInBig(c);
        return std::pair(read, residentKbOfMappedFile(path));
    }));
    EXPECT_EQ(bytes, 4000000);
    EXPECT_GT(residentKb, 1000);
    const int waitMs = int(std::chrono::milliseconds(idleBeforeMemoryRelease).count()) + 3000;
    EXPECT_TRUE(test::waitUntil([&] { return residentKbOfMappedFile(path) == 0; }, waitMs));
    EXPECT_EQ(test::await(db.run([](SqlConnection& c) { return bytesInBig(c); })), 4000000);
}

TEST(SqlError, PeopleReadASentenceAndTheLogKeepsTheStatement) {
    const struct {
        int code;
        const char* statement;
        const char* shown;
    } cases[] = {
        {SQLITE_FULL, "UPDATE tasks SET title = ?", "Couldn't save: the disk is full."},
        {SQLITE_CONSTRAINT_TRIGGER, "INSERT INTO work_sessions (id) VALUES (?)",
         "Couldn't save: the database refused the change."},
        {SQLITE_READONLY, "DELETE FROM notes", "Couldn't save: the database file can't be written to."},
        {SQLITE_BUSY, "UPDATE settings SET theme = ?",
         "Couldn't save: the database is busy. Try again in a moment."},
        {SQLITE_IOERR_READ, "SELECT * FROM tasks",
         "Couldn't read your data: the database file couldn't be read or written."},
        {SQLITE_CORRUPT, "with x as (select 1) select * from x",
         "Couldn't read your data: the database file is damaged."},
    };
    for (const auto& c : cases) {
        const auto error = std::make_exception_ptr(SqlError(c.code, "disk I/O error", c.statement));
        EXPECT_EQ(exceptionMessage(error), c.shown) << c.statement;
        EXPECT_FALSE(exceptionMessage(error).contains(c.statement)) << c.statement;
        EXPECT_TRUE(exceptionDetails(error).contains(c.statement)) << "the log names the statement";
        EXPECT_TRUE(exceptionDetails(error).contains("disk I/O error")) << "and SQLite's own words";
    }
    const auto full = std::make_exception_ptr(SqlError(SQLITE_FULL, "database or disk is full", "UPDATE x"));
    EXPECT_EQ(failureMessage("Couldn't clock in", full), "Couldn't clock in: the disk is full.");
    const auto closed = std::make_exception_ptr(DatabaseClosedError());
    EXPECT_EQ(failureMessage("Couldn't clock in", closed), "Couldn't clock in: the database is closed.");
    const auto other = std::make_exception_ptr(std::runtime_error("GitHub is down."));
    EXPECT_EQ(failureMessage("Couldn't post", other), "Couldn't post: GitHub is down.");
}
