#pragma once

#include "host/local_model/local_model.h"
#include "host/transcription/live_transcription_session.h"
#include "host/transcription/meeting_summary.h"
#include "host/transcription/speaker_merge.h"
#include "host/transcription/speech_recognizer.h"

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel::host {

// Where the host records, transcribes and summarizes meetings: at most one live recording at a time, saved
// recordings transcribed again (the microphone file and, beside it, its system-audio companion), and
// summaries from the on-device language model. Lives on the main thread; one serves the whole run.
class TranscriptionEngine {
public:
    struct Availability {
        bool supported = false;
        bool localeInstalled = false;
        // BCP 47; empty when unsupported.
        QString localeId;
        bool operator==(const Availability&) const = default;
    };
    struct StartedSession {
        QString audioPath;
        QString localeId;
        bool systemAudio = false;
    };
    struct StoppedSession {
        QString transcript;
        bool systemAudioSilent = false;
    };

    // The buses hold the desktop portal (session) and logind (system), which keep the machine awake while
    // a recording is transcribed or summarized.
    TranscriptionEngine(std::shared_ptr<SpeechRecognizer> recognizer, QDBusConnection sessionBus,
                        QDBusConnection systemBus, std::shared_ptr<LocalModel> model = nullLocalModel(),
                        CaptureDevices devices = desktopCaptureDevices());
    ~TranscriptionEngine();
    TranscriptionEngine(const TranscriptionEngine&) = delete;
    TranscriptionEngine& operator=(const TranscriptionEngine&) = delete;

    // Each partial text of the live recording, with its session id; set by the channel.
    std::function<void(const QString& sessionId, const QString& text)> onVolatileTranscript;
    // A language download's progress, 0 to 1.
    std::function<void(double fraction)> onDownloadProgress;

    // Whether recordings can be transcribed, in which locale, and whether its model is installed. Never
    // fails.
    QCoro::Task<Availability> checkAvailability();
    // Installs the locale's model if it is missing, reporting progress at once and every 250 ms, then 1.0;
    // false when no locale can be transcribed. Throws what the download threw.
    QCoro::Task<bool> downloadLocale();
    // Starts the one live recording. Throws TranscriptionError: "sessionActive" while another is live or
    // starting, "micPermissionBlocked", "micPermissionDenied", "unsupported", or the session's own.
    QCoro::Task<StartedSession> startRecording(QString sessionId);
    // Stops the live recording with that id into its transcript; "noSession" when there is none. The engine
    // is free for another start at once, and both files stay, also when finalizing fails.
    QCoro::Task<StoppedSession> stopRecording(QString sessionId);
    // Cancels the live recording, whatever its id, deleting its files; nothing when none is live.
    QCoro::Task<void> cancelRecording();
    bool hasLiveRecording() const { return liveSession_ != nullptr; }
    // Where recordings come from, and the permissions to record them.
    const CaptureDevices& captureDevices() const { return devices_; }

    // Characters one summary prompt may carry if the model is asked about it: 8000 when the model cannot
    // count tokens (or says nothing usable), else the share of its context (4096 tokens when it does not
    // say) left by the instructions and a reserve, in this transcript's own characters per token.
    static QCoro::Task<qsizetype> chunkCharacterBudget(std::shared_ptr<LocalModel> model, QString transcript);
    // The transcript's summary: unless the model is unavailable ("summaryUnavailable" with the reason, and
    // nothing asked of it), up to three tries with pieces of the budget, half of it and a quarter while
    // the model's context overflows. Keeps the machine awake meanwhile. Throws TranscriptionError,
    // LocalModelError or MeetingSummaryReadError.
    QCoro::Task<MeetingSummary> summarize(QString transcript);
    // One summary of pieces of at most budget characters: a whole transcript's own, else one per piece
    // combined into one (also for a blank transcript, which has no pieces). Each request in a fresh session.
    QCoro::Task<MeetingSummary> summarizeChunked(QString transcript, qsizetype budget);

    // The transcript of a saved recording: "Me" and "Them" lines when its system-audio companion has
    // speech, the microphone text alone otherwise. Reads only files directly in the recordings folder; any
    // other path, or a missing file, is "audioMissing". A failure to transcribe the microphone file is
    // thrown; one of the companion leaves the microphone text alone. Neither file is changed.
    QCoro::Task<QString> transcribeFile(QString audioPath, QString localeId);

private:
    QCoro::Task<std::vector<SpeakerMerge::Segment>> transcribeTimed(QString path, QString localeId);
    // The user's locale if the recognizer can transcribe it, else en_US's, else none.
    std::optional<QString> resolvedLocale() const;
    QCoro::Task<void> ensureMicrophonePermission();

    std::shared_ptr<SpeechRecognizer> recognizer_;
    QDBusConnection sessionBus_;
    QDBusConnection systemBus_;
    std::shared_ptr<LocalModel> model_;
    CaptureDevices devices_;
    std::unique_ptr<LiveTranscriptionSession> liveSession_;
    // A start is under way: it counts as live, so two overlapping starts never both capture.
    bool starting_ = false;
};

} // namespace orvel::host
