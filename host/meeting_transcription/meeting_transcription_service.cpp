#include "host/meeting_transcription/meeting_transcription_service.h"

#include <algorithm>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcTranscription, "orvel.meeting_transcription", QtInfoMsg)
} // namespace

namespace meeting_transcription_contract = protocol::meeting_transcription;
using engine::ChannelValue;

namespace {

// A required argument that is missing or not text; the library always sends it.
[[noreturn]] void badArguments(QStringView method, const char* needs) {
    throw engine::PlatformError(QStringLiteral("invalidArgs"), method.toString() + QLatin1String(needs));
}

// Answered like micPermissionStatus, though the library never asks.
constexpr QStringView systemAudioPermissionStatus = u"systemAudioPermissionStatus";

// Session ids name the recording's files: letters, digits, "-" and "_" only, so none names a hidden file or
// reaches out of the recordings folder.
bool isSafeSessionId(const QString& id) {
    if (id.isEmpty() || id.size() > 128) return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    });
}

QCoro::Task<ChannelValue> askMic(std::shared_ptr<Transcriber> transcriber) {
    co_return ChannelValue(co_await transcriber->requestMicPermission());
}
QCoro::Task<ChannelValue> askSystemAudio(std::shared_ptr<Transcriber> transcriber) {
    co_return ChannelValue(co_await transcriber->requestSystemAudioPermission());
}
QCoro::Task<ChannelValue> availability(std::shared_ptr<Transcriber> transcriber) {
    co_return meeting_transcription_contract::encodeCapability(co_await transcriber->checkAvailability());
}
QCoro::Task<ChannelValue> download(std::shared_ptr<Transcriber> transcriber) {
    co_return ChannelValue(co_await transcriber->downloadLocale());
}
QCoro::Task<ChannelValue> start(std::shared_ptr<Transcriber> transcriber, QString sessionId) {
    co_return meeting_transcription_contract::encodeStarted(
        co_await transcriber->startRecording(std::move(sessionId)));
}
QCoro::Task<ChannelValue> stop(std::shared_ptr<Transcriber> transcriber, QString sessionId) {
    co_return meeting_transcription_contract::encodeStopped(
        co_await transcriber->stopRecording(std::move(sessionId)));
}
QCoro::Task<ChannelValue> cancel(std::shared_ptr<Transcriber> transcriber) {
    co_await transcriber->cancelRecording();
    co_return ChannelValue();
}
QCoro::Task<ChannelValue> retry(std::shared_ptr<Transcriber> transcriber,
                                meeting_transcription_contract::Retry what) {
    co_return ChannelValue(co_await transcriber->retryTranscription(what.audioPath, what.localeId));
}
QCoro::Task<ChannelValue> summary(std::shared_ptr<Transcriber> transcriber, QString transcript) {
    co_return meeting_transcription_contract::encodeSummary(
        co_await transcriber->summarize(std::move(transcript)));
}

} // namespace

MeetingTranscriptionService::MeetingTranscriptionService(const ServiceContext& context,
                                                         std::shared_ptr<Transcriber> transcriber)
    : ChannelService(context.messenger, meeting_transcription_contract::channelName(), lcTranscription()),
      transcriber_(std::move(transcriber)) {
    // The answers hold the transcriber, not the service: an answer may end after the service.
    const std::shared_ptr<Transcriber> shared = transcriber_;
    answer(meeting_transcription_contract::micPermissionStatus,
           [shared](const ChannelValue&) { return ChannelValue(shared->micPermissionStatus()); });
    answer(systemAudioPermissionStatus,
           [shared](const ChannelValue&) { return ChannelValue(shared->systemAudioPermissionStatus()); });
    answerAsync(meeting_transcription_contract::requestMicPermission,
                [shared](ChannelValue) { return askMic(shared); });
    answerAsync(meeting_transcription_contract::requestSystemAudioPermission,
                [shared](ChannelValue) { return askSystemAudio(shared); });
    answerAsync(meeting_transcription_contract::checkAvailability,
                [shared](ChannelValue) { return availability(shared); });
    answerAsync(meeting_transcription_contract::downloadLocale,
                [shared](ChannelValue) { return download(shared); });
    answerAsync(meeting_transcription_contract::startRecording, [shared](ChannelValue arguments) {
        const auto sessionId = meeting_transcription_contract::decodeSession(arguments);
        if (!sessionId) badArguments(meeting_transcription_contract::startRecording, " needs a sessionId");
        if (!isSafeSessionId(*sessionId))
            badArguments(meeting_transcription_contract::startRecording,
                         " needs a sessionId made of letters, digits, \"-\" and \"_\"");
        return start(shared, *sessionId);
    });
    answerAsync(meeting_transcription_contract::stopRecording, [shared](ChannelValue arguments) {
        const auto sessionId = meeting_transcription_contract::decodeSession(arguments);
        if (!sessionId) badArguments(meeting_transcription_contract::stopRecording, " needs a sessionId");
        return stop(shared, *sessionId);
    });
    answerAsync(meeting_transcription_contract::cancelRecording,
                [shared](ChannelValue) { return cancel(shared); });
    answerAsync(meeting_transcription_contract::retryTranscription, [shared](ChannelValue arguments) {
        const auto what = meeting_transcription_contract::decodeRetry(arguments);
        if (!what)
            badArguments(meeting_transcription_contract::retryTranscription, " needs audioPath and localeId");
        return retry(shared, *what);
    });
    answer(meeting_transcription_contract::deleteAudio, [shared](const ChannelValue& arguments) {
        if (const auto audioPath = meeting_transcription_contract::decodeAudio(arguments))
            shared->deleteAudio(*audioPath);
        return ChannelValue();
    });
    answerAsync(meeting_transcription_contract::summarize, [shared](ChannelValue arguments) {
        const auto transcript = meeting_transcription_contract::decodeTranscript(arguments);
        if (!transcript) badArguments(meeting_transcription_contract::summarize, " needs a transcript");
        return summary(shared, *transcript);
    });
    transcriber_->setOnVolatileTranscript(
        [this](const meeting_transcription_contract::VolatileTranscript& transcript) {
            send(meeting_transcription_contract::onVolatileTranscript,
                 meeting_transcription_contract::encodeVolatileTranscript(transcript));
        });
    transcriber_->setOnDownloadProgress(
        [this](double fraction) { send(meeting_transcription_contract::onDownloadProgress, fraction); });
}

MeetingTranscriptionService::~MeetingTranscriptionService() {
    transcriber_->setOnVolatileTranscript({});
    transcriber_->setOnDownloadProgress({});
}

} // namespace orvel::host
