#include "app/core/recording/meeting_transcription_service.h"

#include "app/core/database/recording_session.h"
#include "app/core/recording/recording_log.h"
#include "app/core/recording/transcript_note.h"
#include "app/core/state/state_error.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <exception>

namespace orvel {

struct DefaultMeetingTranscriptionService::State {
    std::shared_ptr<MeetingTranscriptionChannel> channel;
    std::shared_ptr<MeetingRecordingsDao> recordings;
    std::shared_ptr<MeetingsDao> meetings;
    std::shared_ptr<NotesDao> notes;
    // The last session whose stop found the system audio silent.
    std::optional<QString> silentSessionId;
    bool capturingSystemAudio = false;
};

namespace {

using State = DefaultMeetingTranscriptionService::State;
using engine::MissingHandlerError;
using engine::PlatformError;

const QString meetingTag = QStringLiteral("meeting");

QString messageOr(const PlatformError& error, const QString& fallback) {
    return error.message.isEmpty() ? fallback : error.message;
}

QString startFailure(const PlatformError& error) {
    if (error.code == u"micPermissionDenied")
        return QStringLiteral(
            "Orvel needs microphone access to record. Allow Orvel to use the microphone, then "
            "record again.");
    if (error.code == u"micPermissionBlocked")
        return QStringLiteral(
            "Microphone access is turned off for Orvel. Turn it on in your system's privacy "
            "settings, then record again.");
    return QStringLiteral("Recording could not start: ") + messageOr(error, error.code) + u'.';
}

QString transcriptionFailure(const PlatformError& error) {
    return QStringLiteral("Transcription failed: ") + messageOr(error, error.code) + u'.';
}

QString jsonList(const QStringList& items) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(items)).toJson(QJsonDocument::Compact));
}

QCoro::Task<MeetingRecording> sessionOrFail(std::shared_ptr<MeetingRecordingsDao> recordings, QString id) {
    auto session = co_await recordings->getById(id);
    if (!session) throw TranscriptionException(QStringLiteral("This recording no longer exists."));
    co_return std::move(*session);
}

// Audio left behind takes disk space but hurts nothing else, so a failed deletion does not undo the
// step that asked for it.
QCoro::Task<void> deleteAudioQuietly(std::shared_ptr<MeetingTranscriptionChannel> channel, QString path) {
    try {
        co_await channel->deleteAudio(path);
    } catch (const std::exception& e) {
        qCWarning(lcRecording).noquote() << "The recording's audio could not be deleted:" << path << e.what();
    }
}

QCoro::Task<MeetingRecording> failSession(std::shared_ptr<MeetingRecordingsDao> recordings, QString id,
                                          QString message) {
    RecordingTransition failed;
    failed.errorMessage = std::move(message);
    co_return co_await recordings->transitionStatus(id, RecordingStatus::failed, failed);
}

// Transcript in hand: summary, note, completed row, audio gone.
QCoro::Task<MeetingRecording> completeSession(std::shared_ptr<State> state, QString id, QString transcript) {
    const MeetingRecording session = co_await sessionOrFail(state->recordings, id);
    const bool spoken = !transcript.trimmed().isEmpty();
    MeetingSummary summary;
    std::optional<QString> noteText;
    if (!spoken) {
        noteText = QStringLiteral("No speech was detected in the recording.");
    } else {
        const QString fallback = QStringLiteral("the on-device model is not available on this computer");
        try {
            summary = co_await state->channel->summarize(transcript);
        } catch (const PlatformError& e) {
            noteText = QStringLiteral("Summary unavailable: ") + messageOr(e, fallback) + u'.';
        } catch (const MissingHandlerError&) {
            noteText = QStringLiteral("Summary unavailable: ") + fallback + u'.';
        }
        const QString noteId = co_await ensureMeetingNote(state->meetings, state->notes, session.meetingId);
        co_await appendMeetingTranscriptToNote(state->notes, noteId, session.startedAt, transcript,
                                               summary.summary, summary.actionItems, summary.decisions);
    }

    RecordingTransition done;
    done.transcript = transcript;
    if (!summary.summary.isEmpty()) done.summary = summary.summary;
    if (!summary.actionItems.isEmpty()) done.actionItems = jsonList(summary.actionItems);
    if (!summary.decisions.isEmpty()) done.decisions = jsonList(summary.decisions);
    if (noteText)
        done.errorMessage = noteText;
    else
        done.clearError = true;
    const MeetingRecording completed =
        co_await state->recordings->transitionStatus(id, RecordingStatus::completed, done);

    // The session stays completed whatever happens to its files: a finished transcript is no error.
    if (session.audioPath) co_await deleteAudioQuietly(state->channel, *session.audioPath);
    co_return completed;
}

