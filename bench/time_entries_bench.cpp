// The week's time entries with their tasks and projects (the schedule's and the report's live query)
// over a heavy database: 100,000 tasks and 200,000 time entries. The first emission of the live query
// and its re-emission after one write are measured against the same SQL (and the same write) run on raw
// sqlite3 in the same run; the summary at the end prints the ratios.
#include "app/core/database/app_database.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/sql/select.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>

using namespace orvel;

namespace {
constexpr int taskCount = 100000;
constexpr int entryCount = 200000;
constexpr int projectCount = 40;
// Entries are spread evenly over 400 days: about 3,500 of them fall in one week.
constexpr qint64 spanSeconds = 400LL * 24 * 3600;
const QDateTime firstStart = QDateTime(QDate(2023, 1, 1), QTime(0, 0));
const QDateTime weekStart = QDateTime(QDate(2023, 6, 4), QTime(0, 0)); // a Sunday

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

struct Shared {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    QString path;
    QString weekSql; // the live query's statement, as the layer builds it
    SqlArgs weekArgs;
    QString touchedEntry; // an entry of the week that the writes change

    Shared() {
        db = std::make_unique<AppDatabase>([p = dir.path()] { return p; });
        path = dir.filePath(QString::fromLatin1(AppDatabase::fileName));
        AppDatabase* database = db.get();
        wait(db->transaction([database](SqlConnection& c) {
            for (int p = 0; p < projectCount; ++p) {
                auto project = ProjectsCompanion::insert(QStringLiteral("Project %1").arg(p));
                project.id = QStringLiteral("project-%1").arg(p);
                c.insert(database->projects(), project);
            }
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

std::optional<QString> optionalText(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL) return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                             sqlite3_column_bytes(st, i));
}
std::optional<qint64> optionalInt(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(st, i);
}
std::optional<QDateTime> optionalTime(sqlite3_stmt* st, int i) {
    if (auto v = optionalInt(st, i)) return QDateTime::fromMSecsSinceEpoch(*v * 1000);
    return std::nullopt;
}

struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* week = nullptr;
    sqlite3_stmt* update = nullptr;

    Raw() {
        sqlite3_open_v2(shared().path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = ON", nullptr, nullptr,
                     nullptr);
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
            e.id = *optionalText(week, 0);
            e.taskId = optionalText(week, 1);
            e.projectId = optionalText(week, 2);
            e.startedAt = *optionalTime(week, 3);
            e.endedAt = optionalTime(week, 4);
            e.durationSeconds = optionalInt(week, 5);
            e.notes = optionalText(week, 6);
            e.createdAt = *optionalTime(week, 7);
            e.updatedAt = *optionalTime(week, 8);
            if (auto id = optionalText(week, 9)) {
                Task t;
                t.id = *id;
                t.projectId = optionalText(week, 10);
                t.parentTaskId = optionalText(week, 11);
                t.title = *optionalText(week, 12);
                t.noteId = optionalText(week, 13);
                t.description = optionalText(week, 14);
                t.status = TaskStatusConverter::fromSql(*optionalText(week, 15));
                t.priority = TaskPriorityConverter::fromSql(*optionalText(week, 16));
                t.dueDate = optionalTime(week, 17);
                t.scheduledDate = optionalTime(week, 18);
                t.estimatedDuration = optionalInt(week, 19);
                t.completedAt = optionalTime(week, 20);
                t.seriesId = optionalText(week, 21);
                t.occurrenceDate = optionalTime(week, 22);
                t.waitingOnKind = WaitingOnKindConverter::fromSqlNullable(optionalText(week, 23));
                t.waitingOn = optionalText(week, 24);
                t.followUpDate = optionalTime(week, 25);
                t.sortOrder = optionalInt(week, 26);
                t.createdAt = *optionalTime(week, 27);
                t.updatedAt = *optionalTime(week, 28);
                row.task = std::move(t);
            }
            if (auto id = optionalText(week, 29)) {
                Project p;
                p.id = *id;
                p.spaceId = optionalText(week, 30);
                p.name = *optionalText(week, 31);
                p.description = optionalText(week, 32);
                p.color = optionalText(week, 33);
                p.icon = optionalText(week, 34);
                p.jiraBoardUrl = optionalText(week, 35);
                p.jiraTicketPrefix = optionalText(week, 36);
                p.jiraSiteUrl = optionalText(week, 37);
                p.jiraEmail = optionalText(week, 38);
                p.jiraTokenRef = optionalText(week, 39);
                p.status = ProjectStatusConverter::fromSql(*optionalText(week, 40));
                p.role = ProjectRoleConverter::fromSql(*optionalText(week, 41));
                p.isDefault = sqlite3_column_int64(week, 42) != 0;
                p.sortOrder = optionalInt(week, 43);
                p.createdAt = *optionalTime(week, 44);
                p.updatedAt = *optionalTime(week, 45);
                row.project = std::move(p);
            }
            out.push_back(std::move(row));
        }
        sqlite3_reset(week);
        return out;
    }

    void writeEntry(qint64 start, qint64 end) {
        const QByteArray id = shared().touchedEntry.toUtf8();
        sqlite3_bind_int64(update, 1, start);
        sqlite3_bind_int64(update, 2, end);
        sqlite3_bind_int64(update, 3, end - start);
        sqlite3_bind_int64(update, 4, QDateTime::currentSecsSinceEpoch());
        sqlite3_bind_text(update, 5, id.constData(), int(id.size()), SQLITE_TRANSIENT);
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

static void BM_WeekEntries_FirstEmission_Raw(benchmark::State& state) {
    shared();
    Raw raw;
    size_t rows = 0;
    for (auto _ : state) {
        auto week = raw.readWeek();
        rows = week.size();
        benchmark::DoNotOptimize(week);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_WeekEntries_FirstEmission_Raw)->Unit(benchmark::kMillisecond);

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
static void BM_WeekEntries_ReEmission_Raw(benchmark::State& state) {
    shared();
    Raw raw;
    const qint64 start = weekStart.addDays(3).toSecsSinceEpoch();
    qint64 length = 600;
    for (auto _ : state) {
        raw.writeEntry(start, start + ++length);
        auto week = raw.readWeek();
        benchmark::DoNotOptimize(week);
    }
}
BENCHMARK(BM_WeekEntries_ReEmission_Raw)->Unit(benchmark::kMillisecond);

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

namespace {
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("the week's entries, first emission", "BM_WeekEntries_FirstEmission_Layer",
              "BM_WeekEntries_FirstEmission_Raw");
        ratio("the week's entries, re-emission after one write", "BM_WeekEntries_ReEmission_Layer",
              "BM_WeekEntries_ReEmission_Raw");
    }

private:
    void ratio(const char* what, const std::string& layer, const std::string& raw) {
        if (!times_.count(layer) || !times_.count(raw) || times_[raw] <= 0) return;
        std::printf("layer / raw SQLite, %s: %.2fx\n", what, times_[layer] / times_[raw]);
    }
    std::map<std::string, double> times_;
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    shared().db.reset();
    benchmark::Shutdown();
    return 0;
}
