#include "app/core/platform/meeting_transcription_channel.h"

#include "app/core/platform/channel_calls.h"

#include <utility>

namespace orvel {

using engine::ChannelValue;
namespace transcription = protocol::meeting_transcription;

MeetingTranscriptionChannel::MeetingTranscriptionChannel(engine::BinaryMessenger& messenger)
    : channel_(messenger, transcription::channelName()) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        if (call.method == transcription::onVolatileTranscript) {
            // Anything but a map is a type error, answered as an error reply.
            if (auto transcript = transcription::decodeVolatileTranscript(call.arguments))
                volatileTranscripts_.add(std::move(*transcript));
        } else if (call.method == transcription::onDownloadProgress) {
            if (!call.arguments.isNull()) downloadProgress_.add(call.arguments.toDouble());
        }
        result.success();
    });
}

MeetingTranscriptionChannel::~MeetingTranscriptionChannel() {
    dispose();
}

void MeetingTranscriptionChannel::dispose() {
    if (std::exchange(disposed_, true)) return;
    channel_.clearMethodCallHandler();
    volatileTranscripts_.close();
    downloadProgress_.close();
}

namespace {

QCoro::Task<MicPermissionStatus> micStatusFrom(engine::MethodChannel channel) {
    const auto answer =
        co_await platform::answerOrNone(channel, transcription::micPermissionStatus.toString());
    if (answer && answer->kind() == ChannelValue::Kind::String) {
        if (answer->toString() == transcription::authorized) co_return MicPermissionStatus::authorized;
        if (answer->toString() == transcription::denied) co_return MicPermissionStatus::denied;
    }
    co_return MicPermissionStatus::undetermined;
}

QCoro::Task<TranscriptionCapability> capabilityFrom(engine::MethodChannel channel) {
    const auto answer = co_await platform::answerOrNone(channel, transcription::checkAvailability.toString());
    if (!answer) co_return TranscriptionCapability::unsupported();
    const transcription::Capability capability = transcription::decodeCapability(*answer);
    co_return TranscriptionCapability{capability.supported, capability.localeInstalled};
}

QCoro::Task<bool> downloadFrom(engine::MethodChannel channel) {
    const ChannelValue answer = co_await channel.invoke(transcription::downloadLocale.toString());
    co_return platform::flagOrFalse(answer);
}

QCoro::Task<StartedRecording> startFrom(engine::MethodChannel channel, ChannelValue arguments) {
    co_return transcription::decodeStarted(
        co_await channel.invoke(transcription::startRecording.toString(), std::move(arguments)));
}

QCoro::Task<StoppedRecording> stopFrom(engine::MethodChannel channel, ChannelValue arguments) {
    co_return transcription::decodeStopped(
        co_await channel.invoke(transcription::stopRecording.toString(), std::move(arguments)));
}

QCoro::Task<QString> retryFrom(engine::MethodChannel channel, ChannelValue arguments) {
    co_return platform::textOr(
        co_await channel.invoke(transcription::retryTranscription.toString(), std::move(arguments)));
}

// No recorder answering means no files were recorded, so there is nothing to delete.
QCoro::Task<void> deleteFrom(engine::MethodChannel channel, ChannelValue arguments) {
    const engine::MethodReply reply =
        co_await channel.call(transcription::deleteAudio.toString(), std::move(arguments));
    if (reply.kind == engine::MethodReply::Kind::Error)
        throw engine::PlatformError(reply.error.code, reply.error.message, reply.error.details);
}

QCoro::Task<MeetingSummary> summaryFrom(engine::MethodChannel channel, ChannelValue arguments) {
    co_return transcription::decodeSummary(
        co_await channel.invoke(transcription::summarize.toString(), std::move(arguments)));
}

} // namespace

QCoro::Task<MicPermissionStatus> MeetingTranscriptionChannel::micPermissionStatus() const {
    return micStatusFrom(channel_);
}

QCoro::Task<bool> MeetingTranscriptionChannel::requestMicPermission() const {
    return platform::askFlag(channel_, transcription::requestMicPermission.toString());
}

QCoro::Task<void> MeetingTranscriptionChannel::requestSystemAudioPermission() const {
    return platform::tell(channel_, transcription::requestSystemAudioPermission.toString());
}

QCoro::Task<TranscriptionCapability> MeetingTranscriptionChannel::checkAvailability() const {
    return capabilityFrom(channel_);
}

QCoro::Task<bool> MeetingTranscriptionChannel::downloadLocale() const {
    return downloadFrom(channel_);
}

QCoro::Task<StartedRecording> MeetingTranscriptionChannel::startRecording(const QString& sessionId) const {
    return startFrom(channel_, transcription::encodeSession(sessionId));
}

QCoro::Task<StoppedRecording> MeetingTranscriptionChannel::stopRecording(const QString& sessionId) const {
    return stopFrom(channel_, transcription::encodeSession(sessionId));
}

QCoro::Task<void> MeetingTranscriptionChannel::cancelRecording(const QString& sessionId) const {
    return platform::tell(channel_, transcription::cancelRecording.toString(),
                          transcription::encodeSession(sessionId));
}

QCoro::Task<QString> MeetingTranscriptionChannel::retryTranscription(const QString& audioPath,
                                                                     const QString& localeId) const {
    return retryFrom(channel_, transcription::encodeRetry(audioPath, localeId));
}

QCoro::Task<void> MeetingTranscriptionChannel::deleteAudio(const QString& audioPath) const {
    return deleteFrom(channel_, transcription::encodeAudio(audioPath));
}

QCoro::Task<MeetingSummary> MeetingTranscriptionChannel::summarize(const QString& transcript) const {
    return summaryFrom(channel_, transcription::encodeTranscript(transcript));
}

} // namespace orvel
