// The weekly report and the day replay over the schedule benchmark's database (100,000 tasks, 200,000
// time entries, 10,000 meetings with two hundred weekly series) plus one busy week: about 2,000 time
// entries on projects, 50 work sessions and 300 meetings, the series' occurrences included.
//
// It measures the time from a time-entry write in the week to the next report value, beside the
// hand-written sqlite3 reads of that week's inputs on the same file (the statements the layer itself ran
// for the report, caught once through SQLite's trace hook); and the first replay of one of the week's
// days once the report stands, beside a fresh build of the week's report, which the replay reuses.
#include "app/core/database/database_provider.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/report/day_replay_providers.h"
#include "app/core/report/report_providers.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/state/clock.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <QVariant>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

using namespace orvel;
using namespace orvel::bench;

namespace {
constexpr int taskCount = 100000;
constexpr int entryCount = 200000;
constexpr int meetingCount = 10000;
constexpr int seriesCount = 200;
constexpr int projectCount = 40;
constexpr int weekEntryCount = 2000;
constexpr int weekSessionCount = 50;
constexpr int weekMeetingCount = 100; // besides the series' occurrences

const QDateTime today(QDate(2024, 3, 12), QTime(0, 0));

class BenchClock final : public Clock {
public:
    QDateTime now() const override { return today.addSecs(10 * 3600); }
};

BenchClock& benchClock() {
    static BenchClock c;
    return c;
}

qint64 seconds(const QDateTime& t) {
    return t.toSecsSinceEpoch();
}

// Years of use around `today`, as the schedule benchmark has it, and a busy week around it.
void populate(SqlConnection& c, const AppDatabase& db, const QDateTime& weekStart) {
    std::mt19937 random(7);
    const qint64 day0 = seconds(today);
    const QStringList projects = addProjects(c, db.projects(), projectCount);
    std::vector<QString> tasks;
    tasks.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        const QString id = QStringLiteral("task-%1").arg(i);
        tasks.push_back(id);
        const qint64 pastDay = day0 - qint64(random() % 1000 + 1) * 86400;
        const bool open = random() % 100 >= 95;
        c.execute(
            QStringLiteral("INSERT INTO tasks (id, project_id, title, status, priority, scheduled_date, "
                           "completed_at, created_at, updated_at) VALUES (?, ?, ?, ?, 'medium', ?, ?, ?, ?)"),
            {id, random() % 4 ? SqlValue(projects[int(random() % projectCount)]) : SqlValue(),
             QStringLiteral("Task %1").arg(i), open ? QStringLiteral("todo") : QStringLiteral("done"),
             open ? SqlValue(day0 + (qint64(random() % 60) - 30) * 86400) : SqlValue(pastDay),
             open ? SqlValue() : SqlValue(pastDay + 15 * 3600), pastDay, pastDay});
    }
    for (int i = 0; i < entryCount; ++i) {
        const qint64 start = day0 - qint64(random() % 1000 + 7) * 86400 + qint64(random() % 36000) + 8 * 3600;
        c.execute(
            QStringLiteral("INSERT INTO time_entries (id, task_id, started_at, ended_at, duration_seconds, "
                           "created_at, updated_at) VALUES (?, ?, ?, ?, 1800, ?, ?)"),
            {genId(), tasks[size_t(random() % taskCount)], start, start + 1800, start, start});
    }
    const qint64 week0 = seconds(weekStart);
    for (int i = 0; i < weekEntryCount; ++i) {
        const qint64 start = week0 + qint64(random() % 7) * 86400 + 8 * 3600 + qint64(random() % 36000);
        const qint64 length = 300 + qint64(random() % 3300);
        c.execute(QStringLiteral("INSERT INTO time_entries (id, task_id, project_id, started_at, ended_at, "
                                 "duration_seconds, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {genId(), tasks[size_t(random() % taskCount)],
                   random() % 8 ? SqlValue(projects[int(random() % projectCount)]) : SqlValue(), start,
                   start + length, length, start, start});
    }
    for (int i = 0; i < weekSessionCount; ++i) {
        const qint64 start = week0 + qint64(i % 7) * 86400 + 8 * 3600 + qint64(i / 7) * 5400;
        c.execute(QStringLiteral("INSERT INTO work_sessions (id, date, started_at, ended_at, created_at, "
                                 "updated_at) VALUES (?, ?, ?, ?, ?, ?)"),
                  {genId(), week0 + qint64(i % 7) * 86400, start, start + 4800, start, start});
    }
    // Weekly series that started up to a year ago, each with two occurrences moved by an hour.
    for (int s = 0; s < seriesCount; ++s) {
        const QDateTime start = today.addDays(-qint64(random() % 365)).addSecs(9 * 3600 + (s % 16) * 1800);
        auto master = MeetingsCompanion::insert(QStringLiteral("Series %1").arg(s), start.toUTC(),
                                                start.addSecs(1800).toUTC());
        const QString masterId = QStringLiteral("series-%1").arg(s);
        master.id = masterId;
        master.recurrence = QStringLiteral("RRULE:FREQ=WEEKLY");
        if (s % 2) master.projectId = projects[s % projectCount];
        c.insert(db.meetings(), master);
        for (int e = 1; e <= 2; ++e) {
            const QDateTime original = start.addDays(7 * qint64(random() % 60));
            auto moved =
                MeetingsCompanion::insert(QStringLiteral("Series %1").arg(s), original.addSecs(3600).toUTC(),
                                          original.addSecs(5400).toUTC());
            moved.id = QStringLiteral("series-%1-moved-%2").arg(s).arg(e);
            moved.recurringMeetingId = masterId;
            moved.originalStartTime = original.toUTC();
            c.insert(db.meetings(), moved);
        }
    }
    for (int m = 0; m < meetingCount - 3 * seriesCount; ++m) {
        const bool inWeek = m < weekMeetingCount;
        const QDateTime start =
            inWeek ? weekStart.addDays(m % 7).addSecs(8 * 3600 + qint64(random() % 18) * 1800)
                   : today.addDays(qint64(random() % 1000) - 500)
                         .addSecs(8 * 3600 + qint64(random() % 18) * 1800);
        auto meeting = MeetingsCompanion::insert(QStringLiteral("Meeting %1").arg(m), start.toUTC(),
                                                 start.addSecs(1800 * qint64(random() % 3 + 1)).toUTC());
        meeting.id = QStringLiteral("meeting-%1").arg(m);
        if (inWeek || random() % 4 == 0) meeting.projectId = projects[int(random() % projectCount)];
        c.insert(db.meetings(), meeting);
    }
}

