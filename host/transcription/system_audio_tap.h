#pragma once

// What this computer plays, for the other side of a call: the sound server's default output, recorded
// from its monitor. A monitor neither mutes playback nor adds a device, so the user keeps hearing the call
// and nothing new shows in the sound settings; no media role is set, since "phone" would make the server
// duck other streams.

#include "host/transcription/audio_capture.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <pulse/sample.h>

namespace orvel::host {

// The few sound-server calls the tap makes. Each answers 0 or a libpulse error number.
class SoundServer {
public:
    // Called on the server's own loop thread with one fragment of interleaved samples.
    using OnFragment = std::function<void(const void* data, size_t bytes)>;

    virtual ~SoundServer() = default;
    virtual int connect() = 0;
    // The default output's name (empty when there is none).
    virtual int defaultSink(QByteArray& name) = 0;
    // The monitor source of that output (empty when it has none).
    virtual int sinkMonitor(const QByteArray& sink, QByteArray& monitor) = 0;
    virtual int sourceSpec(const QByteArray& source, pa_sample_spec& spec) = 0;
    virtual int createStream(const pa_sample_spec& spec) = 0;
    virtual int connectStream(const QByteArray& source, OnFragment onFragment) = 0;
    // Until the stream runs or fails.
    virtual int waitUntilReady() = 0;
    // Ends the stream and the connection; no fragment arrives once it returns. Harmless more than once.
    virtual void disconnect() = 0;
};

// libpulse on its threaded main loop (PipeWire answers it too).
std::unique_ptr<SoundServer> pulseSoundServer();

// Records the default output's monitor as 32-bit float at the monitor's rate and channel count, whatever
// the monitor's own sample type, so the system track can be measured for silence. Start failures are
// TranscriptionError "systemAudioUnavailable" with a sentence and, where the server said why,
// " (PulseAudio error <n>).".
class SystemAudioTap final : public AudioSource {
public:
    explicit SystemAudioTap(std::unique_ptr<SoundServer> server);
    ~SystemAudioTap() override;

    // Known once started, and kept after the stop.
    std::optional<AudioFormat> format() const override { return format_; }
    void start(Deliver deliver) override;
    void stop() override;

private:
    std::unique_ptr<SoundServer> server_;
    std::optional<AudioFormat> format_;
};

// A tap on the desktop's sound server.
std::unique_ptr<AudioSource> defaultOutputMonitor();

} // namespace orvel::host
