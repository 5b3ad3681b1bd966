#pragma once

#include "host/transcription/audio_capture.h"
#include "host/transcription/buffer_converter.h"
#include "host/transcription/capture_file.h"
#include "host/transcription/device_permission.h"
#include "host/transcription/speaker_merge.h"
#include "host/transcription/speech_recognizer.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QTimer;

namespace orvel::host {

// What the system-audio track held: the loudest float sample and how many frames arrived. Frames with a
// peak of exactly zero mean the other side played pure digital silence.
struct SystemCaptureProbe {
    float peak = 0.0f;
    qint64 frames = 0;
};

// Where a recording's two tracks come from.
struct CaptureDevices {
    AudioSourceFactory microphone;
    // The other participants, as this computer plays them.
    AudioSourceFactory systemAudio;
    std::shared_ptr<DevicePermission> systemAudioPermission;
    // None answers authorized.
    std::shared_ptr<DevicePermission> microphonePermission;
};

// The default input through Qt Multimedia and the default output's monitor through the sound server; the
// session's programs need no permission for either.
CaptureDevices desktopCaptureDevices();

// One meeting being recorded: the microphone into <id>.caf and to the recognizer live, the system audio
// into <id>-system.caf when it can be had (else the microphone alone, and the log says why). Used once:
// start, then stop or cancel. Lives on the main thread, where its files are written, its audio converted
// and measured; the sources' threads only queue buffers.
class LiveTranscriptionSession {
public:
    // What the recognizer is fed: 16 kHz mono 16-bit.
    static constexpr AudioFormat analyzerFormat{16000.0, 1, SampleType::Int16};
    // How often the main thread takes what the sources queued. Waking it per buffer cost more than the
    // buffers' own work; a quarter of a second still keeps the partial text live.
    static constexpr std::chrono::milliseconds takeInterval{250};
    // What a crash may cost: audio still queued, and audio written since the header was last made current.
    static_assert(CaptureFile::headerSeconds * 1000 + double(takeInterval.count()) <= 1000,
                  "a crash loses at most a second of either track");

    // Creates the recordings folder, and no file.
    LiveTranscriptionSession(QString sessionId, QString localeId,
                             std::shared_ptr<SpeechRecognizer> recognizer, CaptureDevices devices);
    ~LiveTranscriptionSession();
    LiveTranscriptionSession(const LiveTranscriptionSession&) = delete;
    LiveTranscriptionSession& operator=(const LiveTranscriptionSession&) = delete;

    // Each new partial text of the microphone, on the main thread, in order.
    std::function<void(const QString& text)> onVolatile;

    // Starts system audio (if permitted and available), then the microphone and its recognition. Throws
    // TranscriptionError: the recognizer's own ("unsupported", "transcriberError"), the microphone file's
    // ("audioError"), or "audioError" "The microphone could not be started: <reason>". System-audio
    // failures never leave it.
    QCoro::Task<void> start();
    // Ends capture (microphone buffers still queued are dropped, every system buffer delivered is kept) and
    // returns the microphone's final results in order. Both files stay. Throws the recognizer's failure.
    QCoro::Task<std::vector<SpeakerMerge::Segment>> stopAndFinalize();
    // Ends everything and deletes both files. Never fails.
    QCoro::Task<void> cancel();

    const QString& sessionId() const { return sessionId_; }
    const QString& localeId() const { return localeId_; }
    const QString& audioPath() const { return audioPath_; }
    const QString& systemAudioPath() const { return systemAudioPath_; }
    // True once system audio is being captured, and still after the stop.
    bool systemAudioActive() const { return systemAudioActive_; }
    // Meaningful once the session was stopped or cancelled.
    const SystemCaptureProbe& systemCaptureProbe() const { return systemCaptureProbe_; }

private:
    void startSystemCapture(DevicePermission::Status permission);
    void abortSystemCapture();
    void startMicCapture();
    void takeQueued();
    void feedMicrophone();
    void feedSystemAudio();
    void teardownCapture();
    void teardownSystemCapture();

    const QString sessionId_;
    const QString localeId_;
    const std::shared_ptr<SpeechRecognizer> recognizer_;
    const CaptureDevices devices_;
    QString audioPath_;
    QString systemAudioPath_;
    bool systemAudioActive_ = false;
    SystemCaptureProbe systemCaptureProbe_;

    BufferConverter converter_;
    std::unique_ptr<RecognitionStream> stream_;
    std::vector<SpeakerMerge::Segment> segments_;
    std::unique_ptr<AudioSource> microphone_;
    std::unique_ptr<CaptureQueue> micQueue_;
    std::unique_ptr<CaptureFile> audioFile_;
    // Kept from one take to the next, so taking allocates nothing.
    std::vector<PcmBuffer> micTaken_;
    CaptureFile::Written micWritten_;
    QByteArray converted_;

    std::unique_ptr<AudioSource> systemTap_;
    std::unique_ptr<CaptureQueue> systemQueue_;
    std::unique_ptr<CaptureFile> systemAudioFile_;
    std::vector<PcmBuffer> systemTaken_;
    CaptureFile::Written systemWritten_;
    bool systemFeeding_ = false;
    SystemCaptureProbe systemRunning_;

    // Takes both queues while capturing.
    std::unique_ptr<QTimer> taker_;

    // Results and resumed coroutines check it: the session may be dropped while they wait.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace orvel::host
