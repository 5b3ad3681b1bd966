#include "app/core/database/tables/day_plan_dismissals.h"
#include "app/core/database/tables/meeting_attendances.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/sent_nudges.h"
#include "app/core/database/tables/settings.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "tests/support/database_fixture.h"

#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvel;
using test::DatabaseFixture;

namespace {
// Pins the local time zone for one test.
class LocalZone {
public:
    explicit LocalZone(const char* zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};
} // namespace

TEST(Records, DateTimesAreStoredAsWholeSecondsAndReadBackAsUtcInstants) {
    LocalZone zone("America/New_York");
    DatabaseFixture f;
    const auto& entries = f.db->timeEntries();
    const QDateTime withMillis(QDate(2025, 3, 4), QTime(10, 15, 30, 999));
    const QDateTime utc(QDate(2025, 7, 1), QTime(14, 0), QTimeZone::utc());
    const auto rows = f.run([&](SqlConnection& c) {
        auto e = TimeEntriesCompanion::insert(withMillis);
        e.endedAt = utc;
        c.insert(entries, e);
        return std::pair(c.select(entries).getSingle(),
                         c.querySingle(QStringLiteral("SELECT started_at, ended_at FROM time_entries")));
    });
    const TimeEntry& entry = rows.first;
    EXPECT_EQ(entry.startedAt, QDateTime(QDate(2025, 3, 4), QTime(10, 15, 30)));
    EXPECT_EQ(entry.startedAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(rows.second.integer(u"started_at"), withMillis.toMSecsSinceEpoch() / 1000);
    ASSERT_TRUE(entry.endedAt);
    EXPECT_EQ(entry.endedAt->toMSecsSinceEpoch(), utc.toMSecsSinceEpoch());
    EXPECT_EQ(entry.endedAt->timeSpec(), Qt::UTC);
    EXPECT_EQ(entry.endedAt->toLocalTime().time(), QTime(10, 0)); // 14:00 UTC is 10:00 in New York in July

    // Query parameters follow the same rule.
    const auto found = f.run([&](SqlConnection& c) {
        return c.select(entries).where(entries.startedAt == withMillis.addMSecs(-500)).get().size();
    });
    EXPECT_EQ(found, 1u);
}

TEST(Records, AnyNonZeroStoredBooleanReadsTrue) {
    DatabaseFixture f;
    const auto& projects = f.db->projects();
    const auto project = f.run([&](SqlConnection& c) {
        c.insert(projects, ProjectsCompanion::insert(QStringLiteral("P")));
        // Only a file written by something else can hold 2 here.
        c.execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        c.execute(QStringLiteral("UPDATE projects SET is_default = 2"));
        c.execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
        return c.select(projects).getSingle();
    });
    EXPECT_TRUE(project.isDefault);
}

TEST(Records, CompanionsAreRefusedBeforeAnySqlWithEveryFailingFieldNamed) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    struct Case {
        const char* name;
        std::function<void(SqlConnection&)> write;
        QString startsWith;
        QString endsWith;
    };
    const Case cases[] = {
        {"required title absent", [&](SqlConnection& c) { c.insert(tasks, TasksCompanion{}); },
         QStringLiteral("Sorry, TasksCompanion(id: Value.absent(), projectId: Value.absent(), "),
         QStringLiteral(", rowid: Value.absent()) cannot be used for that because: \n"
                        "• title: This value was required, but isn't present")},
        {"no value for a NOT NULL column",
         [&](SqlConnection& c) {
             auto t = TasksCompanion::insert(QStringLiteral("T"));
             t.status = std::nullopt;
             c.insert(tasks, t);
         },
         QStringLiteral("Sorry, TasksCompanion("),
         QStringLiteral("because: \n• status: This column is not nullable and doesn't have a default value. "
                        "Null fields thus can't be inserted.")},
        {"sent_at has no client default",
         [&](SqlConnection& c) {
             SentNudgesCompanion n;
             n.kind = QStringLiteral("clockIn");
             n.subject = QStringLiteral("day");
             n.day = QDateTime::currentDateTime();
             c.insert(f.db->sentNudges(), n);
         },
         QStringLiteral("Sorry, SentNudgesCompanion(kind: Value(clockIn), subject: Value(day), day: Value("),
         QStringLiteral("because: \n• sentAt: This value was required, but isn't present")},
        {"update with no value for a NOT NULL column",
         [&](SqlConnection& c) {
             TasksCompanion t;
             t.title = std::nullopt;
             c.update(tasks, t, tasks.id == QStringLiteral("x"));
         },
         QStringLiteral("Sorry, TasksCompanion("),
         QStringLiteral("• title: This column is not nullable and doesn't "
                        "have a default value. Null fields thus can't be "
                        "inserted.")},
    };
    for (const auto& k : cases) {
        try {
            f.run(k.write);
            ADD_FAILURE() << k.name << ": written";
        } catch (const InvalidDataError& e) {
            EXPECT_TRUE(e.message().startsWith(k.startsWith)) << k.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(k.endsWith)) << k.name << ": " << e.message().toStdString();
        }
    }
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 0);
    EXPECT_EQ(f.count(QStringLiteral("sent_nudges")), 0);
}

