#include "host/transcription/system_audio_tap.h"

#include "host/transcription/transcription_error.h"
#include "host/transcription/transcription_log.h"

#include <pulse/def.h>

namespace orvel::host {

namespace {

const QString tapUnavailable = QStringLiteral("systemAudioUnavailable");

[[noreturn]] void fail(const char* description) {
    throw TranscriptionError(tapUnavailable, QString::fromUtf8(description));
}

void check(int error, const char* description) {
    if (error == 0) return;
    throw TranscriptionError(
        tapUnavailable,
        QStringLiteral("%1 (PulseAudio error %2).").arg(QString::fromUtf8(description)).arg(error));
}

} // namespace

SystemAudioTap::SystemAudioTap(std::unique_ptr<SoundServer> server) : server_(std::move(server)) {}

SystemAudioTap::~SystemAudioTap() {
    stop();
}

void SystemAudioTap::start(Deliver deliver) {
    check(server_->connect(), "System audio could not be tapped");

    QByteArray sink;
    const int sinkError = server_->defaultSink(sink);
    check(sinkError != 0   ? sinkError
          : sink.isEmpty() ? int(PA_ERR_NOENTITY)
                           : 0,
          "The default output device could not be found");
    QByteArray monitor;
    check(server_->sinkMonitor(sink, monitor), "The default output device could not be found");
    if (monitor.isEmpty()) fail("The default output device has no monitor");

    pa_sample_spec monitorSpec{};
    check(server_->sourceSpec(monitor, monitorSpec), "The system-audio format could not be read");
    // Float whatever the monitor holds: the silence probe reads float samples only.
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, monitorSpec.rate, monitorSpec.channels};
    if (!pa_sample_spec_valid(&spec)) fail("The system-audio format is not usable.");
    format_ = AudioFormat{double(spec.rate), int(spec.channels), SampleType::Float32};
    qCInfo(TranscriptionLog::log, "system tap format: %f Hz, %u ch", format_->sampleRate,
           unsigned(spec.channels));

    check(server_->createStream(spec), "The system-audio device could not be created");
    const AudioFormat format = *format_;
    auto firstLogged = std::make_shared<bool>(false); // touched on the loop thread only
    check(server_->connectStream(
              monitor,
              [format, deliver = std::move(deliver), firstLogged](const void* data, size_t bytes) {
                  const auto frameBytes = size_t(format.bytesPerFrame());
                  const size_t frames = bytes / frameBytes;
                  if (!data || frames == 0) return;
                  if (!*firstLogged) {
                      *firstLogged = true;
                      qCInfo(TranscriptionLog::log, "system tap: first buffer received (%u frames)",
                             unsigned(frames));
                  }
                  // Copied before the fragment is dropped.
                  deliver(format,
                          QByteArrayView(static_cast<const char*>(data), qsizetype(frames * frameBytes)));
              }),
          "The system-audio stream could not be opened");
    if (const int error = server_->waitUntilReady()) {
        stop();
        check(error, "The system-audio stream could not be started");
    }
}

void SystemAudioTap::stop() {
    server_->disconnect();
}

std::unique_ptr<AudioSource> defaultOutputMonitor() {
    return std::make_unique<SystemAudioTap>(pulseSoundServer());
}

} // namespace orvel::host