void noChange(const auto&) {}

template <typename T> bool settled(const AsyncValue<T>& value) {
    return value.hasValue() && value.isSettled();
}

struct Shared {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ProviderContainer> container;
    DateRange week;
    QDateTime day;                       // a day of the week
    std::vector<std::string> statements; // what the layer ran for the report

    Shared() : path(dir.filePath(QString::fromLatin1(AppDatabase::fileName))) {
        setClock(&benchClock());
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{appDataDirectoryProvider.overrideWithValue(dir.path())});
        week = reportWeekOf(today);
        day = today;
        AppDatabase& db = *container->read(appDatabaseProvider);
        wait(db.transaction([&db, this](SqlConnection& c) {
            populate(c, db, week.start);
            return 0;
        }));
        wait(db.run([](SqlConnection& c) { return c.execute(QStringLiteral("ANALYZE")); }));
        // The lists every week shares (series, their exceptions, attendance, settings) stay loaded while
        // the app runs: load them once so each run measures what a week adds.
        kept.push_back(container->listen(recurringMastersProvider, [](const auto& v) { noChange(v); }));
        kept.push_back(container->listen(recurringExceptionsProvider, [](const auto& v) { noChange(v); }));
        kept.push_back(container->listen(occurrenceAttendanceProvider, [](const auto& v) { noChange(v); }));
        kept.push_back(container->listen(settingsProvider, [](const auto& v) { noChange(v); }));
        std::vector<Subscription> first = loadReport();
        release(first);
        catchStatements();
    }

    bool reportLoaded() {
        ProviderContainer& c = *container;
        return settled(c.read(reportTimeEntriesProvider(week))) &&
               settled(c.read(reportWorkSessionsProvider(week))) &&
               settled(c.read(rangeMeetingRowsProvider(week))) && settled(c.read(reportProjectsProvider)) &&
               settled(c.read(recurringMastersProvider)) && settled(c.read(recurringExceptionsProvider)) &&
               settled(c.read(occurrenceAttendanceRowsProvider)) && settled(c.read(settingsProvider));
    }

    bool replayLoaded() {
        ProviderContainer& c = *container;
        return settled(c.read(replayCompletedTasksProvider(day))) &&
               settled(c.read(replayCarriedTasksProvider(day))) &&
               settled(c.read(replayNotesTouchedProvider(day))) &&
               settled(c.read(replayAgentRunsProvider(day))) && settled(c.read(dayReflectionProvider(day)));
    }

    // Watches the week's report until every list under it has its first value.
    std::vector<Subscription> loadReport() {
        std::vector<Subscription> kept;
        kept.push_back(container->listen(weeklyReportProvider(week), [](const auto& v) { noChange(v); }));
        while (!reportLoaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return kept;
    }

    std::vector<Subscription> loadReplay() {
        std::vector<Subscription> kept;
        kept.push_back(container->listen(dayReplayProvider(day), [](const auto& v) { noChange(v); }));
        while (!replayLoaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return kept;
    }

    static void release(std::vector<Subscription>& kept) {
        for (auto& s : kept)
            s.cancel();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void catchStatements() {
        AppDatabase& db = *container->read(appDatabaseProvider);
        wait(db.run([this](SqlConnection& c) {
            return sqlite3_trace_v2(
                c.handle(), SQLITE_TRACE_STMT,
                [](unsigned, void* context, void* statement, void*) {
                    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
                    if (!sql) return 0;
                    const std::string text(sql);
                    sqlite3_free(sql);
                    auto& list = static_cast<Shared*>(context)->statements;
                    if (text.starts_with("SELECT") && std::find(list.begin(), list.end(), text) == list.end())
                        list.push_back(text);
                    return 0;
                },
                this);
        }));
        std::vector<Subscription> caught = loadReport();
        wait(db.run([](SqlConnection& c) { return sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); }));
        release(caught);
    }

    std::vector<Subscription> kept;
};

Shared& shared() {
    static Shared s;
    return s;
}

struct RawReads {
    sqlite3* db;
    std::vector<sqlite3_stmt*> statements;

    explicit RawReads(RawSide side) : db(openRaw(shared().path, side)) {
        for (const auto& sql : shared().statements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
            else
                statements.push_back(st);
        }
    }
    ~RawReads() {
        for (auto* st : statements)
            sqlite3_finalize(st);
        sqlite3_close(db);
    }

    // Every column of every row, as values.
    size_t run() {
        size_t rows = 0;
        std::vector<QVariant> row;
        for (auto* st : statements) {
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                row.clear();
                for (int i = 0; i < columns; ++i) {
                    switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER:
                        row.emplace_back(qint64(sqlite3_column_int64(st, i)));
                        break;
                    case SQLITE_FLOAT:
                        row.emplace_back(sqlite3_column_double(st, i));
                        break;
                    case SQLITE_TEXT:
                        row.emplace_back(text(st, i));
                        break;
                    default:
                        row.emplace_back();
                    }
                }
                benchmark::DoNotOptimize(row);
                ++rows;
            }
            sqlite3_reset(st);
        }
        return rows;
    }
};

} // namespace

