// Orvel: the native host. It owns the windows and native services, and loads the App library.
#include "host/main_window.h"
#include "host/window/first_frame.h"
#include "host/window/window_place.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {

// The soft limit on open files is often far below what the system allows this process; the agent server's
// connections, the database and the recorder all draw on it.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

int main(int argc, char* argv[]) {
    raiseOpenFileLimit();
    // Widgets, not only Qt Quick: the tray's icon, its menu and its alert boxes are widgets.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QApplication::setOrganizationDomain(QStringLiteral("halvenor.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.halvenor.orvel"));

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
        QStringLiteral("Print \"first content frame <n>\" once a frame with content is shown, then quit."));
    // Host tests run Orvel with an App library that plays the channels from their script.
    const QCommandLineOption libraryOption(
        QStringLiteral("app-library"),
        QStringLiteral("Load the application library from <file> instead of the one beside Orvel."),
        QStringLiteral("file"));
    parser.addOption(screenshotOption);
    parser.addOption(smokeOption);
    parser.addOption(firstFrameOption);
    parser.addOption(libraryOption);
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
    if (parser.isSet(firstFrameOption)) orvel::host::reportFirstContentFrame(window);
    return app.exec();
}