TEST(Records, InsertFillsClientDefaultsOfAbsentColumnsOnlyAndUpdatesWriteOnlyPresentOnes) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const QDateTime longAgo(QDate(2020, 1, 1), QTime(9, 0));
    const auto rows = f.run([&](SqlConnection& c) {
        auto given = TasksCompanion::insert(QStringLiteral("given"));
        given.id = QStringLiteral("my-own-id");
        given.createdAt = longAgo;
        given.projectId = std::nullopt;
        c.insert(tasks, given);
        c.insert(tasks, TasksCompanion::insert(QStringLiteral("a")));
        c.insert(tasks, TasksCompanion::insert(QStringLiteral("b")));

        TasksCompanion change;
        change.description = QStringLiteral("now described");
        c.update(tasks, change, tasks.id == QStringLiteral("my-own-id"));
        return c.select(tasks).orderBy({tasks.title.asc()}).get();
    });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0].id, rows[1].id); // a and b, inserted within the same second
    const Task& given = rows[2];
    EXPECT_EQ(given.id, QStringLiteral("my-own-id"));
    EXPECT_EQ(given.createdAt, longAgo);
    EXPECT_EQ(given.description, QStringLiteral("now described"));
    EXPECT_EQ(given.title, QStringLiteral("given")); // absent in the update: untouched
    EXPECT_GT(given.updatedAt, longAgo);             // updated_at is the insert's, an update left it alone
    EXPECT_EQ(rows[0].createdAt, rows[0].updatedAt);

    // Present with no value writes NULL; absent leaves the column alone.
    const auto after = f.run([&](SqlConnection& c) {
        c.insert(f.db->projects(), [] {
            auto p = ProjectsCompanion::insert(QStringLiteral("P"));
            p.id = QStringLiteral("p");
            return p;
        }());
        TasksCompanion attach;
        attach.projectId = QStringLiteral("p");
        c.update(tasks, attach, tasks.id == QStringLiteral("my-own-id"));
        TasksCompanion detach;
        detach.id = QStringLiteral("my-own-id");
        detach.projectId = std::nullopt;
        const int changed = c.updateByPrimaryKey(tasks, detach);
        return std::pair(changed, c.select(tasks).where(tasks.id == QStringLiteral("my-own-id")).getSingle());
    });
    EXPECT_EQ(after.first, 1);
    EXPECT_EQ(after.second.projectId, std::nullopt);
    EXPECT_EQ(after.second.description, QStringLiteral("now described"));
}

TEST(Records, RowsCompareHashPrintAndSerialiseByTheirFields) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const auto pair = f.run([&](SqlConnection& c) {
        auto t = TasksCompanion::insert(QStringLiteral("Write the plan"));
        t.id = QStringLiteral("t1");
        t.status = TaskStatus::inProgress;
        t.estimatedDuration = 90;
        c.insert(tasks, t);
        return std::pair(c.select(tasks).getSingle(), c.select(tasks).getSingle());
    });
    const Task& a = pair.first;
    EXPECT_EQ(a, pair.second);
    EXPECT_EQ(qHash(a), qHash(pair.second));
    Task changed = a;
    changed.title = QStringLiteral("Write the plan again");
    EXPECT_NE(changed, a);

    EXPECT_TRUE(a.toString().startsWith(
        QStringLiteral("Task(id: t1, projectId: null, parentTaskId: null, "
                       "title: Write the plan, noteId: null, description: null, "
                       "status: TaskStatus.inProgress, priority: TaskPriority.medium, ")))
        << a.toString().toStdString();
    const QJsonObject json = a.toJson();
    EXPECT_EQ(json.value(u"id").toString(), QStringLiteral("t1"));
    EXPECT_EQ(json.value(u"estimatedDuration").toInteger(), 90);
    EXPECT_TRUE(json.value(u"dueDate").isNull());
    EXPECT_EQ(json.value(u"createdAt").toInteger(), a.createdAt.toMSecsSinceEpoch());

    auto companion = TasksCompanion::insert(QStringLiteral("T"));
    companion.status = TaskStatus::done;
    companion.projectId = std::nullopt;
    EXPECT_TRUE(companion.toString().startsWith(QStringLiteral(
        "TasksCompanion(id: Value.absent(), projectId: Value(null), parentTaskId: Value.absent(), "
        "title: Value(T), noteId: Value.absent(), description: Value.absent(), "
        "status: Value(TaskStatus.done), ")));
    EXPECT_TRUE(companion.toString().endsWith(QStringLiteral(", rowid: Value.absent())")));
    const auto columns = companion.toColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].first, QStringLiteral("project_id"));
    EXPECT_TRUE(columns[0].second.isNull());
    EXPECT_EQ(columns[2], (std::pair(QStringLiteral("status"), SqlValue(QStringLiteral("done")))));
}

