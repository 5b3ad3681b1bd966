// Cold start: from starting the process to the first frame that shows Today's task list drawn, Orvel on an
// empty database and on a generated user's database of 100k tasks, against a bare Qt Quick window in the
// Material style started the same way. Each Orvel starts on a data folder of its own that a first, untimed
// start has opened, as a user's second start would find it. The starts are interleaved (bare, empty,
// 100k, then the next round in a rotated order), so a machine that slows down meanwhile slows all three;
// the benchmarks then report those samples in the usual table and the summary prints the ratios.
#include "app/core/time/local_day.h"
#include "bench/support/bench_support.h"
#include "bench/support/user_data.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace orvel;
using namespace orvel::bench;

namespace {

constexpr int rounds = 10;

// A home of its own per side: its data, config, cache and runtime folders.
struct Home {
    QTemporaryDir dir;

    QString folder(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(name), folder(name));
        // A runtime folder of its own, so each start is the only Orvel there and does not hand itself to
        // another that runs.
        const QString runtime = folder("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        return env;
    }

    // Where Orvel keeps its data under this home (its organisation and application names, as the
    // executable sets them).
    QString appData() const {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", folder("XDG_DATA_HOME").toLocal8Bit());
        const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        qputenv("XDG_DATA_HOME", saved);
        return path;
    }
};

// One start to its first frame with Today drawn, in seconds; a negative value when it never showed one.
double startUntilContent(const QString& program, const QStringList& arguments, const Home& home) {
    QProcess process;
    process.setProcessEnvironment(home.environment());
    // A sanitized build on a big database starts slowly; a start that shows nothing fails after this.
    QDeadlineTimer deadline(std::chrono::minutes(3));
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    double seconds = -1;
    while (!deadline.hasExpired()) {
        process.waitForReadyRead(200);
        output += process.readAllStandardOutput();
        if (output.contains("first content frame")) {
            seconds = double(timer.nsecsElapsed()) / 1e9;
            break;
        }
        if (process.state() == QProcess::NotRunning) break;
    }
    if (seconds < 0)
        std::fprintf(stderr, "%s showed no content; it said:\n%s\n", qPrintable(program),
                     process.readAllStandardError().right(4000).constData());
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    return seconds;
}

QString besideThis(const char* name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

struct Side {
    const char* name;
    QString program;
    QStringList arguments;
    Home* home;
};

std::map<std::string, std::vector<double>>& samples() {
    static std::map<std::string, std::vector<double>> all;
    return all;
}

// Years of use in the data folder Orvel will open, around today as Orvel will see it.
void fillWithUserData(const Home& home) {
    const QString folder = home.appData();
    QDir().mkpath(folder);
    AppDatabase db([folder] { return folder; });
    QElapsedTimer timer;
    timer.start();
    const UserData data = wait(db.transaction(
        [&db](SqlConnection& c) { return generateUserData(c, db, localMidnight(QDate::currentDate())); }));
    std::printf("Generated %zu tasks and their time entries in %.1f s (not timed)\n", data.taskIds.size(),
                double(timer.nsecsElapsed()) / 1e9);
}

// Every side once untimed, then `rounds` interleaved starts.
bool collect(const std::vector<Side>& sides) {
    for (const Side& side : sides) {
        if (startUntilContent(side.program, side.arguments, *side.home) < 0) {
            std::fprintf(stderr, "%s never showed its content\n", side.name);
            return false;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < sides.size(); ++i) {
            const Side& side = sides[(i + size_t(round)) % sides.size()];
            const double seconds = startUntilContent(side.program, side.arguments, *side.home);
            if (seconds < 0) {
                std::fprintf(stderr, "%s never showed its content\n", side.name);
                return false;
            }
            samples()[side.name].push_back(seconds);
        }
    }
    return true;
}

void replay(benchmark::State& state, const char* side) {
    const std::vector<double>& times = samples()[side];
    size_t next = 0;
    for (auto _ : state) {
        if (next >= times.size()) {
            state.SkipWithError("no start was measured");
            break;
        }
        state.SetIterationTime(times[next++]);
    }
}

} // namespace

static void BM_Start_BareMaterialWindow(benchmark::State& state) {
    replay(state, "bare");
}
BENCHMARK(BM_Start_BareMaterialWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);

static void BM_Start_Orvel_Empty(benchmark::State& state) {
    replay(state, "empty");
}
BENCHMARK(BM_Start_Orvel_Empty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);

static void BM_Start_Orvel_100kTasks(benchmark::State& state) {
    replay(state, "100k");
}
BENCHMARK(BM_Start_Orvel_100kTasks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(rounds);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // As the executable names itself, so the data folder found here is the one it opens.
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvenor"));
    Home bareHome, emptyHome, userHome;
    const QStringList report{QStringLiteral("--report-first-frame")};
    const std::vector<Side> sides{{"bare", besideThis("bare_material_window"), {}, &bareHome},
                                  {"empty", besideThis("Orvel"), report, &emptyHome},
                                  {"100k", besideThis("Orvel"), report, &userHome}};
    const std::string suffix = "/iterations:" + std::to_string(rounds) + "/manual_time";
    return runWithRatios(argc, argv,
                         {{"start to Today drawn, empty database", "BM_Start_Orvel_Empty" + suffix,
                           "BM_Start_BareMaterialWindow" + suffix, "Orvel / bare Material window"},
                          {"start to Today drawn, 100k tasks", "BM_Start_Orvel_100kTasks" + suffix,
                           "BM_Start_BareMaterialWindow" + suffix, "Orvel / bare Material window"}},
                         [&] {
                             fillWithUserData(userHome);
                             if (!collect(sides))
                                 std::fprintf(stderr, "The start-up figures are incomplete.\n");
                         });
}
