#pragma once

// Audio for the recording benchmarks: spoken tracks rendered by espeak-ng and sox, and a stand-in device
// that delivers buffers from a thread of its own at a device's pace.

#include "host/transcription/audio_capture.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvel::bench {

// Runs a tool to its end; a failure ends the benchmark with the tool's error output.
void runTool(const QString& program, const QStringList& arguments);

// What each side of the benchmarks' meeting says.
QStringList myLines();
QStringList theirLines();

// A half-minute block of the phrases with pauses after a lead of silence, repeated to `seconds` and written
// to `path` in the given sox format. Working files go to `scratch`.
void renderSpokenTrack(const QDir& scratch, const QString& name, const QStringList& phrases,
                       double leadSeconds, const QStringList& format, const QString& path, double seconds);

// The calling thread's CPU time, as the stand-ins read it around each wait for a buffer's due time.
qint64 threadCpuNanoseconds();

// Delivers its buffers from a thread of its own, `pace` times as fast as a device would, each from its own
// memory as a device's callback does (the recording copies it); counts up `finished` once all are
// delivered.
class PacedSource final : public host::AudioSource {
public:
    // What the stand-ins of one recording share with the benchmark. The pacing (sleeping until each
    // buffer is due) is the device clock's work, which a real device does without the process's CPU, so a
    // benchmark can count it out; the copy and the delivery stay in.
    struct Accounting {
        std::atomic<qint64> pacingCpuNanoseconds{0};
        // On the source's thread, once it has delivered everything.
        std::function<void()> whenDelivered;
    };

    PacedSource(host::AudioFormat format, const std::vector<host::PcmBuffer>& buffers,
                std::atomic<int>& finished, double pace = 1.0, Accounting* accounting = nullptr)
        : format_(format), buffers_(buffers), finished_(finished), pace_(pace), accounting_(accounting) {}
    ~PacedSource() override { stop(); }

    std::optional<host::AudioFormat> format() const override { return format_; }
    void start(Deliver deliver) override;
    void stop() override;

private:
    host::AudioFormat format_;
    const std::vector<host::PcmBuffer>& buffers_;
    std::atomic<int>& finished_;
    double pace_;
    Accounting* accounting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace orvel::bench
