// The month section of the schedule over a database of a few years' use (bench/support/user_data.h):
// 100,000 tasks, 200,000 time entries and 10,000 meetings, two hundred of them weekly series. It measures
// the first values of the section's providers for its 42-day range (events, tasks per day, capacities)
// against the same reads run by hand-written sqlite3 code on the same file, and the once-a-minute
// recomputation of the capacities against that same raw read. The summary at the end prints the ratios.
//
// The raw side runs the statements the layer itself ran for one month section, caught once through
// SQLite's trace hook with their bound values, and reads every column of every row into values.
#include "app/core/database/database_provider.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/time/current_time.h"
#include "bench/support/bench_support.h"
#include "bench/support/user_data.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {
const QDateTime today(QDate(2024, 3, 12), QTime(0, 0));

// A clock that stands where the benchmark puts it, so the minute can move on without waiting for it.
class BenchClock final : public Clock {
public:
    QDateTime at = today.addSecs(10 * 3600);
    QDateTime now() const override { return at; }
};

BenchClock& benchClock() {
    static BenchClock c;
    return c;
}

void noChange(const auto&) {}

struct Shared {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ProviderContainer> container;
    DateRange month;
    std::vector<std::string> statements; // what the layer ran for one month section

    Shared() : path(dir.filePath(QString::fromLatin1(AppDatabase::fileName))) {
        setClock(&benchClock());
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{appDataDirectoryProvider.overrideWithValue(dir.path())});
        AppDatabase& db = *container->read(appDatabaseProvider);
        wait(db.transaction([&db](SqlConnection& c) {
            generateUserData(c, db, today);
            return 0;
        }));
        const QDateTime start = CalDate::startOfWeek(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        month = DateRange{start, CalDate::addDays(start, 42)};
        // The lists every range shares (series, their exceptions, attendance, settings) stay loaded
        // while the app runs: load them once so each run measures what a month section adds.
        loadMonthSection();
        catchStatements();
    }

    // Watches the section's providers until each live list under them has its first value.
    std::vector<Subscription> loadMonthSection() {
        ProviderContainer& c = *container;
        std::vector<Subscription> kept;
        kept.push_back(c.listen(rangeEventsProvider(month), [](const auto& v) { noChange(v); }));
        kept.push_back(c.listen(scheduledTasksByDayProvider(month), [](const auto& v) { noChange(v); }));
        kept.push_back(c.listen(dayCapacitiesProvider(month), [](const auto& v) { noChange(v); }));
        while (!loaded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return kept;
    }

    bool loaded() {
        ProviderContainer& c = *container;
        const auto settled = [](const auto& value) { return value.hasValue() && value.isSettled(); };
        // The summaries last: reading them picks up the capacity tasks' ids once those have loaded.
        return settled(c.read(rangeMeetingRowsProvider(month))) &&
               settled(c.read(rangeTaskRowsProvider(month))) &&
               settled(c.read(rangeTimeEntryRowsProvider(month))) &&
               settled(c.read(rangeWorkedTaskRowsProvider(month))) &&
               settled(c.read(openTasksDueBeforeProvider(month.end))) &&
               settled(c.read(rangeTaskWorkSummariesProvider(month)));
    }

    // Lets go of the section and lets its providers go one turn later, as leaving it does.
    static void release(std::vector<Subscription>& kept) {
        for (auto& s : kept)
            s.cancel();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Runs one more section, keeping the reads the layer ran for it.
    void catchStatements() {
        std::vector<Subscription> first = loadMonthSection();
        release(first);
        AppDatabase& db = *container->read(appDatabaseProvider);
        statements = catchReads(db, [this] {
            std::vector<Subscription> caught = loadMonthSection();
            release(caught);
        });
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

} // namespace

static void BM_MonthFirst_RawSqlite(benchmark::State& state, RawSide side) {
    RawReads reads(shared().path, shared().statements, side);
    size_t rows = 0;
    for (auto _ : state)
        rows = reads.run();
    state.counters["statements"] = double(reads.statementCount());
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_MonthFirst_RawSqlite, defaults, RawSide::defaults)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_MonthFirst_RawSqlite, limit, RawSide::limit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Opening a month section until events, tasks per day and capacities stand on loaded lists.
static void BM_MonthFirst_Layer(benchmark::State& state) {
    Shared& s = shared();
    size_t events = 0;
    for (auto _ : state) {
        std::vector<Subscription> kept = s.loadMonthSection();
        events = s.container->read(rangeEventsProvider(s.month)).size();
        benchmark::DoNotOptimize(s.container->read(dayCapacitiesProvider(s.month)));
        state.PauseTiming();
        Shared::release(kept);
        state.ResumeTiming();
    }
    state.counters["events"] = double(events);
}
BENCHMARK(BM_MonthFirst_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The minute moves on while the section is open: the capacities rebuild from the loaded lists.
static void BM_MinuteRecompute_Layer(benchmark::State& state) {
    Shared& s = shared();
    std::vector<Subscription> kept = s.loadMonthSection();
    BenchClock& clock = benchClock();
    for (auto _ : state) {
        clock.at = clock.at.addSecs(60);
        if (clock.at.time().hour() >= 18) clock.at = today.addSecs(10 * 3600);
        s.container->invalidate(currentMinuteProvider);
        benchmark::DoNotOptimize(s.container->read(dayCapacitiesProvider(s.month)));
    }
    Shared::release(kept);
}
BENCHMARK(BM_MinuteRecompute_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<Ratio> ratios =
        ratiosWithLimit("Month section, first values", "BM_MonthFirst_Layer/real_time",
                        "BM_MonthFirst_RawSqlite", "/real_time");
    ratios.push_back({"Capacities, once-a-minute recomputation", "BM_MinuteRecompute_Layer/real_time",
                      "BM_MonthFirst_RawSqlite/defaults/real_time", "recompute / raw re-read"});
    const int status = runWithRatios(argc, argv, ratios);
    shared().container.reset();
    setClock(nullptr);
    return status;
}
