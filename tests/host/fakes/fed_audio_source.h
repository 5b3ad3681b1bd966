#pragma once

// Audio sources for recording tests: buffers fed from a thread of their own, as a device would, at a pace
// the test picks (real time, faster, or all at once). Sources made by one factory share a record of what
// they did, which the test reads after the session has taken them over.

#include "host/transcription/audio_capture.h"
#include "host/transcription/live_transcription_session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sndfile.h>
#include <thread>
#include <vector>

namespace orvel::test {

// Lets a recording take what its sources have delivered: it takes its queues on a cadence, not per buffer.
inline void letTheRecordingTakeItsAudio() {
    QEventLoop loop;
    QTimer::singleShot(2 * host::LiveTranscriptionSession::takeInterval, &loop, &QEventLoop::quit);
    loop.exec();
}

struct FedSourceRecord {
    std::atomic<int> made{0};
    std::atomic<int> started{0};
    std::atomic<int> stops{0};
    std::atomic<qint64> framesDelivered{0};
    std::atomic<int> buffersDelivered{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> deliveredOnMainThread{false};
};

struct FedSourceScript {
    host::AudioFormat format;
    std::vector<host::PcmBuffer> buffers;
    // Seconds of audio per second of delivery; 0 delivers everything at once.
    double pace = 0.0;
    // Like the system tap, a source that knows its format only once started.
    bool formatOnlyOnceStarted = false;
    bool noFormat = false;
    std::function<void()> failStart; // throws
};

class FedAudioSource final : public host::AudioSource {
public:
    FedAudioSource(FedSourceScript script, std::shared_ptr<FedSourceRecord> record)
        : script_(std::move(script)), record_(std::move(record)) {
        ++record_->made;
    }
    ~FedAudioSource() override { stop(); }

    std::optional<host::AudioFormat> format() const override {
        if (script_.noFormat || (script_.formatOnlyOnceStarted && !running_)) return std::nullopt;
        return script_.format;
    }

    void start(Deliver deliver) override {
        if (script_.failStart) script_.failStart();
        running_ = true;
        ++record_->started;
        QThread* mainThread = QCoreApplication::instance()->thread();
        thread_ = std::thread([this, deliver = std::move(deliver), mainThread] {
            const auto begin = std::chrono::steady_clock::now();
            double seconds = 0.0;
            for (const auto& buffer : script_.buffers) {
                if (script_.pace > 0) {
                    const auto due = begin + std::chrono::duration<double>(seconds / script_.pace);
                    std::unique_lock lock(mutex_);
                    if (wake_.wait_until(lock, due, [this] { return stopping_; })) return;
                }
                {
                    const std::lock_guard lock(mutex_);
                    if (stopping_) return;
                }
                if (QThread::currentThread() == mainThread) record_->deliveredOnMainThread = true;
                record_->framesDelivered += buffer.frames();
                ++record_->buffersDelivered;
                deliver(buffer.format, buffer.data);
                seconds += double(buffer.frames()) / buffer.format.sampleRate;
            }
            record_->finished = true;
        });
    }

    void stop() override {
        ++record_->stops;
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    FedSourceScript script_;
    std::shared_ptr<FedSourceRecord> record_;
    std::atomic<bool> running_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

inline host::AudioSourceFactory fedSource(FedSourceScript script, std::shared_ptr<FedSourceRecord> record) {
    return [script = std::move(script), record = std::move(record)] {
        return std::make_unique<FedAudioSource>(script, record);
    };
}

// A file's audio, in its own sample type, cut into buffers of the given frames.
inline FedSourceScript scriptFromFile(const QString& path, qint64 framesPerBuffer, double pace = 0.0) {
    FedSourceScript script;
    script.pace = pace;
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return script;
    }
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const host::SampleType type = subtype == SF_FORMAT_FLOAT    ? host::SampleType::Float32
                                  : subtype == SF_FORMAT_PCM_32 ? host::SampleType::Int32
                                                                : host::SampleType::Int16;
    script.format = {double(info.samplerate), info.channels, type};
    const int frameBytes = script.format.bytesPerFrame();
    while (true) {
        QByteArray data(qsizetype(framesPerBuffer) * frameBytes, Qt::Uninitialized);
        sf_count_t read = 0;
        if (type == host::SampleType::Float32)
            read = sf_readf_float(file, reinterpret_cast<float*>(data.data()), framesPerBuffer);
        else if (type == host::SampleType::Int32)
            read = sf_readf_int(file, reinterpret_cast<int*>(data.data()), framesPerBuffer);
        else
            read = sf_readf_short(file, reinterpret_cast<short*>(data.data()), framesPerBuffer);
        if (read <= 0) break;
        data.truncate(qsizetype(read) * frameBytes);
        script.buffers.push_back({script.format, data});
    }
    sf_close(file);
    return script;
}

} // namespace orvel::test
