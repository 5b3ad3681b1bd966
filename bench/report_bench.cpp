// The weekly report and the day replay over a database of years of use (bench/support/user_data.h:
// 100,000 tasks, 200,000 time entries, 10,000 meetings with two hundred weekly series) plus one busy week:
// about 2,000 time entries on projects, 50 work sessions and 300 meetings, the series' occurrences included.
//
// It measures the time from a time-entry write in the week to the next report value, beside the
// hand-written sqlite3 reads of that week's inputs on the same file (the statements the layer itself ran
// for the report, caught once through SQLite's trace hook); and the first replay of one of the week's
// days once the report stands, beside a fresh build of the week's report, which the replay reuses.
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/meetings/occurrence_attendance_provider.h"
#include "app/core/meetings/recurring_meetings_providers.h"
#include "app/core/report/day_replay_providers.h"
#include "app/core/report/report_providers.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/state/clock.h"
#include "bench/support/bench_support.h"
#include "bench/support/user_data.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <random>

using namespace orvel;
using namespace orvel::bench;

namespace {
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

// The busy week on top of years of use: entries on projects, work sessions and meetings.
void addBusyWeek(SqlConnection& c, const AppDatabase& db, const UserData& data, const QDateTime& weekStart) {
    std::mt19937 random(7);
    const auto& tasks = data.taskIds;
    const auto& projects = data.projectIds;
    const qint64 week0 = seconds(weekStart);
    for (int i = 0; i < weekEntryCount; ++i) {
        const qint64 start = week0 + qint64(random() % 7) * 86400 + 8 * 3600 + qint64(random() % 36000);
        const qint64 length = 300 + qint64(random() % 3300);
        c.execute(QStringLiteral("INSERT INTO time_entries (id, task_id, project_id, started_at, ended_at, "
                                 "duration_seconds, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {genId(), tasks[size_t(random() % tasks.size())],
                   random() % 8 ? SqlValue(projects[int(random() % projects.size())]) : SqlValue(), start,
                   start + length, length, start, start});
    }
    for (int i = 0; i < weekSessionCount; ++i) {
        const qint64 start = week0 + qint64(i % 7) * 86400 + 8 * 3600 + qint64(i / 7) * 5400;
        c.execute(QStringLiteral("INSERT INTO work_sessions (id, date, started_at, ended_at, created_at, "
                                 "updated_at) VALUES (?, ?, ?, ?, ?, ?)"),
                  {genId(), week0 + qint64(i % 7) * 86400, start, start + 4800, start, start});
    }
    for (int m = 0; m < weekMeetingCount; ++m) {
        const QDateTime start = weekStart.addDays(m % 7).addSecs(8 * 3600 + qint64(random() % 18) * 1800);
        auto meeting = MeetingsCompanion::insert(QStringLiteral("Week meeting %1").arg(m), start.toUTC(),
                                                 start.addSecs(1800 * qint64(random() % 3 + 1)).toUTC());
        meeting.id = QStringLiteral("week-meeting-%1").arg(m);
        meeting.projectId = projects[int(random() % projects.size())];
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
            addBusyWeek(c, db, generateUserData(c, db, today), week.start);
            return 0;
        }));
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
        statements = catchReads(db, [this] {
            std::vector<Subscription> caught = loadReport();
            release(caught);
        });
    }

    std::vector<Subscription> kept;
};

Shared& shared() {
    static Shared s;
    return s;
}

} // namespace

static void BM_WeekInputs_RawSqlite(benchmark::State& state, RawSide side) {
    RawReads reads(shared().path, shared().statements, side);
    size_t rows = 0;
    for (auto _ : state)
        rows = reads.run();
    state.counters["statements"] = double(reads.statementCount());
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
