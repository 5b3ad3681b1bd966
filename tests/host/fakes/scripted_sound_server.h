#pragma once

// A sound server that answers from a script: its default output and monitor, the monitor's format, a step
// that fails with a libpulse error number, and fragments played from a loop thread of its own once the
// stream is ready. It records the stream format it was asked for and how often it was disconnected.

#include "host/transcription/system_audio_tap.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <mutex>
#include <pulse/def.h>
#include <thread>
#include <vector>

namespace orvel::test {

struct SoundServerScript {
    enum class Step {
        none,
        connect,
        defaultSink,
        sinkMonitor,
        sourceSpec,
        createStream,
        connectStream,
        ready
    };
    Step failAt = Step::none;
    int error = PA_ERR_CONNECTIONREFUSED;
    QByteArray sink = "alsa_output.pci.analog-stereo";
    QByteArray monitor = "alsa_output.pci.analog-stereo.monitor";
    pa_sample_spec monitorSpec{PA_SAMPLE_S16LE, 44100, 2};
    // Each fragment's bytes, played in order.
    std::vector<QByteArray> fragments;
};

struct SoundServerRecord {
    std::mutex mutex;
    std::optional<pa_sample_spec> requested;
    QByteArray connectedSource;
    std::atomic<int> disconnects{0};
    std::atomic<int> fragmentsPlayed{0};
    std::atomic<bool> playedOnMainThread{false};
    std::atomic<bool> playedAfterDisconnect{false};
};

class ScriptedSoundServer final : public host::SoundServer {
public:
    using Step = SoundServerScript::Step;

    ScriptedSoundServer(SoundServerScript script, std::shared_ptr<SoundServerRecord> record)
        : script_(std::move(script)), record_(std::move(record)) {}
    ~ScriptedSoundServer() override { disconnect(); }

    int connect() override { return answer(Step::connect); }
    int defaultSink(QByteArray& name) override {
        name = script_.sink;
        return answer(Step::defaultSink);
    }
    int sinkMonitor(const QByteArray&, QByteArray& monitor) override {
        monitor = script_.monitor;
        return answer(Step::sinkMonitor);
    }
    int sourceSpec(const QByteArray&, pa_sample_spec& spec) override {
        spec = script_.monitorSpec;
        return answer(Step::sourceSpec);
    }
    int createStream(const pa_sample_spec& spec) override {
        const std::lock_guard lock(record_->mutex);
        record_->requested = spec;
        return answer(Step::createStream);
    }
    int connectStream(const QByteArray& source, OnFragment onFragment) override {
        {
            const std::lock_guard lock(record_->mutex);
            record_->connectedSource = source;
        }
        onFragment_ = std::move(onFragment);
        return answer(Step::connectStream);
    }
    int waitUntilReady() override {
        if (const int error = answer(Step::ready)) return error;
        QThread* mainThread = QCoreApplication::instance()->thread();
        loop_ = std::thread([this, mainThread] {
            for (const QByteArray& fragment : script_.fragments) {
                if (stopping_) return;
                if (QThread::currentThread() == mainThread) record_->playedOnMainThread = true;
                onFragment_(fragment.constData(), size_t(fragment.size()));
                ++record_->fragmentsPlayed;
            }
        });
        return 0;
    }
    void disconnect() override {
        stopping_ = true;
        if (loop_.joinable()) loop_.join();
        ++record_->disconnects;
        disconnected_ = true;
    }

private:
    int answer(Step step) const { return script_.failAt == step ? script_.error : 0; }

    SoundServerScript script_;
    std::shared_ptr<SoundServerRecord> record_;
    OnFragment onFragment_;
    std::atomic<bool> stopping_{false};
    bool disconnected_ = false;
    std::thread loop_;
};

inline std::unique_ptr<host::SystemAudioTap> scriptedTap(SoundServerScript script,
                                                         std::shared_ptr<SoundServerRecord> record) {
    return std::make_unique<host::SystemAudioTap>(
        std::make_unique<ScriptedSoundServer>(std::move(script), std::move(record)));
}

} // namespace orvel::test
