#include "engine/protocol/meeting_transcription.h"

#include "engine/protocol/payload.h"

namespace orvel::protocol::meeting_transcription {

using engine::ChannelValue;

ChannelValue encodeCapability(const Capability& capability) {
    return MapBuilder()
        .put(u"supported", capability.supported)
        .put(u"localeInstalled", capability.localeInstalled)
        .putIf(u"localeId", capability.localeId)
        .build();
}

Capability decodeCapability(const ChannelValue& answer) {
    if (answer.isNull()) return {};
    return {flagOrFalse(answer.value(u"supported")), flagOrFalse(answer.value(u"localeInstalled")),
            optionalText(answer.value(u"localeId"))};
}

ChannelValue encodeStarted(const Started& started) {
    return MapBuilder()
        .put(u"audioPath", started.audioPath)
        .put(u"localeId", started.localeId)
        .put(u"systemAudio", started.systemAudio)
        .build();
}

Started decodeStarted(const ChannelValue& answer) {
    return {textOr(field(answer, u"audioPath")), textOr(field(answer, u"localeId")),
            flagOrFalse(field(answer, u"systemAudio"))};
}

ChannelValue encodeStopped(const Stopped& stopped) {
    return MapBuilder()
        .put(u"transcript", stopped.transcript)
        .put(u"systemAudioSilent", stopped.systemAudioSilent)
        .build();
}

Stopped decodeStopped(const ChannelValue& answer) {
    return {textOr(field(answer, u"transcript")), flagOrFalse(field(answer, u"systemAudioSilent"))};
}

ChannelValue encodeSummary(const Summary& summary) {
    return MapBuilder()
        .put(u"summary", summary.summary)
        .put(u"actionItems", textList(summary.actionItems))
        .put(u"decisions", textList(summary.decisions))
        .build();
}

Summary decodeSummary(const ChannelValue& answer) {
    return {textOr(field(answer, u"summary")), textListOrEmpty(field(answer, u"actionItems")),
            textListOrEmpty(field(answer, u"decisions"))};
}

ChannelValue encodeVolatileTranscript(const VolatileTranscript& transcript) {
    return MapBuilder().put(u"sessionId", transcript.sessionId).put(u"text", transcript.text).build();
}

std::optional<VolatileTranscript> decodeVolatileTranscript(const ChannelValue& arguments) {
    arguments.toMap(); // anything but a map is a type error
    const ChannelValue sessionId = arguments.value(u"sessionId");
    const ChannelValue text = arguments.value(u"text");
    if (sessionId.isNull() || text.isNull()) return std::nullopt;
    return VolatileTranscript{sessionId.toString(), text.toString()};
}

ChannelValue encodeSession(const QString& sessionId) {
    return MapBuilder().put(u"sessionId", sessionId).build();
}

ChannelValue encodeRetry(const QString& audioPath, const QString& localeId) {
    return MapBuilder().put(u"audioPath", audioPath).put(u"localeId", localeId).build();
}

ChannelValue encodeAudio(const QString& audioPath) {
    return MapBuilder().put(u"audioPath", audioPath).build();
}

ChannelValue encodeTranscript(const QString& transcript) {
    return MapBuilder().put(u"transcript", transcript).build();
}

std::optional<QString> decodeSession(const ChannelValue& arguments) {
    return textIfText(argumentMap(arguments).value(u"sessionId"));
}

std::optional<Retry> decodeRetry(const ChannelValue& arguments) {
    const ChannelValue map = argumentMap(arguments);
    const auto audioPath = textIfText(map.value(u"audioPath"));
    const auto localeId = textIfText(map.value(u"localeId"));
    if (!audioPath || !localeId) return std::nullopt;
    return Retry{*audioPath, *localeId};
}

std::optional<QString> decodeAudio(const ChannelValue& arguments) {
    return textIfText(argumentMap(arguments).value(u"audioPath"));
}

std::optional<QString> decodeTranscript(const ChannelValue& arguments) {
    return textIfText(argumentMap(arguments).value(u"transcript"));
}

} // namespace orvel::protocol::meeting_transcription
