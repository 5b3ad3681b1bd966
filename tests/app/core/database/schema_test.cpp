#include "app/core/database/schema.h"
#include "app/core/database/tables/articles.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/tasks.h"
#include "tests/app/core/database/schema_fixtures.h"
#include "tests/support/database_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

using namespace orvel;
using test::DatabaseFixture;

namespace {
QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList names(SqlConnection& c, const QString& where) {
    QStringList out;
    for (const auto& r :
         c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE %1 ORDER BY rowid").arg(where)))
        out << r.text(u"name");
    return out;
}

// FTS5's own check of an external-content index against its content table.
void expectIndexIntact(SqlConnection& c, const QString& fts, const char* when) {
    EXPECT_NO_THROW(
        c.execute(QStringLiteral("INSERT INTO %1(%1, rank) VALUES ('integrity-check', 1)").arg(fts)))
        << when;
}

std::vector<qint64> match(SqlConnection& c, const QString& fts, const QString& query) {
    std::vector<qint64> out;
    for (const auto& r : c.query(QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?").arg(fts), {query}))
        out.push_back(r.integer(u"rowid"));
    return out;
}
} // namespace

TEST(Schema, ANewFileGetsEveryObjectInOrderAndVersion53) {
    DatabaseFixture f;
    EXPECT_EQ(f.run([](SqlConnection& c) {
        return c.querySingle(QStringLiteral("PRAGMA foreign_keys")).at(0).toInteger();
    }),
              1);
    f.db.reset();

    SqlConnection c;
    c.open(f.filePath());
    EXPECT_EQ(c.userVersion(), 53);
    QStringList expected;
    for (const auto* t : schemaTables())
        expected << t->name;
    expected << QStringLiteral("meetings_recurring_meeting_id")
             << QStringLiteral("meeting_recordings_meeting_id") << QStringLiteral("notes_fts")
             << QStringLiteral("tasks_fts") << QStringLiteral("articles_fts");
    // The indexes the queries need come last, outside the versioned schema.
    for (const auto& index : queryIndexes())
        expected << index.name;
    EXPECT_EQ(
        names(c, QStringLiteral(
                     "type IN ('table', 'index') AND name NOT LIKE 'sqlite_%' AND name NOT LIKE '%_fts_%'")),
        expected);
    EXPECT_EQ(names(c, QStringLiteral("type = 'trigger'")),
              (QStringList{"notes_ai", "notes_au", "notes_ad", "tasks_ai", "tasks_au", "tasks_ad",
                           "articles_ai", "articles_au", "articles_ad"}));
    const QString notesAu =
        c.querySingle(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'notes_au'"))
            .text(u"sql")
            .simplified();
    EXPECT_EQ(
        notesAu,
        QStringLiteral(
            "CREATE TRIGGER notes_au AFTER UPDATE ON notes BEGIN INSERT INTO notes_fts(notes_fts, rowid, "
            "title, content_plain) VALUES ('delete', old.rowid, old.title, old.content_plain); "
            "INSERT INTO notes_fts(rowid, title, content_plain) VALUES (new.rowid, new.title, "
            "new.content_plain); END"));
    EXPECT_EQ(c.querySingle(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'articles_fts'"))
                  .text(u"sql"),
              QStringLiteral("CREATE VIRTUAL TABLE articles_fts USING fts5(title, site_name, domain, note, "
                             "content='articles', "
                             "content_rowid='rowid')"));
}

TEST(Schema, FullTextIndexesFollowInsertsUpdatesAndDeletes) {
    DatabaseFixture f;
    const auto& notes = f.db->notes();
    const auto& tasks = f.db->tasks();
    const auto& articles = f.db->articles();
    f.run([&](SqlConnection& c) {
        const qint64 note = c.insert(notes, NotesCompanion::insert(QStringLiteral("Alpha")));
        EXPECT_EQ(match(c, "notes_fts", "alpha"), std::vector<qint64>{note});
        expectIndexIntact(c, "notes_fts", "after insert");

        NotesCompanion rename;
        rename.title = QStringLiteral("Beta");
        c.update(notes, rename, notes.title == QStringLiteral("Alpha"));
        EXPECT_TRUE(match(c, "notes_fts", "alpha").empty());
        EXPECT_EQ(match(c, "notes_fts", "beta"), std::vector<qint64>{note});
        expectIndexIntact(c, "notes_fts", "after update");

        c.deleteWhere(notes, notes.title == QStringLiteral("Beta"));
        EXPECT_TRUE(match(c, "notes_fts", "beta").empty());
        expectIndexIntact(c, "notes_fts", "after delete");

        // Moving a task runs its update trigger too; what search finds stays the same.
        auto t = TasksCompanion::insert(QStringLiteral("Renew the passport"));
        t.description = QStringLiteral("before the trip");
        const qint64 task = c.insert(tasks, t);
        TasksCompanion move;
        move.sortOrder = 5;
        c.update(tasks, move, tasks.title == QStringLiteral("Renew the passport"));
        EXPECT_EQ(match(c, "tasks_fts", "passport"), std::vector<qint64>{task});
        EXPECT_EQ(match(c, "tasks_fts", "trip"), std::vector<qint64>{task});
        expectIndexIntact(c, "tasks_fts", "after a sort-order change");

        // Putting an article back with insert-or-replace deletes the old row first; the delete trigger
        // has to run for the index to stay true (recursive triggers are on).
        const Article saved = c.insertReturning(
            articles, ArticlesCompanion::insert(QStringLiteral("https://x/a"), QStringLiteral("https://x/a"),
                                                QStringLiteral("Old title"), QStringLiteral("x")));
        Article restored = saved;
        restored.title = QStringLiteral("New title");
        c.insertRow(articles, restored, InsertMode::insertOrReplace);
        EXPECT_TRUE(match(c, "articles_fts", "old").empty());
        EXPECT_EQ(match(c, "articles_fts", "new").size(), 1u);
        expectIndexIntact(c, "articles_fts", "after insert-or-replace");
    });
}

TEST(Schema, ACurrentFileIsOpenedWithoutAnyChange) {
    DatabaseFixture f;
    f.run([&](SqlConnection& c) { c.insert(f.db->tasks(), TasksCompanion::insert(QStringLiteral("T"))); });
    f.db.reset();
    {
        // A missing trigger shows whether the open ran any DDL.
        SqlConnection c;
        c.open(f.filePath());
        c.execute(QStringLiteral("DROP TRIGGER tasks_au"));
    }
    const QByteArray before = fileHash(f.filePath());
    f.reopen();
    EXPECT_EQ(f.count(QStringLiteral("tasks")), 1);
    EXPECT_EQ(f.count(QStringLiteral("sqlite_master"), QStringLiteral("name = 'tasks_au'")), 0);
    f.db.reset();
    EXPECT_EQ(fileHash(f.filePath()), before);
}

TEST(Schema, AFileOfThisVersionWithoutTheQueryIndexesGetsThemAndKeepsItsVersion) {
    DatabaseFixture f;
    f.run([&](SqlConnection& c) { c.insert(f.db->tasks(), TasksCompanion::insert(QStringLiteral("T"))); });
    f.db.reset();
    {
        // As an app without them left the file.
        SqlConnection c;
        c.open(f.filePath());
        for (const auto& index : queryIndexes())
            c.execute(QStringLiteral("DROP INDEX %1").arg(index.name));
    }
    f.reopen();
    const QString named = QStringLiteral("type = 'index' AND name IN ('time_entries_task_id', "
                                         "'time_entries_started_at', 'tasks_parent_task_id', "
                                         "'tasks_project_id', 'tasks_scheduled_date', "
                                         "'tasks_open_sort_order', 'tasks_done_completed_at', "
                                         "'time_entries_running')");
    EXPECT_EQ(f.count(QStringLiteral("sqlite_master"), named), 8);
    EXPECT_EQ(f.run([](SqlConnection& c) { return c.userVersion(); }), 53);
    // The week's entries and a task's subtasks are found through them, not by a scan.
    const auto plan = [&](const QString& sql) {
        return f.run([&](SqlConnection& c) {
            QStringList steps;
            for (const auto& r : c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
                steps << r.text(u"detail");
            return steps.join(QStringLiteral("; "));
        });
    };
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM time_entries WHERE started_at >= 0 AND started_at < 10"))
                    .contains(u"time_entries_started_at"));
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM time_entries WHERE task_id = 'x'"))
                    .contains(u"time_entries_task_id"));
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM tasks WHERE parent_task_id = 'x'"))
                    .contains(u"tasks_parent_task_id"));
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM tasks WHERE scheduled_date >= 0 AND scheduled_date < 10"))
                    .contains(u"tasks_scheduled_date"));
    // Today's halves and its running timer read the partial ones.
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM tasks WHERE NOT (status = 'done') AND (due_date < 5 OR "
                                    "scheduled_date IS NULL)"))
                    .contains(u"tasks_open_sort_order"));
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM tasks WHERE status = 'done' AND completed_at >= 0 AND "
                                    "completed_at < 10"))
                    .contains(u"tasks_done_completed_at"));
    EXPECT_TRUE(plan(QStringLiteral("SELECT task_id FROM time_entries WHERE task_id IS NOT NULL AND "
                                    "ended_at IS NULL"))
                    .contains(u"time_entries_running"));
}

TEST(Schema, AFileFromANewerVersionIsRefusedAndLeftByteForByte) {
    QTemporaryDir dir{test::scratchTemplate()};
    const QString path = dir.filePath(QStringLiteral("orvel.sqlite"));
    test::writeFixture(path, 52);
    {
        SqlConnection c;
        c.open(path);
        c.setUserVersion(60);
    }
    const QByteArray before = fileHash(path);
    {
        AppDatabase db([&] { return dir.path(); });
        try {
            test::await(db.run([](SqlConnection& c) { return c.userVersion(); }));
            ADD_FAILURE() << "opened a file of version 60";
        } catch (const SchemaTooNewError& e) {
            EXPECT_EQ(e.fileVersion(), 60);
            EXPECT_TRUE(e.message().contains(QStringLiteral("newer version of Orvel")))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(fileHash(path), before);
}
