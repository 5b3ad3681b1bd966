// Cold start: from starting the process to the first frame that shows Today's task list drawn, Orvel on an
// empty database and on a generated user's database of 100k tasks, against a bare Qt Quick window in the
// Material style started the same way. Each Orvel starts on a data folder of its own that a first, untimed
// start has opened, as a user's second start would find it. The starts are interleaved (bare, empty,
// 100k, then the next round in a rotated order), so a machine that slows down meanwhile slows all three;
// the benchmarks then report those samples in the usual table and the summary prints the ratios.
//
// At rest: the three again, started side by side and left running after their first frame. Ten seconds
// later each one's resident memory is read (VmRSS), and its CPU time (user and system) over the next ten
// seconds; the summary prints the memory against the bare window's and the CPU as a share of one core,
// and where each side's memory lies (its largest mappings, from /proc/<pid>/smaps) in the last round.
//
// "--at-rest-only" skips the timed starts, for work on memory that needs only the figures at rest.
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
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

using namespace orvel;
using namespace orvel::bench;

namespace {

constexpr int rounds = 10;
// Starts measured at rest, each side once per round.
constexpr int restRounds = 3;
// From the first frame to the memory reading, and the span the CPU time is read over after it.
constexpr auto settleTime = std::chrono::seconds(10);
constexpr auto cpuSpan = std::chrono::seconds(10);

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

// ---- At rest ----------------------------------------------------------------------------------------

// One field of /proc/<pid>/status ("VmRSS:   123456 kB") in kB.
std::optional<double> statusKb(qint64 pid, const QByteArray& field) {
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith(field + ':')) continue;
        bool ok = false;
        const double kb = line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble(&ok);
        if (ok) return kb;
    }
    return std::nullopt;
}

