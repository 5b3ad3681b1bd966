#include "app/core/database/schema.h"
#include "app/core/database/tables/tasks.h"
#include "tests/support/database_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>

using namespace orvel;

namespace {
constexpr int tasksPerBatch = 5;
const char* const crashDirVariable = "ORVEL_CRASH_TEST_DIR";
} // namespace

// The writer the crash test starts in a process of its own: it commits batches through the layer and
// reports each one only once its transaction has been acknowledged. Disabled, so it runs only there.
TEST(CrashRecovery, DISABLED_WritesBatchesUntilKilled) {
    const QString dir = qEnvironmentVariable(crashDirVariable);
    if (dir.isEmpty()) GTEST_SKIP() << "started by CrashRecovery.AKilledWriterLosesNoAcknowledgedBatch";
    AppDatabase db([dir] { return dir; });
    const TasksTable& tasks = db.tasks();
    for (int batch = 1; batch < 1000000; ++batch) {
        test::await(db.transaction([&](SqlConnection& c) {
            for (int i = 0; i < tasksPerBatch; ++i)
                c.insert(tasks, TasksCompanion::insert(QStringLiteral("batch%1 item%2").arg(batch).arg(i)));
        }));
        std::printf("acknowledged %d\n", batch);
        std::fflush(stdout);
    }
}

TEST(CrashRecovery, AKilledWriterLosesNoAcknowledgedBatch) {
    QTemporaryDir dir{test::scratchTemplate()};
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(crashDirVariable), dir.path());
    // The writer is this suite's own binary: it must run its one test, whatever shard this is.
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_SHUFFLE"})
        env.remove(QString::fromLatin1(name));
    writer.setProcessEnvironment(env);
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=CrashRecovery.DISABLED_WritesBatchesUntilKilled"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(writer.waitForStarted());

    QByteArray output;
    const QRegularExpression ack(QStringLiteral("acknowledged (\\d+)"));
    auto lastAcknowledged = [&] {
        int last = 0;
        for (auto it = ack.globalMatch(QString::fromUtf8(output)); it.hasNext();)
            last = it.next().captured(1).toInt();
        return last;
    };
    // Killed in the middle of writing, well after the first commits.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            output += writer.readAllStandardOutput();
            return lastAcknowledged() >= 40 || writer.state() == QProcess::NotRunning;
        },
        120000));
    writer.kill();
    writer.waitForFinished();
    output += writer.readAllStandardOutput();
    const int acknowledged = lastAcknowledged();
    ASSERT_GE(acknowledged, 40) << output.toStdString();

    AppDatabase reopened([path = dir.path()] { return path; });
    test::await(reopened.run([&](SqlConnection& c) {
        EXPECT_EQ(c.querySingle(QStringLiteral("PRAGMA journal_mode")).at(0).toText(), QStringLiteral("wal"));
        EXPECT_EQ(c.querySingle(QStringLiteral("PRAGMA integrity_check")).at(0).toText(),
                  QStringLiteral("ok"));
        for (const FullTextTable& fts : fullTextTables())
            EXPECT_NO_THROW(c.execute(
                QStringLiteral("INSERT INTO %1(%1, rank) VALUES ('integrity-check', 1)").arg(fts.name)))
                << fts.name.toStdString();
        // Every acknowledged batch whole, and a batch cut off by the kill not at all.
        const SqlRows batches = c.query(QStringLiteral(
            "SELECT CAST(substr(title, 6, instr(title, ' ') - 6) AS INTEGER) AS batch, count(*) AS n "
            "FROM tasks GROUP BY batch ORDER BY batch"));
        ASSERT_GE(batches.size(), size_t(acknowledged));
        for (size_t i = 0; i < batches.size(); ++i) {
            EXPECT_EQ(batches[i].integer(u"batch"), qint64(i + 1));
            EXPECT_EQ(batches[i].integer(u"n"), tasksPerBatch) << "batch " << i + 1;
        }
        const QString last = QStringLiteral("batch%1").arg(acknowledged);
        EXPECT_EQ(
            c.query(QStringLiteral("SELECT rowid FROM tasks_fts WHERE tasks_fts MATCH ?"), {last}).size(),
            size_t(tasksPerBatch));
    }));
}
