#include "host/command_line/orvel_command_line.h"

#include "host/command_line/command_line_request.h"

#include <QCommandLineParser>

namespace orvel::host {

OrvelOptions::OrvelOptions()
    : screenshot(QStringLiteral("screenshot"),
                 QStringLiteral("Save the main window to <file> once it has rendered, then quit."),
                 QStringLiteral("file")),
      smoke(QStringLiteral("smoke"), QStringLiteral("Quit with success once the main window has rendered.")),
      firstFrame(QStringLiteral("report-first-frame"),
                 QStringLiteral("Print \"first content frame <n>\" once a frame shows the first screen's "
                                "content (Today's task list drawn), then quit.")),
      firstFrameThenStay(QStringLiteral("report-first-frame-and-stay"),
                         QStringLiteral("As --report-first-frame, but keep running afterwards.")),
      // Host tests run Orvel with an App library that plays the channels from their script.
      library(QStringLiteral("app-library"),
              QStringLiteral("Load the application library from <file> instead of the one beside Orvel."),
              QStringLiteral("file")) {}

void OrvelOptions::addTo(QCommandLineParser& parser) const {
    parser.setApplicationDescription(QStringLiteral("Orvel, a desktop work planner"));
    parser.addHelpOption();
    parser.addOption(screenshot);
    parser.addOption(smoke);
    parser.addOption(firstFrame);
    parser.addOption(firstFrameThenStay);
    parser.addOption(library);
    addCommandLineVerbs(parser);
}

} // namespace orvel::host
