// The week's time entries with their tasks and projects (the schedule's and the report's live query)
// over a heavy database: 100,000 tasks and 200,000 time entries. The first emission of the live query
// and its re-emission after one write are measured against the same SQL (and the same write) run on raw
// sqlite3 in the same run; the summary at the end prints the ratios.
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/sql/select.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {
constexpr int taskCount = 100000;
constexpr int entryCount = 200000;
constexpr int projectCount = 40;
// Entries are spread evenly over 400 days: about 3,500 of them fall in one week.
constexpr qint64 spanSeconds = 400LL * 24 * 3600;
const QDateTime firstStart = QDateTime(QDate(2023, 1, 1), QTime(0, 0));
const QDateTime weekStart = QDateTime(QDate(2023, 6, 4), QTime(0, 0)); // a Sunday

struct Shared : BenchDatabase {
    QString weekSql; // the live query's statement, as the layer builds it
    SqlArgs weekArgs;
    QString touchedEntry; // an entry of the week that the writes change

    Shared() {
        AppDatabase* database = db.get();
        wait(db->transaction([database](SqlConnection& c) {
            addProjects(c, database->projects(), projectCount);
            for (int t = 0; t < taskCount; ++t) {
                auto task = TasksCompanion::insert(QStringLiteral("Task %1").arg(t));
                task.id = QStringLiteral("task-%1").arg(t);
                task.projectId = QStringLiteral("project-%1").arg(t % projectCount);
                c.insert(database->tasks(), task);
            }
            for (int e = 0; e < entryCount; ++e) {
                const QDateTime start = firstStart.addSecs(spanSeconds * e / entryCount);
                auto entry = TimeEntriesCompanion::insert(start);
                entry.id = QStringLiteral("entry-%1").arg(e);
                // One entry in ten is project time without a task.
                if (e % 10 != 0) entry.taskId = QStringLiteral("task-%1").arg((e * 7919) % taskCount);
                entry.projectId = QStringLiteral("project-%1").arg(e % projectCount);
                entry.endedAt = start.addSecs(1500);
                entry.durationSeconds = qint64(1500);
                c.insert(database->timeEntries(), entry);
            }
            return 0;
        }));
        // The statement of watchInRangeWithTaskAndProject, built the same way.
        const auto& entries = db->timeEntries();
        const auto& tasks = db->tasks();
        const auto& projects = db->projects();
        Select week(entries);
        week.leftJoin(tasks, tasks.id == entries.taskId)
            .leftJoin(projects, projects.id == entries.projectId)
            .where(entries.startedAt >= weekStart && entries.startedAt < weekStart.addDays(7))
            .orderBy({entries.startedAt.asc()});
        weekSql = week.sql();
        weekArgs = week.args();
        const qint64 index = entryCount * firstStart.secsTo(weekStart.addDays(3)) / spanSeconds;
        touchedEntry = QStringLiteral("entry-%1").arg(index);
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

// ---- Raw sqlite3 ----------------------------------------------------------------------------------

struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* week = nullptr;
    sqlite3_stmt* update = nullptr;

    explicit Raw(RawSide side) {
        db = openRaw(shared().path, side);
        sqlite3_prepare_v3(db, shared().weekSql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &week,
                           nullptr);
        sqlite3_prepare_v3(db,
                           "UPDATE \"time_entries\" SET \"started_at\" = ?, \"ended_at\" = ?, "
                           "\"duration_seconds\" = ?, \"updated_at\" = ? WHERE (\"time_entries\".\"id\" = ?)",
                           -1, SQLITE_PREPARE_PERSISTENT, &update, nullptr);
    }
    ~Raw() {
        sqlite3_finalize(week);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

    // The week's rows read into the same records the layer gives.
    std::vector<TimeEntryWithTaskAndProject> readWeek() {
        int index = 1;
        for (const auto& arg : shared().weekArgs)
            sqlite3_bind_int64(week, index++, arg.toInteger());
        std::vector<TimeEntryWithTaskAndProject> out;
        while (sqlite3_step(week) == SQLITE_ROW) {
            TimeEntryWithTaskAndProject row;
            TimeEntry& e = row.entry;
            e.id = text(week, 0);
            e.taskId = optionalText(week, 1);
            e.projectId = optionalText(week, 2);
            e.startedAt = stamp(week, 3);
            e.endedAt = optionalTime(week, 4);
            e.durationSeconds = optionalInt(week, 5);
            e.notes = optionalText(week, 6);
            e.createdAt = stamp(week, 7);
            e.updatedAt = stamp(week, 8);
            if (sqlite3_column_type(week, 9) != SQLITE_NULL) row.task = readTask(week, 9);
            if (sqlite3_column_type(week, 29) != SQLITE_NULL) row.project = readProject(week, 29);
            out.push_back(std::move(row));
        }
        sqlite3_reset(week);
        return out;
    }

    void writeEntry(qint64 start, qint64 end) {
        sqlite3_bind_int64(update, 1, start);
        sqlite3_bind_int64(update, 2, end);
        sqlite3_bind_int64(update, 3, end - start);
        sqlite3_bind_int64(update, 4, QDateTime::currentSecsSinceEpoch());
        bindText(update, 5, shared().touchedEntry);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
};

// ---- The live query -------------------------------------------------------------------------------

// Listens to the week's live query and lets the benchmark wait for its next emission.
struct WeekListener {
    QEventLoop loop;
    size_t emissions = 0;
    size_t rows = 0;
    Subscription subscription;

    WeekListener() {
        subscription = shared()
                           .db->timeEntriesDao()
                           .watchInRangeWithTaskAndProject(weekStart, weekStart.addDays(7))
                           .listen([this](const std::vector<TimeEntryWithTaskAndProject>& week) {
                               ++emissions;
                               rows = week.size();
                               loop.quit();
                           });
    }
    void waitFor(size_t count) {
        while (emissions < count)
            loop.exec();
    }
};
} // namespace

static void BM_WeekEntries_FirstEmission_Raw(benchmark::State& state, RawSide side) {
    shared();
    Raw raw(side);
    size_t rows = 0;
    for (auto _ : state) {
        auto week = raw.readWeek();
        rows = week.size();
        benchmark::DoNotOptimize(week);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_WeekEntries_FirstEmission_Raw, defaults, RawSide::defaults)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WeekEntries_FirstEmission_Raw, limit, RawSide::limit)->Unit(benchmark::kMillisecond);

static void BM_WeekEntries_FirstEmission_Layer(benchmark::State& state) {
    shared();
    size_t rows = 0;
    for (auto _ : state) {
        WeekListener listener;
        listener.waitFor(1);
        rows = listener.rows;
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_WeekEntries_FirstEmission_Layer)->Unit(benchmark::kMillisecond);

// One write to an entry of the week, then the week read again.
static void BM_WeekEntries_ReEmission_Raw(benchmark::State& state, RawSide side) {
    shared();
    Raw raw(side);
    const qint64 start = weekStart.addDays(3).toSecsSinceEpoch();
    qint64 length = 600;
    for (auto _ : state) {
        raw.writeEntry(start, start + ++length);
        auto week = raw.readWeek();
        benchmark::DoNotOptimize(week);
    }
}
BENCHMARK_CAPTURE(BM_WeekEntries_ReEmission_Raw, defaults, RawSide::defaults)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WeekEntries_ReEmission_Raw, limit, RawSide::limit)->Unit(benchmark::kMillisecond);

// The same write through the data-access object, until the live query has emitted the new week.
static void BM_WeekEntries_ReEmission_Layer(benchmark::State& state) {
    shared();
    TimeEntriesDao& dao = shared().db->timeEntriesDao();
    WeekListener listener;
    listener.waitFor(1);
    const QDateTime start = weekStart.addDays(3);
    qint64 length = 600;
    for (auto _ : state) {
        const size_t before = listener.emissions;
        wait(dao.updateEntryTimes(shared().touchedEntry, start, start.addSecs(++length)));
        listener.waitFor(before + 1);
    }
}
BENCHMARK(BM_WeekEntries_ReEmission_Layer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<Ratio> ratios;
    for (auto&& group :
         {ratiosWithLimit("the week's entries, first emission", "BM_WeekEntries_FirstEmission_Layer",
                          "BM_WeekEntries_FirstEmission_Raw"),
          ratiosWithLimit("the week's entries, re-emission after one write",
                          "BM_WeekEntries_ReEmission_Layer", "BM_WeekEntries_ReEmission_Raw")})
        ratios.insert(ratios.end(), group.begin(), group.end());
    const int status = runWithRatios(argc, argv, ratios);
    shared().db.reset();
    return status;
}
