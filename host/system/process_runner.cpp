#include "host/system/process_runner.h"

#include "host/system/system_log.h"

#include <QLoggingCategory>
#include <QProcess>
#include <qcoro/qcoroprocess.h>

namespace orvel::host {

namespace {

constexpr auto runLimit = std::chrono::minutes(1);

class SystemProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<std::optional<QByteArray>> run(QString program, QStringList arguments) override {
        auto process = std::make_unique<QProcess>();
        process->setStandardErrorFile(QProcess::nullDevice());
        process->setStandardInputFile(QProcess::nullDevice());
        const bool started = co_await qCoro(*process).start(program, arguments);
        if (!started) {
            qCInfo(lcSystem) << "Could not start" << program << ":" << process->errorString();
            co_return std::nullopt;
        }
        const bool finished = co_await qCoro(*process).waitForFinished(runLimit);
        if (!finished) {
            qCInfo(lcSystem) << program << "ran past its limit and was ended";
            process->kill();
            process->waitForFinished(1000);
            co_return std::nullopt;
        }
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
            qCInfo(lcSystem) << program << "failed with status" << process->exitCode();
            co_return std::nullopt;
        }
        co_return process->readAllStandardOutput();
    }
};
} // namespace

std::shared_ptr<ProcessRunner> systemProcessRunner() {
    return std::make_shared<SystemProcessRunner>();
}

} // namespace orvel::host
