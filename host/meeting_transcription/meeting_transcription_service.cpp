#include "host/meeting_transcription/meeting_transcription_service.h"

#include <algorithm>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcTranscription, "orvel.meeting_transcription", QtInfoMsg)
} // namespace

namespace contract = protocol::meeting_transcription;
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
    co_return contract::encodeCapability(co_await transcriber->checkAvailability());
}
QCoro::Task<ChannelValue> download(std::shared_ptr<Transcriber> transcriber) {
    co_return ChannelValue(co_await transcriber->downloadLocale());
}
QCoro::Task<ChannelValue> start(std::shared_ptr<Transcriber> transcriber, QString sessionId) {
    co_return contract::encodeStarted(co_await transcriber->startRecording(std::move(sessionId)));
}
QCoro::Task<ChannelValue> stop(std::shared_ptr<Transcriber> transcriber, QString sessionId) {
    co_return contract::encodeStopped(co_await transcriber->stopRecording(std::move(sessionId)));
}
QCoro::Task<ChannelValue> cancel(std::shared_ptr<Transcriber> transcriber) {
    co_await transcriber->cancelRecording();
    co_return ChannelValue();
}
QCoro::Task<ChannelValue> retry(std::shared_ptr<Transcriber> transcriber, contract::Retry what) {
    co_return ChannelValue(co_await transcriber->retryTranscription(what.audioPath, what.localeId));
}
QCoro::Task<ChannelValue> summary(std::shared_ptr<Transcriber> transcriber, QString transcript) {
    co_return contract::encodeSummary(co_await transcriber->summarize(std::move(transcript)));
}

} // namespace

MeetingTranscriptionService::MeetingTranscriptionService(const ServiceContext& context,
                                                         std::shared_ptr<Transcriber> transcriber)
    : ChannelService(context.messenger, contract::channelName(), lcTranscription()),
      transcriber_(std::move(transcriber)) {
    // The answers hold the transcriber, not the service: an answer may end after the service.
    const std::shared_ptr<Transcriber> shared = transcriber_;
    answer(contract::micPermissionStatus,
           [shared](const ChannelValue&) { return ChannelValue(shared->micPermissionStatus()); });
    answer(systemAudioPermissionStatus,
           [shared](const ChannelValue&) { return ChannelValue(shared->systemAudioPermissionStatus()); });
    answerAsync(contract::requestMicPermission, [shared](ChannelValue) { return askMic(shared); });
    answerAsync(contract::requestSystemAudioPermission,
                [shared](ChannelValue) { return askSystemAudio(shared); });
    answerAsync(contract::checkAvailability, [shared](ChannelValue) { return availability(shared); });
    answerAsync(contract::downloadLocale, [shared](ChannelValue) { return download(shared); });
    answerAsync(contract::startRecording, [shared](ChannelValue arguments) {
        const auto sessionId = contract::decodeSession(arguments);
        if (!sessionId) badArguments(contract::startRecording, " needs a sessionId");
        if (!isSafeSessionId(*sessionId))
            badArguments(contract::startRecording,
                         " needs a sessionId made of letters, digits, \"-\" and \"_\"");
        return start(shared, *sessionId);
    });
    answerAsync(contract::stopRecording, [shared](ChannelValue arguments) {
        const auto sessionId = contract::decodeSession(arguments);
        if (!sessionId) badArguments(contract::stopRecording, " needs a sessionId");
        return stop(shared, *sessionId);
    });
    answerAsync(contract::cancelRecording, [shared](ChannelValue) { return cancel(shared); });
    answerAsync(contract::retryTranscription, [shared](ChannelValue arguments) {
        const auto what = contract::decodeRetry(arguments);
        if (!what) badArguments(contract::retryTranscription, " needs audioPath and localeId");
        return retry(shared, *what);
    });
    answer(contract::deleteAudio, [shared](const ChannelValue& arguments) {
        if (const auto audioPath = contract::decodeAudio(arguments)) shared->deleteAudio(*audioPath);
        return ChannelValue();
    });
    answerAsync(contract::summarize, [shared](ChannelValue arguments) {
        const auto transcript = contract::decodeTranscript(arguments);
        if (!transcript) badArguments(contract::summarize, " needs a transcript");
        return summary(shared, *transcript);
    });
    transcriber_->setOnVolatileTranscript([this](const contract::VolatileTranscript& transcript) {
        send(contract::onVolatileTranscript, contract::encodeVolatileTranscript(transcript));
    });
    transcriber_->setOnDownloadProgress(
        [this](double fraction) { send(contract::onDownloadProgress, fraction); });
}

MeetingTranscriptionService::~MeetingTranscriptionService() {
    transcriber_->setOnVolatileTranscript({});
    transcriber_->setOnDownloadProgress({});
}

} // namespace orvel::host