TEST(Records, AJoinReadsEachTableUnderItsOwnName) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const auto& projects = f.db->projects();
    struct TaskWithProject {
        Task task;
        std::optional<Project> project;
    };
    const auto rows = f.run([&](SqlConnection& c) {
        auto p = ProjectsCompanion::insert(QStringLiteral("Launch"));
        p.id = QStringLiteral("p");
        c.insert(projects, p);
        c.insert(tasks, [] {
            auto t = TasksCompanion::insert(QStringLiteral("with project"));
            t.projectId = QStringLiteral("p");
            return t;
        }());
        c.insert(tasks, TasksCompanion::insert(QStringLiteral("without")));
        const SqlRows raw = c.select(tasks).leftJoin(projects, projects.id == tasks.projectId).rows();
        EXPECT_EQ(raw.at(0).text(u"tasks.title").isEmpty(), false);
        return c.select(tasks)
            .leftJoin(projects, projects.id == tasks.projectId)
            .orderBy({tasks.title.asc()})
            .map([&](const SqlRow& r) {
                return TaskWithProject{tasks.mapJoined(r), projects.mapJoinedOrNull(r)};
            });
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].task.title, QStringLiteral("with project"));
    ASSERT_TRUE(rows[0].project);
    EXPECT_EQ(rows[0].project->name, QStringLiteral("Launch"));
    EXPECT_EQ(rows[1].task.title, QStringLiteral("without"));
    EXPECT_FALSE(rows[1].project);
}

TEST(Records, RowsHandedOutOneByOneKeepNothingOfTheRowBeforeAndRunNoOtherStatementMeanwhile) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    f.run([&](SqlConnection& c) {
        auto a = TasksCompanion::insert(QStringLiteral("a"));
        a.description = QStringLiteral("only on a");
        a.sortOrder = 1;
        c.insert(tasks, a);
        auto b = TasksCompanion::insert(QStringLiteral("b"));
        b.sortOrder = 2;
        c.insert(tasks, b);
    });
    const Select byOrder = Select(tasks).orderBy({tasks.sortOrder.asc()});
    // The storage of one row is reused for the next: a NULL after a text reads as NULL.
    const auto read = f.run([&](SqlConnection& c) {
        std::vector<Task> out;
        c.eachRow(byOrder, [&](const SqlRow& r) { out.push_back(tasks.map(r)); });
        return out;
    });
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].description, QStringLiteral("only on a"));
    EXPECT_EQ(read[1].title, QStringLiteral("b"));
    EXPECT_FALSE(read[1].description);

    // A statement started from the callback would restart or finalize the one being read: it is refused,
    // and so is a failing callback's read left ready for the next run.
    const auto afterwards = f.run([&](SqlConnection& c) {
        EXPECT_THROW(c.eachRow(byOrder, [&](const SqlRow&) { c.select(tasks).get(); }), SqlError);
        EXPECT_THROW(c.eachRow(byOrder, [&](const SqlRow&) { throw RowReadError(QStringLiteral("no")); }),
                     RowReadError);
        return c.select(tasks).orderBy({tasks.sortOrder.asc()}).get();
    });
    ASSERT_EQ(afterwards.size(), 2u);
    EXPECT_EQ(afterwards[0].title, QStringLiteral("a"));
}

