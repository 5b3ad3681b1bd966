#pragma once

#include "engine/protocol/meeting_transcription.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel::host {

class TranscriptionEngine;

// Recording meetings and transcribing them on this machine. The tasks answer on the main thread; a failure
// the library should see is an engine::PlatformError with its code, and engine::MissingHandlerError means
// this machine cannot do it at all.
class Transcriber {
public:
    using Capability = protocol::meeting_transcription::Capability;
    using Started = protocol::meeting_transcription::Started;
    using Stopped = protocol::meeting_transcription::Stopped;
    using Summary = protocol::meeting_transcription::Summary;
    using VolatileTranscript = protocol::meeting_transcription::VolatileTranscript;

    virtual ~Transcriber() = default;
    // "authorized", "denied" or "undetermined".
    virtual QString micPermissionStatus() = 0;
    virtual QCoro::Task<bool> requestMicPermission() = 0;
    // Like micPermissionStatus, for recording what this computer plays.
    virtual QString systemAudioPermissionStatus() = 0;
    virtual QCoro::Task<QString> requestSystemAudioPermission() = 0;
    virtual QCoro::Task<Capability> checkAvailability() = 0;
    virtual QCoro::Task<bool> downloadLocale() = 0;
    virtual QCoro::Task<Started> startRecording(QString sessionId) = 0;
    virtual QCoro::Task<Stopped> stopRecording(QString sessionId) = 0;
    virtual QCoro::Task<void> cancelRecording() = 0;
    virtual QCoro::Task<QString> retryTranscription(QString audioPath, QString localeId) = 0;
    virtual void deleteAudio(const QString& audioPath) = 0;
    virtual QCoro::Task<Summary> summarize(QString transcript) = 0;

    // Called on the main thread with live partial text, and with the language download's progress.
    virtual void setOnVolatileTranscript(std::function<void(const VolatileTranscript&)> handler) = 0;
    virtual void setOnDownloadProgress(std::function<void(double fraction)> handler) = 0;
};

// No microphone, no transcription: questions get their "unavailable" answers, and recording, download,
// retry and summaries are not implemented.
std::unique_ptr<Transcriber> nullTranscriber();

// Everything from the engine: its failures keep their codes ("transcriberError" for one without, every
// summary failure "summaryUnavailable", every download failure "downloadFailed"); the permissions are its
// capture devices'.
std::unique_ptr<Transcriber> engineTranscriber(std::shared_ptr<TranscriptionEngine> engine);
// This desktop's: the engine over PocketSphinx, Orvel's own on-device model and the session's buses.
std::unique_ptr<Transcriber> linuxTranscriber();

} // namespace orvel::host
