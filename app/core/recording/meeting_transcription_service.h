#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/platform/meeting_transcription_channel.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvel {

// A recording step that failed, with the sentence the user sees (message()). Its text is
// "TranscriptionException: " and the sentence.
class TranscriptionException : public std::runtime_error {
public:
    explicit TranscriptionException(QString message)
        : TranscriptionException(QStringLiteral("TranscriptionException"), std::move(message)) {}
    const QString& message() const { return message_; }

protected:
    TranscriptionException(const QString& className, QString message)
        : std::runtime_error((className + QStringLiteral(": ") + message).toStdString()),
          message_(std::move(message)) {}

private:
    QString message_;
};

// A recording was asked to start while another is recording or being transcribed.
class RecordingConflictException : public TranscriptionException {
public:
    RecordingConflictException()
        : TranscriptionException(
              QStringLiteral("RecordingConflictException"),
              QStringLiteral(
                  "Another recording is already in progress. Stop it before starting a new one.")) {}
};

// Meeting recording with on-device transcription: one session at a time is recorded, then transcribed
// and summarised into the meeting's note. Every step is written to the session's row, so each screen
// follows the row. Failures the user should read are TranscriptionException.
class MeetingTranscriptionService {
public:
    virtual ~MeetingTranscriptionService() = default;

    virtual QCoro::Task<TranscriptionCapability> checkAvailability() = 0;
    virtual Stream<double> downloadProgress() const = 0;
    virtual Stream<VolatileTranscript> volatileTranscripts() const = 0;
    // Installs the speech model of the current language; whether it was installed.
    virtual QCoro::Task<bool> downloadLanguage() = 0;

    // The new session, recording, with its audio path and language.
    virtual QCoro::Task<MeetingRecording> startRecording(QString meetingId,
                                                         std::optional<QDateTime> occurrenceStart) = 0;
    // The session after transcription: completed, or failed with the reason.
    virtual QCoro::Task<MeetingRecording> stopRecording(QString sessionId) = 0;
    virtual QCoro::Task<MeetingRecording> cancelRecording(QString sessionId) = 0;
    // Transcribes a failed session's audio again: completed, or failed with the reason.
    virtual QCoro::Task<MeetingRecording> retryTranscription(QString sessionId) = 0;
    // Deletes the session's audio and its row.
    virtual QCoro::Task<void> removeRecording(QString sessionId) = 0;
    // Deletes recorded audio files (each with its system-audio companion), trying every one; then the
    // first refusal is raised. Where nothing records, there is nothing to delete.
    virtual QCoro::Task<void> deleteAudioFiles(QStringList audioPaths) = 0;

    // Whether the last stop, of exactly this session, found the system audio silent.
    virtual bool systemAudioWasSilent(const QString& sessionId) const = 0;
    // Whether the recording under way also records the system's audio.
    virtual bool capturingSystemAudio() const = 0;

    // Marks the sessions an earlier run left active as failed.
    virtual QCoro::Task<void> recoverOrphanedSessions() = 0;
    // Asks for the recording permissions early, where transcription is supported.
    virtual QCoro::Task<void> primeRecordingPermissions() = 0;
};

// The app's meeting-transcription service over the native recorder and the database.
class DefaultMeetingTranscriptionService : public MeetingTranscriptionService {
public:
    DefaultMeetingTranscriptionService(std::shared_ptr<MeetingTranscriptionChannel> channel,
                                       std::shared_ptr<MeetingRecordingsDao> recordings,
                                       std::shared_ptr<MeetingsDao> meetings,
                                       std::shared_ptr<NotesDao> notes);

    QCoro::Task<TranscriptionCapability> checkAvailability() override;
    Stream<double> downloadProgress() const override;
    Stream<VolatileTranscript> volatileTranscripts() const override;
    QCoro::Task<bool> downloadLanguage() override;

    QCoro::Task<MeetingRecording> startRecording(QString meetingId,
                                                 std::optional<QDateTime> occurrenceStart) override;
    QCoro::Task<MeetingRecording> stopRecording(QString sessionId) override;
    QCoro::Task<MeetingRecording> cancelRecording(QString sessionId) override;
    QCoro::Task<MeetingRecording> retryTranscription(QString sessionId) override;
    QCoro::Task<void> removeRecording(QString sessionId) override;
    QCoro::Task<void> deleteAudioFiles(QStringList audioPaths) override;

    bool systemAudioWasSilent(const QString& sessionId) const override;
    bool capturingSystemAudio() const override;

    // A session still recording or processing belongs to a run that has ended: it becomes failed, keeping
    // its audio for a retry when the file is still there.
    QCoro::Task<void> recoverOrphanedSessions() override;
    // Where transcription is supported: asks for the microphone only while its permission is undetermined,
    // then always for the system audio.
    QCoro::Task<void> primeRecordingPermissions() override;

    // What the steps share; the tasks hold it, so a step that outlives the service still finishes.
    struct State;

private:
    std::shared_ptr<State> state_;
};

// The meeting's note, made (titled like the meeting, in its project) when it has none or it was
// deleted, and tagged "meeting" once. TranscriptionException when the meeting is gone.
QCoro::Task<QString> ensureMeetingNote(std::shared_ptr<MeetingsDao> meetings, std::shared_ptr<NotesDao> notes,
                                       QString meetingId);

inline const Provider<std::shared_ptr<MeetingTranscriptionChannel>> meetingTranscriptionChannelProvider{
    "meetingTranscriptionChannelProvider", [](Ref& ref) {
        auto channel = std::make_shared<MeetingTranscriptionChannel>(*ref.watch(binaryMessengerProvider));
        ref.onDispose([channel] { channel->dispose(); });
        return channel;
    }};

inline const Provider<std::shared_ptr<MeetingTranscriptionService>> meetingTranscriptionServiceProvider{
    "meetingTranscriptionServiceProvider", [](Ref& ref) -> std::shared_ptr<MeetingTranscriptionService> {
        return std::make_shared<DefaultMeetingTranscriptionService>(
            ref.watch(meetingTranscriptionChannelProvider), ref.watch(meetingRecordingsDaoProvider),
            ref.watch(meetingsDaoProvider), ref.watch(notesDaoProvider));
    }};

// Whether this device can transcribe, asked once (again after a language download invalidates it);
// start-up reads it early so screens find it ready.
QCoro::Task<TranscriptionCapability>
checkTranscriptionCapability(std::shared_ptr<MeetingTranscriptionService> service);

inline const FutureProvider<TranscriptionCapability> transcriptionCapabilityProvider{
    "transcriptionCapabilityProvider",
    [](Ref& ref) { return checkTranscriptionCapability(ref.watch(meetingTranscriptionServiceProvider)); }};

// The recording session in progress, if any, live.
inline const StreamProvider<std::optional<MeetingRecording>> activeRecordingProvider{
    "activeRecordingProvider",
    [](Ref& ref) { return ref.watch(meetingRecordingsDaoProvider)->watchActiveSession(); }};

// One occurrence of a meeting: its id and the occurrence's start (none for a one-off meeting).
using MeetingOccurrenceKey = std::pair<QString, std::optional<QDateTime>>;

// The occurrence's recording sessions, newest first, live.
inline const StreamProviderFamily<std::vector<MeetingRecording>, MeetingOccurrenceKey>
    recordingsForMeetingProvider{
        "recordingsForMeetingProvider",
        [](Ref& ref, const MeetingOccurrenceKey& key) {
            return ref.watch(meetingRecordingsDaoProvider)->watchForMeeting(key.first, key.second);
        },
        Lifetime::autoDispose};

} // namespace orvel
