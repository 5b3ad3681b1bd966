// Orvel: the native host. It owns the windows and native services, and loads the App library. One runs per
// user: a second start hands its command line to the first and ends. This front needs only Qt Core and
// Network, so such a start maps none of the host's libraries; the one that runs loads them (the host
// library) once it holds the lock.
#include "host/command_line/command_line_request.h"
#include "host/command_line/instance_client.h"
#include "host/command_line/orvel_command_line.h"
#include "host/host_entry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLockFile>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <variant>

namespace {

// The soft limit on open files is often far below what the system allows this process; the agent server's
// connections, the database and the recorder all draw on it.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

void print(std::FILE* stream, const QString& text) {
    if (text.isEmpty()) return;
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int printed(const orvel::host::CommandLineReply& reply) {
    print(stdout, reply.out);
    print(stderr, reply.err);
    return reply.status;
}

// Hands the request to the Orvel that holds the lock. It listens once its library is in, so a second
// start right after the first waits for it a while.
int forward(const QString& folder, const orvel::host::CommandLineRequest& request) {
    const QString socket = orvel::host::instanceSocketPath(folder);
    QLockFile lock(orvel::host::instanceLockPath(folder));
    lock.setStaleLockTime(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto reply = orvel::host::forwardToInstance(socket, request)) return printed(*reply);
        // The other Orvel ended meanwhile: nobody is there to answer.
        if (lock.tryLock(0)) break;
        QThread::msleep(100);
    }
    print(stderr, QStringLiteral("Orvel isn't answering. Quit it and start it again.\n"));
    return 1;
}

// The host library beside this executable, wherever it was started from.
QString hostLibraryPath() {
    const QFileInfo executable(QStringLiteral("/proc/self/exe"));
    return QDir(QFileInfo(executable.canonicalFilePath()).absolutePath())
        .filePath(QString::fromLatin1(orvel::host::hostLibraryName));
}

} // namespace

int main(int argc, char* argv[]) {
    raiseOpenFileLimit();

    QCommandLineParser parser;
    const orvel::host::OrvelOptions options;
    options.addTo(parser);

    // Before any window or library: a start that finds Orvel running only hands it the request.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments) || parser.isSet(QStringLiteral("help"))) {
        // Prints the help, or what is wrong with the line, and ends.
        const QCoreApplication app(argc, argv);
        parser.process(app);
        return 1;
    }
    const auto asked = orvel::host::commandLineRequest(parser);
    if (const QString* problem = std::get_if<QString>(&asked)) {
        print(stderr, *problem + QLatin1Char('\n'));
        return 1;
    }
    const orvel::host::CommandLineRequest request = std::get<orvel::host::CommandLineRequest>(asked);
    std::unique_ptr<QLockFile> instanceLock;
    const std::optional<QString> folder = orvel::host::instanceFolder();
    if (!folder && request.verb != orvel::host::CommandLineRequest::Verb::Raise) {
        print(stderr, QStringLiteral("Orvel isn't running.\n"));
        return 1;
    }
    if (folder) {
        instanceLock = std::make_unique<QLockFile>(orvel::host::instanceLockPath(*folder));
        // Held for the run; a lock left by a process that is gone is taken over.
        instanceLock->setStaleLockTime(0);
        if (!instanceLock->tryLock(0)) {
            if (instanceLock->error() == QLockFile::LockFailedError) {
                const QCoreApplication forwarding(argc, argv);
                return forward(*folder, request);
            }
            std::fprintf(stderr, "Orvel could not take its lock in %s; it runs without one.\n",
                         qPrintable(*folder));
            instanceLock.reset();
        }
    }

    QLibrary host(hostLibraryPath());
    // Mapped until the process ends, as if linked: what it leaves for the exit (static data, the sanitizers'
    // reports) must still find its code.
    host.setLoadHints(QLibrary::PreventUnloadHint);
    const auto run = reinterpret_cast<orvel::host::HostEntryFunction>(
        host.load() ? host.resolve(orvel::host::hostEntrySymbol) : nullptr);
    if (!run) {
        std::fprintf(stderr, "Orvel could not load its host library: %s\n", qPrintable(host.errorString()));
        return 1;
    }
    return run(argc, argv, &request);
}
