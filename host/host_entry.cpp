// The host's run: the windows, the native services and the App library. The executable's front loads this
// library only once it knows this start is the one Orvel that runs.
#include "host/host_entry.h"

#include "host/command_line/instance_server.h"
#include "host/command_line/orvel_command_line.h"
#include "host/main_window.h"
#include "host/window/first_frame.h"
#include "host/window/window_place.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <optional>

namespace {

void print(std::FILE* stream, const QString& text) {
    if (text.isEmpty()) return;
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QCoro::Task<void> runHere(orvel::host::CommandLineAnswers& answers, orvel::host::CommandLineRequest request) {
    const orvel::host::CommandLineReply reply = co_await answers.answer(std::move(request));
    print(stdout, reply.out);
    print(stderr, reply.err);
}

} // namespace

extern "C" Q_DECL_EXPORT int orvel_host_main(int argc, char** argv,
                                             const orvel::host::CommandLineRequest* request) {
    // Widgets, not only Qt Quick: the tray's icon, its menu and its alert boxes are widgets.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setOrganizationName(QStringLiteral("Halvenor"));
    QApplication::setOrganizationDomain(QStringLiteral("halvenor.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.halvenor.orvel"));
    QCommandLineParser parser;
    const orvel::host::OrvelOptions options;
    options.addTo(parser);
    parser.process(app);

    orvel::host::MainWindow window;
    // A screenshot is always taken at the default size.
    std::optional<orvel::host::WindowPlace> place;
    if (!parser.isSet(options.screenshot)) {
        place.emplace(orvel::host::WindowPlace::defaultFile());
        place->restore(window);
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                         [&window, &place] { place->save(window); });
    }
    const QString library =
        parser.isSet(options.library)
            ? parser.value(options.library)
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libApp.so"));
    QString error;
    if (!window.start(library, &error)) {
        std::fprintf(stderr, "Orvel could not start its application library: %s\n", qPrintable(error));
        return 1;
    }
    // The first frame carries the app: the window shows once the App library has put its root view in,
    // not empty frames before it. A start that never does still shows its window after a second.
    orvel::host::showWithFirstContent(window, std::chrono::seconds(1));

    if (parser.isSet(options.screenshot) || parser.isSet(options.smoke)) {
        const QString file = parser.value(options.screenshot);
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
    if (parser.isSet(options.firstFrame))
        orvel::host::reportFirstContentFrame(window, orvel::host::hasReadyContent);
    else if (parser.isSet(options.firstFrameThenStay))
        orvel::host::reportFirstContentFrame(window, orvel::host::hasReadyContent,
                                             orvel::host::AfterFirstContent::stay);

    // A verb given to the first Orvel runs here, once the library can take it.
    if (request && request->verb != orvel::host::CommandLineRequest::Verb::Raise) {
        if (auto* server =
                dynamic_cast<orvel::host::InstanceServer*>(window.service(QStringLiteral("command_line"))))
            runHere(server->answers(), *request);
    }
    return app.exec();
}
