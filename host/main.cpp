// Orvel: the native host. It owns the windows and native services, and loads the App library. One runs per
// user: a second start hands its command line to the first and ends.
#include "host/command_line/command_line_request.h"
#include "host/command_line/instance_server.h"
#include "host/main_window.h"
#include "host/window/first_frame.h"
#include "host/window/window_place.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLockFile>
#include <QThread>
#include <QTimer>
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

QCoro::Task<void> runHere(orvel::host::CommandLineAnswers& answers, orvel::host::CommandLineRequest request) {
    printed(co_await answers.answer(std::move(request)));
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

} // namespace

int main(int argc, char* argv[]) {
    raiseOpenFileLimit();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orvel, a desktop work planner"));
    parser.addHelpOption();
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"),
        QStringLiteral("Save the main window to <file> once it has rendered, then quit."),
        QStringLiteral("file"));
    const QCommandLineOption smokeOption(
        QStringLiteral("smoke"), QStringLiteral("Quit with success once the main window has rendered."));
    const QCommandLineOption firstFrameOption(
        QStringLiteral("report-first-frame"),
        QStringLiteral("Print \"first content frame <n>\" once a frame shows the first screen's content "
                       "(Today's task list drawn), then quit."));
    // Host tests run Orvel with an App library that plays the channels from their script.
    const QCommandLineOption libraryOption(
        QStringLiteral("app-library"),
        QStringLiteral("Load the application library from <file> instead of the one beside Orvel."),
        QStringLiteral("file"));
    parser.addOption(screenshotOption);
    parser.addOption(smokeOption);
    parser.addOption(firstFrameOption);
    parser.addOption(libraryOption);
    orvel::host::addCommandLineVerbs(parser);

    // Before any window or library: a start that finds Orvel running only hands it the request.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    orvel::host::CommandLineRequest request;
    std::unique_ptr<QLockFile> instanceLock;
    std::optional<QString> folder;
    if (parser.parse(arguments) && !parser.isSet(QStringLiteral("help"))) {
        const auto asked = orvel::host::commandLineRequest(parser);
        if (const QString* problem = std::get_if<QString>(&asked)) {
            print(stderr, *problem + QLatin1Char('\n'));
            return 1;
        }
        request = std::get<orvel::host::CommandLineRequest>(asked);
        folder = orvel::host::instanceFolder();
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
    }

    // Widgets, not only Qt Quick: the tray's icon, its menu and its alert boxes are widgets.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QApplication::setOrganizationDomain(QStringLiteral("halvenor.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.halvenor.orvel"));
    parser.process(app);

    orvel::host::MainWindow window;
    // A screenshot is always taken at the default size.
    std::optional<orvel::host::WindowPlace> place;
    if (!parser.isSet(screenshotOption)) {
        place.emplace(orvel::host::WindowPlace::defaultFile());
        place->restore(window);
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                         [&window, &place] { place->save(window); });
    }
    const QString library =
        parser.isSet(libraryOption)
            ? parser.value(libraryOption)
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libApp.so"));
    QString error;
    if (!window.start(library, &error)) {
        std::fprintf(stderr, "Orvel could not start its application library: %s\n", qPrintable(error));
        return 1;
    }
    // The first frame carries the app: the window shows once the App library has put its root view in,
    // not empty frames before it. A start that never does still shows its window after a second.
    orvel::host::showWithFirstContent(window, std::chrono::seconds(1));

    if (parser.isSet(screenshotOption) || parser.isSet(smokeOption)) {
        const QString file = parser.value(screenshotOption);
        // Give the first frames time to settle (fonts, layout), then capture and quit.
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&window, file] {
            static bool scheduled = false;
            if (scheduled) return;
            scheduled = true;
            QTimer::singleShot(500, &window, [&window, file] {
                if (!file.isEmpty() &&
                    !(QDir().mkpath(QFileInfo(file).absolutePath()) && window.grabWindow().save(file))) {
                    std::fprintf(stderr, "Could not save the screenshot to %s\n", qPrintable(file));
                    QCoreApplication::exit(1);
                    return;
                }
                // Closing the main window is what ends the app.
                window.close();
            });
        });
    }
    // Today drawn with its tasks, not the first frame with any item: the shell alone shows long before.
    if (parser.isSet(firstFrameOption))
        orvel::host::reportFirstContentFrame(window, orvel::host::hasReadyContent);

    // A verb given to the first Orvel runs here, once the library can take it.
    if (request.verb != orvel::host::CommandLineRequest::Verb::Raise) {
        if (auto* server =
                dynamic_cast<orvel::host::InstanceServer*>(window.service(QStringLiteral("command_line"))))
            runHere(server->answers(), request);
    }
    return app.exec();
}