TEST(Records, RowsAreReadByColumnNameWhateverThePhysicalOrder) {
    // An upgraded file can hold the columns of a table in another order than a new one.
    DatabaseFixture f;
    const auto& meetings = f.db->meetings();
    const QStringList definitions = [&] {
        QStringList out;
        for (const auto& c : meetings.schema().columns)
            out.prepend(c.definition());
        return out;
    }();
    f.run([&](SqlConnection& c) {
        c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        c.execute(QStringLiteral("DROP TABLE meetings"));
        c.execute(
            QStringLiteral("CREATE TABLE meetings (%1, PRIMARY KEY (\"id\"))").arg(definitions.join(u", ")));
        c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    });
    const QDateTime start(QDate(2025, 5, 6), QTime(9, 30));
    const auto meeting = f.run([&](SqlConnection& c) {
        auto m = MeetingsCompanion::insert(QStringLiteral("Standup"), start, start.addSecs(900));
        m.responseStatus = CalendarResponseStatus::tentative;
        return c.insertReturning(meetings, m);
    });
    EXPECT_EQ(meeting.title, QStringLiteral("Standup"));
    EXPECT_EQ(meeting.startTime, start);
    EXPECT_EQ(meeting.endTime, start.addSecs(900));
    EXPECT_EQ(meeting.responseStatus, CalendarResponseStatus::tentative);
    EXPECT_EQ(meeting.eventType, MeetingEventType::standard);
}

TEST(Records, UpsertUpdatesOnlyThePresentColumnsOfAnExistingRow) {
    DatabaseFixture f;
    const auto& settings = f.db->settings();
    const QDateTime first(QDate(2025, 1, 2), QTime(8, 0));
    const auto row = f.run([&](SqlConnection& c) {
        SettingsCompanion a;
        a.aiProjectRoutingEnabled = true;
        a.createdAt = first;
        a.updatedAt = first;
        c.upsert(settings, a);
        SettingsCompanion b;
        b.id = QStringLiteral("app");
        b.themeMode = QStringLiteral("dark");
        b.updatedAt = first.addDays(1);
        c.upsert(settings, b);
        return c.select(settings).getSingle();
    });
    EXPECT_EQ(row.id, QStringLiteral("app"));
    EXPECT_TRUE(row.aiProjectRoutingEnabled);
    EXPECT_EQ(row.themeMode, QStringLiteral("dark"));
    EXPECT_EQ(row.createdAt, first);
    EXPECT_EQ(row.updatedAt, first.addDays(1));
}

TEST(Records, SelectsFilterOrderAndLimitThroughBoundValues) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const QDateTime day(QDate(2025, 6, 2), QTime(0, 0));
    f.run([&](SqlConnection& c) {
        const struct {
            const char* id;
            std::optional<int> followUpDays;
            TaskStatus status;
        } rows[] = {{"a", 3, TaskStatus::waiting},
                    {"b", std::nullopt, TaskStatus::waiting},
                    {"c", 1, TaskStatus::waiting},
                    {"d", 2, TaskStatus::done}};
        for (const auto& r : rows) {
            auto t = TasksCompanion::insert(QString::fromLatin1(r.id));
            t.id = QString::fromLatin1(r.id);
            t.status = r.status;
            if (r.followUpDays) t.followUpDate = day.addDays(*r.followUpDays);
            c.insert(tasks, t);
        }
    });
    auto ids = [&](std::function<std::vector<Task>(SqlConnection&)> q) {
        QStringList out;
        for (const auto& t : f.run(q))
            out << t.id;
        return out.join(u',');
    };
    EXPECT_EQ(ids([&](SqlConnection& c) {
                  return c.select(tasks)
                      .where(tasks.status == TaskStatus::waiting)
                      .orderBy({tasks.followUpDate.asc().nullsLast(), tasks.id.asc()})
                      .get();
              }),
              QStringLiteral("c,a,b"));
    EXPECT_EQ(ids([&](SqlConnection& c) {
                  return c.select(tasks)
                      .where(tasks.id.isIn({QStringLiteral("d"), QStringLiteral("b")}))
                      .orderBy({tasks.id.desc()})
                      .get();
              }),
              QStringLiteral("d,b"));
    EXPECT_EQ(
        ids([&](SqlConnection& c) { return c.select(tasks).where(tasks.id.isIn(QStringList{})).get(); }),
        QString());
    EXPECT_EQ(ids([&](SqlConnection& c) {
                  return c.select(tasks)
                      .where(!(tasks.status == TaskStatus::done) &&
                             (tasks.followUpDate >= day.addDays(2) || tasks.followUpDate.isNull()))
                      .orderBy({tasks.id.asc()})
                      .limit(1, 1)
                      .get();
              }),
              QStringLiteral("b"));
    EXPECT_EQ(
        ids([&](SqlConnection& c) {
            return c.select(tasks).where(lower(tasks.title).like(QStringLiteral("%A%").toLower())).get();
        }),
        QStringLiteral("a"));

    EXPECT_THROW(f.run([&](SqlConnection& c) { return c.select(tasks).getSingleOrNull(); }), RowCountError);
    EXPECT_THROW(f.run([&](SqlConnection& c) {
        return c.select(tasks).where(tasks.id == QStringLiteral("z")).getSingle();
    }),
                 RowCountError);
    EXPECT_EQ(f.run([&](SqlConnection& c) {
        return c.select(tasks).where(tasks.id == QStringLiteral("z")).getSingleOrNull();
    }),
              std::nullopt);

    const auto distinctStatuses = f.run([&](SqlConnection& c) {
        return c.query(Select(tasks).distinct().columns({tasks.status}).orderBy({tasks.status.asc()})).size();
    });
    EXPECT_EQ(distinctStatuses, 2u);
    const auto counted = f.run([&](SqlConnection& c) {
        return c
            .querySingle(Select(tasks)
                             .columns({countAll().as(QStringLiteral("n"))})
                             .where(tasks.status == TaskStatus::waiting)
                             .sql(),
                         Select(tasks)
                             .columns({countAll().as(QStringLiteral("n"))})
                             .where(tasks.status == TaskStatus::waiting)
                             .args())
            .integer(u"n");
    });
    EXPECT_EQ(counted, 3);
}