// The process's CPU time so far, user and system, in seconds.
std::optional<double> cpuSeconds(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray stat = file.readAll();
    // The fields after the command's name, which may itself hold spaces and parentheses; utime and
    // stime are the 14th and 15th fields of the whole line.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return std::nullopt;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Where a process's resident memory lies, in kB per mapping name: a file's name, "[heap]", "[stack]", or
// "[anonymous]" for the nameless mappings (other arenas' heaps, thread stacks, the JS heap, GPU buffers).
std::map<std::string, double> residentByMapping(qint64 pid) {
    std::map<std::string, double> kb;
    QFile file(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return kb;
    std::string name;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        // A mapping's header starts with its address range, in lower-case hex; a field starts with a
        // capitalised name and a colon.
        const char first = line.at(0);
        if ((first >= '0' && first <= '9') || (first >= 'a' && first <= 'f')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const QByteArray path = fields.size() >= 6 ? fields.mid(5).join(' ') : QByteArray();
            if (path.isEmpty())
                name = "[anonymous]";
            else if (path.startsWith('['))
                name = path.left(path.indexOf(']') + 1).toStdString();
            else
                name = path.mid(path.lastIndexOf('/') + 1).toStdString();
        } else if (line.startsWith("Rss:")) {
            kb[name] += line.mid(4).trimmed().split(' ').value(0).toDouble();
        }
    }
    return kb;
}

struct Rest {
    std::vector<double> residentMiB;
    std::vector<double> cpuPercent;
    std::map<std::string, double> lastByMapping; // kB
};

std::map<std::string, Rest>& rests() {
    static std::map<std::string, Rest> all;
    return all;
}

// One round: every side started at once and left running; false when one never drew its content.
bool measureAtRest(const std::vector<Side>& sides) {
    std::vector<std::unique_ptr<QProcess>> running;
    bool ok = true;
    for (const Side& side : sides) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(side.home->environment());
        process->setStandardErrorFile(side.home->folder("stderr.txt"));
        QStringList arguments = side.arguments;
        arguments.removeAll(QStringLiteral("--report-first-frame"));
        arguments << QStringLiteral("--report-first-frame-and-stay");
        process->start(side.program, arguments);
        running.push_back(std::move(process));
    }
    QDeadlineTimer deadline(std::chrono::minutes(3));
    for (size_t i = 0; i < sides.size() && ok; ++i) {
        QProcess& process = *running[i];
        QByteArray output;
        while (!output.contains("first content frame") && process.state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            process.waitForReadyRead(200);
            output += process.readAllStandardOutput();
        }
        if (!output.contains("first content frame")) {
            QFile said(sides[i].home->folder("stderr.txt"));
            said.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "%s showed no content at rest; it said:\n%s\n", sides[i].name,
                         said.readAll().right(4000).constData());
            ok = false;
        }
    }
    if (ok) {
        QThread::sleep(static_cast<unsigned long>(settleTime.count()));
        std::vector<std::optional<double>> before;
        for (size_t i = 0; i < sides.size(); ++i) {
            const std::optional<double> kb = statusKb(running[i]->processId(), "VmRSS");
            if (kb) rests()[sides[i].name].residentMiB.push_back(*kb / 1024);
            rests()[sides[i].name].lastByMapping = residentByMapping(running[i]->processId());
            before.push_back(cpuSeconds(running[i]->processId()));
        }
        QThread::sleep(static_cast<unsigned long>(cpuSpan.count()));
        for (size_t i = 0; i < sides.size(); ++i) {
            const std::optional<double> after = cpuSeconds(running[i]->processId());
            if (before[i] && after)
                rests()[sides[i].name].cpuPercent.push_back(100 * (*after - *before[i]) /
                                                            std::chrono::duration<double>(cpuSpan).count());
        }
    }
    for (auto& process : running) {
        process->terminate();
        if (!process->waitForFinished(30000)) {
            process->kill();
            process->waitForFinished();
        }
    }
    return ok;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printRest() {
    const Rest& bare = rests()["bare"];
    if (bare.residentMiB.empty()) return;
    std::printf(
        "\nAt rest (%d rounds; memory %lld s after the first frame, CPU over the %lld s after that):\n",
        restRounds, qint64(settleTime.count()), qint64(cpuSpan.count()));
    for (const char* side : {"bare", "empty", "100k"}) {
        const Rest& rest = rests()[side];
        if (rest.residentMiB.empty() || rest.cpuPercent.empty()) continue;
        std::printf("  %-5s resident %.1f MiB (median), CPU %.2f%% of a core (median), %.2f%% (highest)\n",
                    side, median(rest.residentMiB), median(rest.cpuPercent),
                    *std::max_element(rest.cpuPercent.begin(), rest.cpuPercent.end()));
    }
    // Where it lies, largest first; the rest of each side's mappings summed.
    std::printf("\nResident memory by mapping, last round (MiB):\n");
    for (const char* side : {"bare", "empty", "100k"}) {
        std::vector<std::pair<double, std::string>> sorted;
        double total = 0;
        for (const auto& [name, kb] : rests()[side].lastByMapping) {
            sorted.emplace_back(kb, name);
            total += kb;
        }
        if (sorted.empty()) continue;
        std::sort(sorted.rbegin(), sorted.rend());
        std::printf("  %-5s %.1f in all:", side, total / 1024);
        constexpr size_t shown = 10;
        double others = total;
        for (size_t i = 0; i < std::min(shown, sorted.size()); ++i) {
            std::printf(" %s %.1f,", sorted[i].second.c_str(), sorted[i].first / 1024);
            others -= sorted[i].first;
        }
        std::printf(" the rest %.1f\n", others / 1024);
    }
    const double bareMiB = median(bare.residentMiB);
    for (const auto& [side, what] : {std::pair{"empty", "empty database"}, std::pair{"100k", "100k tasks"}}) {
        const Rest& rest = rests()[side];
        if (!rest.residentMiB.empty() && bareMiB > 0)
            std::printf("Orvel / bare Material window, resident memory at rest, %s: %.2fx\n", what,
                        median(rest.residentMiB) / bareMiB);
    }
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
    // Taken out before the benchmark library reads the rest, as it refuses flags it does not know.
    bool atRestOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--at-rest-only") continue;
        atRestOnly = true;
        std::copy(argv + i + 1, argv + argc + 1, argv + i);
        --argc;
        break;
    }
    // As the executable names itself, so the data folder found here is the one it opens.
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvenor"));
    Home bareHome, emptyHome, userHome;
    const QStringList report{QStringLiteral("--report-first-frame")};
    const std::vector<Side> sides{{"bare", besideThis("bare_material_window"), {}, &bareHome},
                                  {"empty", besideThis("Orvel"), report, &emptyHome},
                                  {"100k", besideThis("Orvel"), report, &userHome}};
    const std::string suffix = "/iterations:" + std::to_string(rounds) + "/manual_time";
    const int status =
        runWithRatios(argc, argv,
                      {{"start to Today drawn, empty database", "BM_Start_Orvel_Empty" + suffix,
                        "BM_Start_BareMaterialWindow" + suffix, "Orvel / bare Material window"},
                       {"start to Today drawn, 100k tasks", "BM_Start_Orvel_100kTasks" + suffix,
                        "BM_Start_BareMaterialWindow" + suffix, "Orvel / bare Material window"}},
                      [&] {
                          fillWithUserData(userHome);
                          if (atRestOnly) {
                              // Each side's first start, untimed, as the timed starts would begin.
                              for (const Side& side : sides)
                                  startUntilContent(side.program, side.arguments, *side.home);
                              return;
                          }
                          if (!collect(sides)) std::fprintf(stderr, "The start-up figures are incomplete.\n");
                      });
    // A mistyped flag measures nothing.
    for (int round = 0; status == 0 && round < restRounds; ++round) {
        if (!measureAtRest(sides)) {
            std::fprintf(stderr, "The figures at rest are incomplete.\n");
            break;
        }
    }
    if (status == 0) printRest();
    return status;
}