static void BM_WeekInputs_RawSqlite(benchmark::State& state, RawSide side) {
    RawReads reads(side);
    size_t rows = 0;
    for (auto _ : state)
        rows = reads.run();
    state.counters["statements"] = double(reads.statements.size());
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_WeekInputs_RawSqlite, defaults, RawSide::defaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WeekInputs_RawSqlite, limit, RawSide::limit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A time entry is written in the week while the report is shown: from the write to the next report.
static void BM_EntryWriteToReport_Layer(benchmark::State& state) {
    Shared& s = shared();
    std::vector<Subscription> kept = s.loadReport();
    int values = 0;
    Subscription counter =
        s.container->listen(weeklyReportProvider(s.week), [&values](const auto&) { ++values; });
    AppDatabase& db = *s.container->read(appDatabaseProvider);
    const auto awaitReport = [&](int before) {
        while (values == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    const QDateTime start = s.day.addSecs(20 * 3600);
    for (auto _ : state) {
        const QString id = genId();
        const int before = values;
        wait(db.run([&db, id, start](SqlConnection& c) {
            auto entry = TimeEntriesCompanion::insert(start.toUTC());
            entry.id = id;
            entry.projectId = QStringLiteral("project-3");
            entry.endedAt = start.addSecs(600).toUTC();
            entry.durationSeconds = 600;
            return c.insert(db.timeEntries(), entry);
        }));
        awaitReport(before);
        state.PauseTiming();
        const int removed = values;
        wait(db.run([&db, id](SqlConnection& c) {
            return c.deleteWhere(db.timeEntries(), db.timeEntries().id == id);
        }));
        awaitReport(removed);
        state.ResumeTiming();
    }
    counter.cancel();
    Shared::release(kept);
}
BENCHMARK(BM_EntryWriteToReport_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The week's report from nothing, until every list under it has loaded.
static void BM_ReportFresh_Layer(benchmark::State& state) {
    Shared& s = shared();
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<Subscription> kept = s.loadReport();
        rows = s.container->read(weeklyReportProvider(s.week)).projects.size();
        state.PauseTiming();
        Shared::release(kept);
        state.ResumeTiming();
    }
    state.counters["projects"] = double(rows);
}
BENCHMARK(BM_ReportFresh_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

// A day of the week is replayed while its week's report stands.
static void BM_DayReplayFirst_Layer(benchmark::State& state) {
    Shared& s = shared();
    std::vector<Subscription> report = s.loadReport();
    size_t meetings = 0;
    for (auto _ : state) {
        std::vector<Subscription> kept = s.loadReplay();
        meetings = s.container->read(dayReplayProvider(s.day)).meetings.size();
        state.PauseTiming();
        Shared::release(kept);
        state.ResumeTiming();
    }
    state.counters["meetings"] = double(meetings);
    Shared::release(report);
}
BENCHMARK(BM_DayReplayFirst_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<Ratio> ratios =
        ratiosWithLimit("Report after a time-entry write", "BM_EntryWriteToReport_Layer/real_time",
                        "BM_WeekInputs_RawSqlite", "/real_time");
    ratios.push_back({"Day replay once the report stands", "BM_DayReplayFirst_Layer/real_time",
                      "BM_ReportFresh_Layer/real_time", "replay / fresh report"});
    const int status = runWithRatios(argc, argv, ratios);
    shared().kept.clear();
    shared().container.reset();
    setClock(nullptr);
    return status;
}
