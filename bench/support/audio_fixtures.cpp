#include "bench/support/audio_fixtures.h"

#include <QProcess>
#include <chrono>
#include <ctime>

namespace orvel::bench {

void runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
}

QStringList myLines() {
    return {"five six seven", "let us look at the plan for next week", "eight nine ten",
            "I will send the notes after this call"};
}

QStringList theirLines() {
    return {"that sounds good to me", "one two three four", "we can ship it on friday",
            "six seven eight nine"};
}

void renderSpokenTrack(const QDir& scratch, const QString& name, const QStringList& phrases,
                       double leadSeconds, const QStringList& format, const QString& path, double seconds) {
    QStringList parts;
    const QString lead = scratch.filePath(name + QStringLiteral("-lead.wav"));
    runTool(QStringLiteral(ORVEL_SOX),
            {"-n", "-r", "22050", "-c", "1", "-b", "16", lead, "trim", "0", QString::number(leadSeconds)});
    parts << lead;
    const QString pause = scratch.filePath(QStringLiteral("pause.wav"));
    runTool(QStringLiteral(ORVEL_SOX), {"-n", "-r", "22050", "-c", "1", "-b", "16", pause, "trim", "0", "3"});
    for (int index = 0; index < phrases.size(); ++index) {
        const QString spoken = scratch.filePath(QStringLiteral("%1-%2.wav").arg(name).arg(index));
        runTool(QStringLiteral(ORVEL_ESPEAK_NG),
                {"-v", "en+klatt2", "-s", "170", "-w", spoken, phrases[index]});
        parts << spoken << pause;
    }
    const QString block = scratch.filePath(name + QStringLiteral("-block.wav"));
    runTool(QStringLiteral(ORVEL_SOX), parts + QStringList{block});
    runTool(QStringLiteral(ORVEL_SOX),
            QStringList{block} + format +
                QStringList{path, "repeat", "20", "trim", "0", QString::number(seconds)});
}

qint64 threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void PacedSource::start(Deliver deliver) {
    thread_ = std::thread([this, deliver = std::move(deliver)] {
        const auto begin = std::chrono::steady_clock::now();
        double seconds = 0.0;
        qint64 pacing = 0;
        const auto account = [&] {
            if (accounting_) accounting_->pacingCpuNanoseconds += pacing;
        };
        for (const host::PcmBuffer& buffer : buffers_) {
            const auto due = begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(seconds / pace_));
            const qint64 waitFrom = accounting_ ? threadCpuNanoseconds() : 0;
            {
                std::unique_lock lock(mutex_);
                if (wake_.wait_until(lock, due, [this] { return stopping_; })) {
                    account();
                    return;
                }
            }
            if (accounting_) pacing += threadCpuNanoseconds() - waitFrom;
            deliver(buffer.format, buffer.data);
            seconds += double(buffer.frames()) / buffer.format.sampleRate;
        }
        account();
        ++finished_;
        if (accounting_ && accounting_->whenDelivered) accounting_->whenDelivered();
    });
}

void PacedSource::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

} // namespace orvel::bench
