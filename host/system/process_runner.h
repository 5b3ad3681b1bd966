#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel::host {

// Runs a command-line tool of the system and hands back what it printed, without holding up the main
// thread. Tests give the services a runner that plays the tool.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // The standard output of a run that exited with status 0; none when the tool could not start, failed
    // or ran past its own limit (it is then ended).
    virtual QCoro::Task<std::optional<QByteArray>> run(QString program, QStringList arguments) = 0;
};

// Runs the real tools, found on PATH, ending any that runs longer than a minute.
std::shared_ptr<ProcessRunner> systemProcessRunner();

} // namespace orvel::host
