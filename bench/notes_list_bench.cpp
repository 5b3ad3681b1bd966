// The notes list's view model over 100,000 notes: filled when the page opens, and filled again after one
// note changes, against the live list of active notes (`watchAllNotes` through allNotesProvider) alone on
// the same database, measured side by side. Without a search or filters the page's list and its count
// are that one live list, so a ratio near 1 is its floor; the archived notes' count is read besides. The
// summary at the end prints the ratios.
#include "app/core/database/database_provider.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/features/notes/notes_providers.h"
#include "app/features/notes/notes_screen_model.h"
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <random>

using namespace orvel;
using namespace orvel::bench;

namespace {
constexpr int noteCount = 100000;
constexpr int projectCount = 40;

struct Shared : BenchDatabase {
    QString changedId;
    std::unique_ptr<ProviderContainer> container;

    Shared() {
        const NotesTable& notes = db->notes();
        const ProjectsTable& projects = db->projects();
        changedId = wait(db->transaction([&notes, &projects](SqlConnection& c) {
            const QStringList projectIds = addProjects(c, projects, projectCount);
            std::mt19937 random(7);
            QString first;
            for (int i = 0; i < noteCount; ++i) {
                auto note = NotesCompanion::insert(QStringLiteral("Note %1").arg(i));
                const QString id = QStringLiteral("note-%1").arg(i);
                note.id = id;
                if (random() % 3 == 0) note.projectId = projectIds[int(random() % projectCount)];
                QStringList words;
                for (int w = 0; w < 40; ++w)
                    words << QStringLiteral("w%1").arg(random() % 5000);
                note.contentPlain = words.join(u' ');
                const bool archived = random() % 10 == 0;
                note.isArchived = archived;
                c.insert(notes, note);
                if (first.isEmpty() && !archived) first = id;
            }
            return first;
        }));
        db.reset();
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{appDataDirectoryProvider.overrideWithValue(dir.path())});
        // The app opens its database at start-up and the list's pages are in SQLite's cache after the
        // first read: the benchmark that runs first pays for neither, as the ones after it do not.
        wait(container->read(appDatabaseProvider)->open());
        wait(container->read(notesDaoProvider)->getAllNotes());
        // The notes were written within a few seconds, so the first change moves its note to the top
        // and reorders the list. Made once here, every timed change finds the note on top already.
        NotesCompanion change;
        change.id = changedId;
        change.title = QStringLiteral("Changed 0");
        change.updatedAt = QDateTime::currentDateTime();
        wait(container->read(notesDaoProvider)->upsertNote(change));
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

void spinUntil(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One note's title changes through the data-access object, as the editor writes it.
void touchNote(int round) {
    NotesCompanion change;
    change.id = shared().changedId;
    change.title = QStringLiteral("Changed %1").arg(round);
    change.updatedAt = QDateTime::currentDateTime();
    wait(shared().container->read(notesDaoProvider)->upsertNote(change));
}
} // namespace

static void BM_NotesListFill_Model(benchmark::State& state) {
    shared(); // the notes are written once, outside every timing
    for (auto _ : state) {
        auto model = std::make_unique<NotesScreenModel>();
        model->attach(*shared().container);
        spinUntil([&] { return model->contentState() == NotesScreenModel::List && model->count() > 0; });
        benchmark::DoNotOptimize(model->rows()->count());
        state.PauseTiming();
        model.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NotesListFill_Model)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

static void BM_NotesListFill_WatchAllNotes(benchmark::State& state) {
    shared();
    for (auto _ : state) {
        size_t rows = 0;
        Subscription subscription = shared().container->listen(
            allNotesProvider,
            [&rows](const AsyncValue<std::vector<Note>>& value) {
                if (value.hasValue()) rows = value.value().size();
            },
            ListenOptions{.fireImmediately = true});
        spinUntil([&] { return rows > 0; });
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        subscription.cancel();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NotesListFill_WatchAllNotes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

static void BM_NotesListAfterChange_Model(benchmark::State& state) {
    NotesScreenModel model;
    model.attach(*shared().container);
    spinUntil([&] { return model.contentState() == NotesScreenModel::List && model.count() > 0; });
    int round = 0;
    for (auto _ : state) {
        const QString title = QStringLiteral("Changed %1").arg(++round);
        touchNote(round);
        spinUntil([&] {
            const auto& rows = model.rows()->rows();
            return !rows.empty() && rows.front().title == title;
        });
    }
}
BENCHMARK(BM_NotesListAfterChange_Model)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

static void BM_NotesListAfterChange_WatchAllNotes(benchmark::State& state) {
    QString firstTitle;
    Subscription subscription = shared().container->listen(
        allNotesProvider,
        [&firstTitle](const AsyncValue<std::vector<Note>>& value) {
            if (value.hasValue() && !value.value().empty()) firstTitle = value.value().front().title;
        },
        ListenOptions{.fireImmediately = true});
    spinUntil([&] { return !firstTitle.isEmpty(); });
    int round = 1000000;
    for (auto _ : state) {
        const QString title = QStringLiteral("Changed %1").arg(++round);
        touchNote(round);
        spinUntil([&] { return firstTitle == title; });
    }
    subscription.cancel();
}
BENCHMARK(BM_NotesListAfterChange_WatchAllNotes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<Ratio> ratios{
        {"Notes list filled", "BM_NotesListFill_Model/min_time:2.000/real_time",
         "BM_NotesListFill_WatchAllNotes/min_time:2.000/real_time", "view model / watchAllNotes"},
        {"Notes list after one change", "BM_NotesListAfterChange_Model/min_time:2.000/real_time",
         "BM_NotesListAfterChange_WatchAllNotes/min_time:2.000/real_time", "view model / watchAllNotes"},
    };
    const int status = runWithRatios(argc, argv, ratios);
    shared().container.reset();
    return status;
}
