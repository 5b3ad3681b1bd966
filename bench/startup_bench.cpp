// Cold start: from starting the process to the first frame that shows content, Orvel against a bare Qt
// Quick window in the Material style started the same way in the same run. Orvel starts on a data folder
// of its own that a first, untimed start has filled, as a user's second start would find it.
#include "bench/support/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orvel::bench;

namespace {
QTemporaryDir& home() {
    static QTemporaryDir dir;
    return dir;
}

// One start to its first content frame, in seconds; a negative value when it never showed one.
double startUntilContent(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home().filePath(QString::fromLatin1(name)));
    // A runtime folder of its own, so each start is the only Orvel there and does not hand itself to
    // another that runs.
    const QString runtime = home().filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    while (!output.contains("first content frame") && process.waitForReadyRead(30000))
        output += process.readAllStandardOutput();
    const double seconds = output.contains("first content frame") ? double(timer.nsecsElapsed()) / 1e9 : -1;
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return seconds;
}

void measureStart(benchmark::State& state, const QString& program, const QStringList& arguments) {
    for (auto _ : state) {
        const double seconds = startUntilContent(program, arguments);
        if (seconds < 0) {
            state.SkipWithError("no content frame");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

QString besideThis(const char* name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}
} // namespace

static void BM_Start_BareMaterialWindow(benchmark::State& state) {
    measureStart(state, besideThis("bare_material_window"), {});
}
BENCHMARK(BM_Start_BareMaterialWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_Start_Orvel(benchmark::State& state) {
    measureStart(state, besideThis("Orvel"), {QStringLiteral("--report-first-frame")});
}
BENCHMARK(BM_Start_Orvel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runWithRatios(
        argc, argv,
        {{"start to the first frame with content", "BM_Start_Orvel/iterations:10/manual_time",
          "BM_Start_BareMaterialWindow/iterations:10/manual_time", "Orvel / bare Material window"}},
        [] { startUntilContent(besideThis("Orvel"), {QStringLiteral("--report-first-frame")}); });
}