// Undoes a start that got as far as the native recorder: nothing keeps recording, no file or row stays.
QCoro::Task<void> abandonStart(std::shared_ptr<State> state, QString id, std::optional<QString> audioPath) {
    state->capturingSystemAudio = false;
    co_await state->channel->cancelRecording(id);
    if (audioPath) co_await deleteAudioQuietly(state->channel, *audioPath);
    co_await state->recordings->deleteSession(id);
}

QCoro::Task<MeetingRecording> start(std::shared_ptr<State> state, QString meetingId,
                                    std::optional<QDateTime> occurrenceStart) {
    const TranscriptionCapability capability = co_await state->channel->checkAvailability();
    if (!capability.supported)
        throw TranscriptionException(QStringLiteral("Transcription is not supported on this device."));
    if (!capability.localeInstalled)
        throw TranscriptionException(
            QStringLiteral("The transcription language model is not installed yet."));

    MeetingRecording session;
    try {
        session = co_await state->recordings->startSession(meetingId, occurrenceStart);
    } catch (const StateError&) {
        throw RecordingConflictException();
    }
    const QString id = session.id;

    StartedRecording started;
    std::exception_ptr nativeFailure;
    std::optional<QString> userMessage;
    try {
        started = co_await state->channel->startRecording(id);
    } catch (const PlatformError& e) {
        userMessage = startFailure(e);
    } catch (...) {
        nativeFailure = std::current_exception();
    }
    if (userMessage || nativeFailure) {
        co_await state->recordings->deleteSession(id);
        if (userMessage) throw TranscriptionException(*userMessage);
        std::rethrow_exception(nativeFailure);
    }

    state->capturingSystemAudio = started.systemAudio;
    std::exception_ptr failure;
    try {
        session = co_await state->recordings->setCaptureDetails(id, started.audioPath, started.localeId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await abandonStart(state, id, started.audioPath);
        std::rethrow_exception(failure);
    }

    bool noteReady = true;
    try {
        co_await ensureMeetingNote(state->meetings, state->notes, meetingId);
    } catch (const std::exception& e) {
        qCWarning(lcRecording).noquote()
            << "The meeting note of a new recording could not be made:" << e.what();
        noteReady = false;
    }
    if (!noteReady) {
        co_await abandonStart(state, id, started.audioPath);
        throw TranscriptionException(
            QStringLiteral("Recording could not start because its meeting note could not be created."));
    }
    co_return session;
}

QCoro::Task<MeetingRecording> stop(std::shared_ptr<State> state, QString id) {
    state->capturingSystemAudio = false;
    co_await state->recordings->transitionStatus(id, RecordingStatus::processing);
    std::optional<QString> failure;
    try {
        const StoppedRecording stopped = co_await state->channel->stopRecording(id);
        state->silentSessionId = stopped.systemAudioSilent ? std::optional<QString>(id) : std::nullopt;
        co_return co_await completeSession(state, id, stopped.transcript);
    } catch (const PlatformError& e) {
        failure = transcriptionFailure(e);
    }
    co_return co_await failSession(state->recordings, id, *failure);
}

QCoro::Task<MeetingRecording> cancel(std::shared_ptr<State> state, QString id) {
    state->capturingSystemAudio = false;
    const MeetingRecording session = co_await sessionOrFail(state->recordings, id);
    co_await state->channel->cancelRecording(id);
    if (session.audioPath) co_await deleteAudioQuietly(state->channel, *session.audioPath);
    co_return co_await state->recordings->transitionStatus(id, RecordingStatus::cancelled);
}

QCoro::Task<MeetingRecording> retry(std::shared_ptr<State> state, QString id) {
    const MeetingRecording session = co_await sessionOrFail(state->recordings, id);
    // A completed or cancelled session has nothing to retry, whatever it still stores.
    if (!RecordingSession::canTransition(session.status, RecordingStatus::processing))
        throw InvalidRecordingTransition(session.status, RecordingStatus::processing);
    if (!session.audioPath || !session.locale)
        throw TranscriptionException(
            QStringLiteral("The audio for this recording is no longer available to retry."));

    RecordingTransition again;
    again.clearError = true;
    co_await state->recordings->transitionStatus(id, RecordingStatus::processing, again);
    std::optional<QString> failure;
    try {
        const QString transcript =
            co_await state->channel->retryTranscription(*session.audioPath, *session.locale);
        co_return co_await completeSession(state, id, transcript);
    } catch (const PlatformError& e) {
        failure = transcriptionFailure(e);
    }
    co_return co_await failSession(state->recordings, id, *failure);
}

QCoro::Task<void> remove(std::shared_ptr<State> state, QString id) {
    const MeetingRecording session = co_await sessionOrFail(state->recordings, id);
    if (session.audioPath) co_await deleteAudioQuietly(state->channel, *session.audioPath);
    co_await state->recordings->deleteSession(id);
}

QCoro::Task<void> deleteAll(std::shared_ptr<MeetingTranscriptionChannel> channel, QStringList paths) {
    std::exception_ptr first;
    for (const QString& path : paths) {
        try {
            co_await channel->deleteAudio(path);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

QCoro::Task<bool> download(std::shared_ptr<MeetingTranscriptionChannel> channel) {
    std::optional<QString> failure;
    try {
        co_return co_await channel->downloadLocale();
    } catch (const PlatformError& e) {
        failure = messageOr(e, QStringLiteral("download failed"));
    }
    throw TranscriptionException(QStringLiteral("Could not download the language model: ") + *failure + u'.');
}

QCoro::Task<void> recover(std::shared_ptr<MeetingRecordingsDao> recordings) {
    const std::vector<MeetingRecording> orphans = co_await recordings->getAllActiveSessions();
    for (const MeetingRecording& session : orphans) {
        // One session that cannot be moved must not keep the others active.
        try {
            if (session.status == RecordingStatus::recording)
                co_await recordings->transitionStatus(session.id, RecordingStatus::processing);
            const bool audioSurvives = session.audioPath && QFileInfo::exists(*session.audioPath);
            RecordingTransition failed;
            if (audioSurvives) {
                failed.errorMessage = QStringLiteral(
                    "Recording interrupted unexpectedly. Retry to transcribe the captured audio.");
            } else {
                failed.errorMessage =
                    QStringLiteral("Recording interrupted unexpectedly, and its audio was lost.");
                failed.clearAudioPath = true;
            }
            co_await recordings->transitionStatus(session.id, RecordingStatus::failed, failed);
        } catch (const std::exception& e) {
            qCWarning(lcRecording).noquote()
                << "An interrupted recording could not be marked failed:" << session.id << e.what();
        }
    }
}

QCoro::Task<void> primePermissions(std::shared_ptr<MeetingTranscriptionChannel> channel) {
    const TranscriptionCapability capability = co_await channel->checkAvailability();
    if (!capability.supported) co_return;
    const MicPermissionStatus microphone = co_await channel->micPermissionStatus();
    if (microphone == MicPermissionStatus::undetermined) co_await channel->requestMicPermission();
    co_await channel->requestSystemAudioPermission();
}

QCoro::Task<TranscriptionCapability> capabilityOf(std::shared_ptr<MeetingTranscriptionChannel> channel) {
    co_return co_await channel->checkAvailability();
}

} // namespace

QCoro::Task<QString> ensureMeetingNote(std::shared_ptr<MeetingsDao> meetings, std::shared_ptr<NotesDao> notes,
                                       QString meetingId) {
    const std::optional<Meeting> meeting = co_await meetings->getMeetingById(meetingId);
    if (!meeting) throw TranscriptionException(QStringLiteral("This meeting no longer exists."));
    std::optional<QString> noteId;
    if (meeting->noteId && (co_await notes->getNoteById(*meeting->noteId))) noteId = meeting->noteId;
    if (!noteId) {
        const Note note = co_await notes->createNote(meeting->title, meeting->projectId);
        noteId = note.id;
        co_await meetings->setMeetingNote(meetingId, noteId);
    }
    const Tag tag = co_await notes->findOrCreateTag(meetingTag);
    const std::vector<Tag> tags = co_await notes->getTagsForNote(*noteId);
    QStringList tagIds;
    for (const Tag& t : tags)
        tagIds << t.id;
    if (!tagIds.contains(tag.id)) {
        tagIds << tag.id;
        co_await notes->setNoteTags(*noteId, tagIds);
    }
    co_return QString(*noteId);
}

DefaultMeetingTranscriptionService::DefaultMeetingTranscriptionService(
    std::shared_ptr<MeetingTranscriptionChannel> channel, std::shared_ptr<MeetingRecordingsDao> recordings,
    std::shared_ptr<MeetingsDao> meetings, std::shared_ptr<NotesDao> notes)
    : state_(std::make_shared<State>(State{std::move(channel), std::move(recordings), std::move(meetings),
                                           std::move(notes), std::nullopt, false})) {}

QCoro::Task<TranscriptionCapability> DefaultMeetingTranscriptionService::checkAvailability() {
    return capabilityOf(state_->channel);
}

Stream<double> DefaultMeetingTranscriptionService::downloadProgress() const {
    return state_->channel->downloadProgress();
}

Stream<VolatileTranscript> DefaultMeetingTranscriptionService::volatileTranscripts() const {
    return state_->channel->volatileTranscripts();
}

QCoro::Task<bool> DefaultMeetingTranscriptionService::downloadLanguage() {
    return download(state_->channel);
}

QCoro::Task<MeetingRecording>
DefaultMeetingTranscriptionService::startRecording(QString meetingId,
                                                   std::optional<QDateTime> occurrenceStart) {
    return start(state_, std::move(meetingId), std::move(occurrenceStart));
}

QCoro::Task<MeetingRecording> DefaultMeetingTranscriptionService::stopRecording(QString sessionId) {
    return stop(state_, std::move(sessionId));
}

QCoro::Task<MeetingRecording> DefaultMeetingTranscriptionService::cancelRecording(QString sessionId) {
    return cancel(state_, std::move(sessionId));
}

QCoro::Task<MeetingRecording> DefaultMeetingTranscriptionService::retryTranscription(QString sessionId) {
    return retry(state_, std::move(sessionId));
}

QCoro::Task<void> DefaultMeetingTranscriptionService::removeRecording(QString sessionId) {
    return remove(state_, std::move(sessionId));
}

QCoro::Task<void> DefaultMeetingTranscriptionService::deleteAudioFiles(QStringList audioPaths) {
    return deleteAll(state_->channel, std::move(audioPaths));
}

bool DefaultMeetingTranscriptionService::systemAudioWasSilent(const QString& sessionId) const {
    return state_->silentSessionId == sessionId;
}

bool DefaultMeetingTranscriptionService::capturingSystemAudio() const {
    return state_->capturingSystemAudio;
}

QCoro::Task<void> DefaultMeetingTranscriptionService::recoverOrphanedSessions() {
    return recover(state_->recordings);
}

QCoro::Task<void> DefaultMeetingTranscriptionService::primeRecordingPermissions() {
    return primePermissions(state_->channel);
}

QCoro::Task<TranscriptionCapability>
checkTranscriptionCapability(std::shared_ptr<MeetingTranscriptionService> service) {
    co_return co_await service->checkAvailability();
}

} // namespace orvel