TEST(Records, AReadByKeyRunsTheSelectByKeyWithAStatementOfItsOwnPerTable) {
    DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const auto& projects = f.db->projects();
    const auto& attendances = f.db->meetingAttendances();
    const QString id = QStringLiteral("shared-id");
    f.run([&](SqlConnection& c) {
        auto project = ProjectsCompanion::insert(QStringLiteral("Garden"));
        project.id = id;
        c.insert(projects, project);
        auto task = TasksCompanion::insert(QStringLiteral("Water the beans"));
        task.id = id;
        c.insert(tasks, task);
    });

    // The same text as the select it stands for, so the two share one prepared statement.
    EXPECT_EQ(tasks.keySelect().sql(), Select(tasks).where(tasks.id == id).sql());
    const QDateTime start(QDate(2025, 6, 2), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(attendances.keySelect().sql(), Select(attendances)
                                                 .where(attendances.meetingId == id)
                                                 .where(attendances.occurrenceStart == start)
                                                 .sql());
    EXPECT_NE(tasks.keySelect().key(), projects.keySelect().key());

    // Two tables' reads of one key, in turns, each from its own statement.
    const auto read = f.run([&](SqlConnection& c) {
        QStringList out;
        for (int i = 0; i < 2; ++i) {
            out << c.selectByKey(tasks, id).value().title;
            out << c.selectByKey(projects, id).value().name;
        }
        EXPECT_EQ(c.selectByKey(tasks, QStringLiteral("missing")), std::nullopt);
        EXPECT_EQ(c.selectByKey(tasks, id), c.select(tasks).where(tasks.id == id).getSingleOrNull());
        // Found by its key, the statement being read is still refused to a read started from its rows.
        int rowsRead = 0;
        c.eachRow(tasks.keySelect(), {id}, [&](const SqlRow&) {
            ++rowsRead;
            EXPECT_THROW(c.selectByKey(tasks, id), SqlError);
        });
        EXPECT_EQ(rowsRead, 1);
        return out.join(u',');
    });
    EXPECT_EQ(read, QStringLiteral("Water the beans,Garden,Water the beans,Garden"));

    // Texts built once are told apart by their keys, whatever their order of first use.
    const auto values = f.run([](SqlConnection& c) {
        const SqlText one(QStringLiteral("SELECT ? + 1 AS v")), two(QStringLiteral("SELECT ? + 2 AS v"));
        QList<qint64> out;
        for (const SqlText* text : {&one, &two, &two, &one})
            c.eachRow(*text, {10}, [&](const SqlRow& r) { out << r.integer(u"v"); });
        EXPECT_THROW(c.eachRow(one, {}, [](const SqlRow&) {}), SqlError) << "a value missing";
        return out;
    });
    EXPECT_EQ(values, (QList<qint64>{11, 12, 12, 11}));
}

TEST(Records, StatementsFoundByKeyAreMadeAgainAfterTheSchemaChangesTheCacheFillsOrTheFileReopens) {
    test::DatabaseFixture f;
    const auto& tasks = f.db->tasks();
    const QString id = f.run([&](SqlConnection& c) {
        return c.insertReturning(tasks, TasksCompanion::insert(QStringLiteral("Kept"))).id;
    });
    const auto title = [&](SqlConnection& c) { return c.selectByKey(tasks, id).value().title; };
    f.run([&](SqlConnection& c) {
        EXPECT_EQ(title(c), QStringLiteral("Kept"));
        // A statement that changes the schema lets go of every prepared one.
        c.execute(QStringLiteral("CREATE INDEX scratch_title ON tasks (title)"));
        EXPECT_EQ(title(c), QStringLiteral("Kept"));
        c.execute(QStringLiteral("DROP INDEX scratch_title"));
        // So does a full cache.
        for (int i = 0; i < 300; ++i)
            c.querySingle(QStringLiteral("SELECT %1 AS v").arg(i));
        EXPECT_EQ(title(c), QStringLiteral("Kept"));
    });

    // A connection closed and opened on another file prepares it there.
    QTemporaryDir other(test::scratchTemplate());
    const QStringList files{QStringLiteral("first"), QStringLiteral("second")};
    SqlConnection c;
    for (const QString& name : files) {
        c.open(other.filePath(name));
        c.executeScript(
            QStringLiteral("CREATE TABLE t (k INTEGER, v TEXT); INSERT INTO t VALUES (1, '%1');").arg(name));
    }
    const SqlText read(QStringLiteral("SELECT v FROM t WHERE k = ?"));
    QStringList heard;
    for (const QString& name : files) {
        c.open(other.filePath(name));
        c.eachRow(read, {1}, [&](const SqlRow& r) { heard << r.text(u"v"); });
    }
    c.close();
    EXPECT_EQ(heard, files);
    // Its statements went with the file: a read after the close fails instead of reaching one.
    EXPECT_THROW(c.eachRow(read, {1}, [](const SqlRow&) {}), DatabaseClosedError);
}

TEST(Records, ABatchWritesAllOrNothing) {
    DatabaseFixture f;
    const auto& dismissals = f.db->dayPlanDismissals();
    const QDateTime day(QDate(2025, 6, 2), QTime(0, 0));
    f.run([](SqlConnection& c) {
        c.execute(QStringLiteral("INSERT INTO tasks (id, title, created_at, updated_at) VALUES ('a', 'A', 0, "
                                 "0), ('b', 'B', 0, 0)"));
    });
    auto dismissal = [&](const char* task) {
        return DayPlanDismissalsCompanion::insert(QString::fromLatin1(task), day);
    };
    EXPECT_EQ(
        test::sqliteErrorOf([&] {
            f.run([&](SqlConnection& c) { c.insertAll(dismissals, {dismissal("a"), dismissal("gone")}); });
        }),
        SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_EQ(f.count(QStringLiteral("day_plan_dismissals")), 0);
    f.run([&](SqlConnection& c) {
        c.insertAll(dismissals, {dismissal("a"), dismissal("b")}, InsertMode::insertOrIgnore);
        c.insertAll(dismissals, {dismissal("a")}, InsertMode::insertOrIgnore); // already dismissed: unchanged
    });
    EXPECT_EQ(f.count(QStringLiteral("day_plan_dismissals")), 2);
}

TEST(Records, RowDateTimesAreEqualOnlyAtOneInstantInOneKindOfZone) {
    Task local;
    local.id = QStringLiteral("t1");
    local.title = QStringLiteral("Plan");
    local.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    local.updatedAt = local.createdAt;
    local.dueDate = local.createdAt;

    Task same = local;
    EXPECT_EQ(same, local);
    same.createdAt = local.createdAt.addSecs(1);
    EXPECT_NE(same, local) << "another instant";

    Task utc = local;
    utc.createdAt = local.createdAt.toUTC();
    EXPECT_NE(utc, local) << "the same instant in UTC";
    utc = local;
    utc.dueDate = local.dueDate->toUTC();
    EXPECT_NE(utc, local) << "an optional date-time likewise";
    utc.dueDate = std::nullopt;
    EXPECT_NE(utc, local);
}
