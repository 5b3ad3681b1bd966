#include "app/core/platform/meeting_transcription_channel.h"

#include "app/core/platform/channel_calls.h"

#include <utility>

namespace orvel {

using engine::ChannelValue;
using platform::field;

MeetingTranscriptionChannel::MeetingTranscriptionChannel(engine::BinaryMessenger& messenger)
    : channel_(messenger, engine::channelName(u"meeting_transcription")) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        if (call.method == u"onVolatileTranscript") {
            call.arguments.toMap(); // anything but a map is a type error, answered as an error reply
            const ChannelValue sessionId = call.arguments.value(u"sessionId");
            const ChannelValue text = call.arguments.value(u"text");
            if (!sessionId.isNull() && !text.isNull())
                volatileTranscripts_.add(VolatileTranscript{sessionId.toString(), text.toString()});
        } else if (call.method == u"onDownloadProgress") {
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
    const auto answer = co_await platform::answerOrNone(channel, QStringLiteral("micPermissionStatus"));
    if (answer && answer->kind() == ChannelValue::Kind::String) {
        if (answer->toString() == u"authorized") co_return MicPermissionStatus::authorized;
        if (answer->toString() == u"denied") co_return MicPermissionStatus::denied;
    }
    co_return MicPermissionStatus::undetermined;
}

// Answer readers, kept out of the coroutines so each reads plainly.
TranscriptionCapability capabilityOf(const ChannelValue& answer) {
    const TranscriptionCapability capability{platform::flagOrFalse(field(answer, u"supported")),
                                             platform::flagOrFalse(field(answer, u"localeInstalled"))};
    platform::optionalText(field(answer, u"localeId")); // must be text when present; not kept
    return capability;
}

StartedRecording startedOf(const ChannelValue& answer) {
    return {platform::textOr(field(answer, u"audioPath")), platform::textOr(field(answer, u"localeId")),
            platform::flagOrFalse(field(answer, u"systemAudio"))};
}

StoppedRecording stoppedOf(const ChannelValue& answer) {
    return {platform::textOr(field(answer, u"transcript")),
            platform::flagOrFalse(field(answer, u"systemAudioSilent"))};
}

MeetingSummary summaryOf(const ChannelValue& answer) {
    return {platform::textOr(field(answer, u"summary")),
            platform::textListOrEmpty(field(answer, u"actionItems")),
            platform::textListOrEmpty(field(answer, u"decisions"))};
}

QCoro::Task<TranscriptionCapability> capabilityFrom(engine::MethodChannel channel) {
    const auto answer = co_await platform::answerOrNone(channel, QStringLiteral("checkAvailability"));
    if (!answer || answer->isNull()) co_return TranscriptionCapability::unsupported();
    co_return capabilityOf(*answer);
}

QCoro::Task<bool> downloadFrom(engine::MethodChannel channel) {
    const ChannelValue answer = co_await channel.invoke(QStringLiteral("downloadLocale"));
    co_return platform::flagOrFalse(answer);
}

QCoro::Task<StartedRecording> startFrom(engine::MethodChannel channel, ChannelValue arguments) {
    co_return startedOf(co_await channel.invoke(QStringLiteral("startRecording"), std::move(arguments)));
}

QCoro::Task<StoppedRecording> stopFrom(engine::MethodChannel channel, ChannelValue arguments) {
    co_return stoppedOf(co_await channel.invoke(QStringLiteral("stopRecording"), std::move(arguments)));
}

QCoro::Task<QString> retryFrom(engine::MethodChannel channel, ChannelValue arguments) {
    co_return platform::textOr(
        co_await channel.invoke(QStringLiteral("retryTranscription"), std::move(arguments)));
}

QCoro::Task<MeetingSummary> summaryFrom(engine::MethodChannel channel, ChannelValue arguments) {
    co_return summaryOf(co_await channel.invoke(QStringLiteral("summarize"), std::move(arguments)));
}

} // namespace

QCoro::Task<MicPermissionStatus> MeetingTranscriptionChannel::micPermissionStatus() const {
    return micStatusFrom(channel_);
}

QCoro::Task<bool> MeetingTranscriptionChannel::requestMicPermission() const {
    return platform::askFlag(channel_, QStringLiteral("requestMicPermission"));
}

QCoro::Task<void> MeetingTranscriptionChannel::requestSystemAudioPermission() const {
    return platform::tell(channel_, QStringLiteral("requestSystemAudioPermission"));
}

QCoro::Task<TranscriptionCapability> MeetingTranscriptionChannel::checkAvailability() const {
    return capabilityFrom(channel_);
}

QCoro::Task<bool> MeetingTranscriptionChannel::downloadLocale() const {
    return downloadFrom(channel_);
}

QCoro::Task<StartedRecording> MeetingTranscriptionChannel::startRecording(const QString& sessionId) const {
    return startFrom(channel_, engine::mapOf({{QStringLiteral("sessionId"), sessionId}}));
}

QCoro::Task<StoppedRecording> MeetingTranscriptionChannel::stopRecording(const QString& sessionId) const {
    return stopFrom(channel_, engine::mapOf({{QStringLiteral("sessionId"), sessionId}}));
}

QCoro::Task<void> MeetingTranscriptionChannel::cancelRecording(const QString& sessionId) const {
    return platform::tell(channel_, QStringLiteral("cancelRecording"),
                          engine::mapOf({{QStringLiteral("sessionId"), sessionId}}));
}

QCoro::Task<QString> MeetingTranscriptionChannel::retryTranscription(const QString& audioPath,
                                                                     const QString& localeId) const {
    return retryFrom(channel_, engine::mapOf({{QStringLiteral("audioPath"), audioPath},
                                              {QStringLiteral("localeId"), localeId}}));
}

QCoro::Task<void> MeetingTranscriptionChannel::deleteAudio(const QString& audioPath) const {
    return platform::tell(channel_, QStringLiteral("deleteAudio"),
                          engine::mapOf({{QStringLiteral("audioPath"), audioPath}}));
}

QCoro::Task<MeetingSummary> MeetingTranscriptionChannel::summarize(const QString& transcript) const {
    return summaryFrom(channel_, engine::mapOf({{QStringLiteral("transcript"), transcript}}));
}

} // namespace orvel
