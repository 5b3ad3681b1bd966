#pragma once

// What the database benchmarks share: a scratch database, a way to run a coroutine to its end, the
// readers of the hand-written sqlite3 code they compare the layer with, and the layer-to-raw summary.
#include "app/core/database/app_database.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"

#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace orvel::bench {

// Runs a coroutine to its end (benchmarks only).
template <typename T> T wait(QCoro::Task<T>&& task) {
    QEventLoop loop;
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<void> {
        result = co_await std::move(task);
        loop.quit();
    };
    auto running = runner();
    if (!result) loop.exec();
    return std::move(*result);
}
void wait(QCoro::Task<void>&& task);

// An AppDatabase over "orvel.sqlite" in a temporary folder of its own; `path` is that file.
struct BenchDatabase {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    QString path;

    BenchDatabase();
};

// Plain projects named "Project 0", "Project 1", ... with the ids "project-0", "project-1", ...
QStringList addProjects(SqlConnection& c, const ProjectsTable& projects, int count);

// ---- Hand-written sqlite3 -------------------------------------------------------------------------

// How a raw connection is set up: with SQLite's defaults plus the pragmas the layer needs for
// correctness (foreign keys, recursive triggers), or at its limit: the same with the speed settings the
// layer gives its own connection (applySpeedSettings). A layer/raw ratio near 1.0 only
// says the layer adds little; the raw side against its limit says what the settings are worth.
enum class RawSide { defaults, limit };

// A connection of the benchmark's own to the file.
sqlite3* openRaw(const QString& path, RawSide side = RawSide::defaults);

void bindText(sqlite3_stmt* st, int i, const QString& s);
QString text(sqlite3_stmt* st, int i);
std::optional<QString> optionalText(sqlite3_stmt* st, int i);
std::optional<qint64> optionalInt(sqlite3_stmt* st, int i);
QDateTime stamp(sqlite3_stmt* st, int i);
std::optional<QDateTime> optionalTime(sqlite3_stmt* st, int i);
bool flag(sqlite3_stmt* st, int i);

// Every column of tasks (or of projects), in the table's order, starting at column `first`.
Task readTask(sqlite3_stmt* st, int first);
Project readProject(sqlite3_stmt* st, int first);

// Each distinct SELECT the layer's connection runs while `during` runs, with its bound values, caught
// through SQLite's trace hook on the worker (this thread only waits meanwhile).
std::vector<std::string> catchReads(SqlDatabase& db, const std::function<void()>& during);

// Caught statements run by hand on a connection of their own, reading every column of every row into
// values, as the layer does.
class RawReads {
public:
    RawReads(const QString& path, const std::vector<std::string>& statements, RawSide side);
    ~RawReads();
    RawReads(const RawReads&) = delete;
    RawReads& operator=(const RawReads&) = delete;

    // Runs them all once; returns the rows read.
    size_t run();
    size_t statementCount() const { return statements_.size(); }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_;
    std::vector<sqlite3_stmt*> statements_;
};

// ---- The summary ----------------------------------------------------------------------------------

// Two benchmarks of the same work, by their full names (with "/iterations:5", "/real_time" and such).
struct Ratio {
    const char* what;
    std::string layer;
    std::string raw;
    // How the line names the two sides.
    const char* label = "layer / raw SQLite";
};

// The three lines of one raw benchmark registered as "<raw>/defaults" and "<raw>/limit": the layer
// against the limit, the layer against the raw defaults, and the raw defaults against their limit. `suffix`
// follows the raw name's side ("/real_time", say).
std::vector<Ratio> ratiosWithLimit(const char* what, const std::string& layer, const std::string& raw,
                                   const std::string& suffix = {});

// Runs the benchmarks the command line chose and prints the usual table, then each layer-to-raw ratio
// (of the medians when there are repetitions). `beforeRuns` is called once the flags are read; an
// unknown flag returns 1 before anything runs.
int runWithRatios(int& argc, char** argv, std::vector<Ratio> ratios,
                  const std::function<void()>& beforeRuns = {});

} // namespace orvel::bench
