// "What's next" from a terminal: `Orvel --whats-next` against a running Orvel, from starting the process
// to its exit, beside a bare Qt client process doing the same exchange on the same socket. The running
// Orvel has the real App library on an offscreen display, in a runtime and data folder of its own.
#include "bench/support/bench_support.h"
#include "host/command_line/command_line_request.h"
#include "host/command_line/instance_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <variant>

using namespace orvel;

namespace {

QTemporaryDir& home() {
    static QTemporaryDir dir;
    return dir;
}

QString runtimeFolder() {
    return home().filePath(QStringLiteral("runtime"));
}

QString besideThis(const char* name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

QProcessEnvironment environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home().filePath(QString::fromLatin1(name)));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    return env;
}

// One run of a process to its exit; its standard output, or none when it failed.
std::optional<QByteArray> runOnce(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    return process.readAllStandardOutput();
}

QByteArray whatsNextLine() {
    QCommandLineParser parser;
    host::addCommandLineVerbs(parser);
    parser.process(QStringList{QStringLiteral("Orvel"), QStringLiteral("--whats-next")});
    const auto request = host::commandLineRequest(parser);
    return std::get<host::CommandLineRequest>(request).encode().trimmed();
}

// The running Orvel every run talks to.
class RunningOrvel {
public:
    RunningOrvel() {
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        process_.setProcessEnvironment(environment());
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(besideThis("Orvel"), {});
        process_.waitForStarted();
        // The first answer waits for the library to be ready.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            if (QFile::exists(host::instanceSocketPath(runtimeFolder())) &&
                runOnce(besideThis("Orvel"), {QStringLiteral("--whats-next")}))
                return;
            QThread::msleep(100);
        }
        std::fprintf(stderr, "Orvel did not answer --whats-next within a minute\n");
    }
    ~RunningOrvel() {
        process_.terminate();
        if (!process_.waitForFinished(10000)) process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

RunningOrvel& runningOrvel() {
    static RunningOrvel running;
    return running;
}

void measure(benchmark::State& state, const QString& program, const QStringList& arguments) {
    runningOrvel();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto output = runOnce(program, arguments);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!output || output->isEmpty()) {
            state.SkipWithError("no answer");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_WhatsNext_Orvel(benchmark::State& state) {
    measure(state, besideThis("Orvel"), {QStringLiteral("--whats-next")});
}
BENCHMARK(BM_WhatsNext_Orvel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WhatsNext_BareClient(benchmark::State& state) {
    measure(state, besideThis("bare_socket_client"),
            {host::instanceSocketPath(runtimeFolder()), QString::fromUtf8(whatsNextLine())});
}
BENCHMARK(BM_WhatsNext_BareClient)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench::runWithRatios(
        argc, argv,
        {{"`Orvel --whats-next` against a running Orvel", "BM_WhatsNext_Orvel/iterations:20/manual_time",
          "BM_WhatsNext_BareClient/iterations:20/manual_time", "Orvel / bare socket client (goal <= 1.5x)"}},
        [] { runningOrvel(); });
}
