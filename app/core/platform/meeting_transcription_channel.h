#pragma once

#include "app/core/async/stream.h"
#include "engine/method_channel.h"
#include "engine/protocol/meeting_transcription.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace orvel {

// The partial transcript of a live recording so far.
using VolatileTranscript = protocol::meeting_transcription::VolatileTranscript;

struct TranscriptionCapability {
    bool supported = false;       // the device can transcribe the current language
    bool localeInstalled = false; // the language's speech model is present

    static constexpr TranscriptionCapability unsupported() { return {}; }
    bool operator==(const TranscriptionCapability&) const = default;
};

enum class MicPermissionStatus { authorized, denied, undetermined };

// Audio path, locale id, and whether the system's audio is recorded as a second track.
using StartedRecording = protocol::meeting_transcription::Started;
using StoppedRecording = protocol::meeting_transcription::Stopped;
using MeetingSummary = protocol::meeting_transcription::Summary;

// Microphone and system-audio permissions, on-device transcription and its language download, recording
// sessions with live partial transcripts, and summaries.
//
// Permission and availability questions degrade to undetermined, false or unsupported when the native side
// refuses or does not answer; cancelling is best effort. Deleting audio passes an error reply on and
// counts a missing native side as done (nothing recorded, nothing to delete). Starting, stopping, retrying,
// downloading and summarising pass failures on unchanged: an error reply as engine::PlatformError with the
// native code and message, a missing native side as engine::MissingHandlerError. In every answer a value of
// another kind than expected is a type error (engine::ChannelTypeError).
class MeetingTranscriptionChannel {
public:
    explicit MeetingTranscriptionChannel(engine::BinaryMessenger& messenger);
    ~MeetingTranscriptionChannel();
    MeetingTranscriptionChannel(const MeetingTranscriptionChannel&) = delete;
    MeetingTranscriptionChannel& operator=(const MeetingTranscriptionChannel&) = delete;

    QCoro::Task<MicPermissionStatus> micPermissionStatus() const;
    QCoro::Task<bool> requestMicPermission() const;
    QCoro::Task<void> requestSystemAudioPermission() const;
    QCoro::Task<TranscriptionCapability> checkAvailability() const;
    // Progress arrives on downloadProgress() meanwhile.
    QCoro::Task<bool> downloadLocale() const;
    QCoro::Task<StartedRecording> startRecording(const QString& sessionId) const;
    QCoro::Task<StoppedRecording> stopRecording(const QString& sessionId) const;
    QCoro::Task<void> cancelRecording(const QString& sessionId) const;
    QCoro::Task<QString> retryTranscription(const QString& audioPath, const QString& localeId) const;
    QCoro::Task<void> deleteAudio(const QString& audioPath) const;
    QCoro::Task<MeetingSummary> summarize(const QString& transcript) const;

    // Both reach only current listeners.
    Stream<VolatileTranscript> volatileTranscripts() const { return volatileTranscripts_.stream(); }
    // The fraction of the language download done, 0 to 1.
    Stream<double> downloadProgress() const { return downloadProgress_.stream(); }

    // Ends both streams and stops taking native calls.
    void dispose();

private:
    engine::MethodChannel channel_;
    StreamController<VolatileTranscript> volatileTranscripts_;
    StreamController<double> downloadProgress_;
    bool disposed_ = false;
};

} // namespace orvel
