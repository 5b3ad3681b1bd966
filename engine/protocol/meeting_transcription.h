#pragma once

// The "meeting_transcription" channel: microphone and system-audio permissions, on-device transcription and
// its language download, recording sessions with live partial transcripts, and summaries.

#include "engine/method_channel.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace orvel::protocol::meeting_transcription {

inline constexpr QStringView name = u"meeting_transcription";
inline QString channelName() {
    return engine::channelName(name);
}

// Library to host.
inline constexpr QStringView micPermissionStatus = u"micPermissionStatus";   // → a permission text
inline constexpr QStringView requestMicPermission = u"requestMicPermission"; // → boolean: granted
inline constexpr QStringView requestSystemAudioPermission = u"requestSystemAudioPermission"; // ignored
inline constexpr QStringView checkAvailability = u"checkAvailability";   // → a capability map
inline constexpr QStringView downloadLocale = u"downloadLocale";         // → boolean: installed
inline constexpr QStringView startRecording = u"startRecording";         // {"sessionId"} → a started map
inline constexpr QStringView stopRecording = u"stopRecording";           // {"sessionId"} → a stopped map
inline constexpr QStringView cancelRecording = u"cancelRecording";       // {"sessionId"}; answer ignored
inline constexpr QStringView retryTranscription = u"retryTranscription"; // {"audioPath", "localeId"} → text
inline constexpr QStringView deleteAudio = u"deleteAudio";               // {"audioPath"}; answer ignored
inline constexpr QStringView summarize = u"summarize";                   // {"transcript"} → a summary map
inline constexpr std::array libraryCalls{micPermissionStatus,
                                         requestMicPermission,
                                         requestSystemAudioPermission,
                                         checkAvailability,
                                         downloadLocale,
                                         startRecording,
                                         stopRecording,
                                         cancelRecording,
                                         retryTranscription,
                                         deleteAudio,
                                         summarize};
// Host to library; each answered with nothing.
inline constexpr QStringView onVolatileTranscript = u"onVolatileTranscript"; // {"sessionId", "text"}
inline constexpr QStringView onDownloadProgress = u"onDownloadProgress";     // a bare number, 0 to 1
inline constexpr std::array hostCalls{onVolatileTranscript, onDownloadProgress};

// The answers of "micPermissionStatus".
inline constexpr QStringView authorized = u"authorized";
inline constexpr QStringView denied = u"denied";
inline constexpr QStringView undetermined = u"undetermined";

struct Capability {
    bool supported = false;       // the device can transcribe the current language
    bool localeInstalled = false; // the language's speech model is present
    std::optional<QString> localeId;

    bool operator==(const Capability&) const = default;
};
engine::ChannelValue encodeCapability(const Capability& capability);
// Missing flags read as false; "localeId" must be text when present. A null answer reads as unsupported.
Capability decodeCapability(const engine::ChannelValue& answer);

struct Started {
    QString audioPath;
    QString localeId;
    bool systemAudio = false; // the system's audio is recorded as a second track

    bool operator==(const Started&) const = default;
};
engine::ChannelValue encodeStarted(const Started& started);
Started decodeStarted(const engine::ChannelValue& answer);

struct Stopped {
    QString transcript;
    bool systemAudioSilent = false;

    bool operator==(const Stopped&) const = default;
};
engine::ChannelValue encodeStopped(const Stopped& stopped);
Stopped decodeStopped(const engine::ChannelValue& answer);

struct Summary {
    QString summary;
    QStringList actionItems;
    QStringList decisions;

    bool operator==(const Summary&) const = default;
};
engine::ChannelValue encodeSummary(const Summary& summary);
Summary decodeSummary(const engine::ChannelValue& answer);

struct VolatileTranscript {
    QString sessionId;
    QString text;

    bool operator==(const VolatileTranscript&) const = default;
};
engine::ChannelValue encodeVolatileTranscript(const VolatileTranscript& transcript);
// None when either value is missing; an argument that is not a map is a type error.
std::optional<VolatileTranscript> decodeVolatileTranscript(const engine::ChannelValue& arguments);

// The arguments of the calls that name a session, a recording or a transcript. Read back, each is none
// when a value is missing or not text, or the argument is not a map.
engine::ChannelValue encodeSession(const QString& sessionId);
std::optional<QString> decodeSession(const engine::ChannelValue& arguments);

struct Retry {
    QString audioPath;
    QString localeId;

    bool operator==(const Retry&) const = default;
};
engine::ChannelValue encodeRetry(const QString& audioPath, const QString& localeId);
std::optional<Retry> decodeRetry(const engine::ChannelValue& arguments);

engine::ChannelValue encodeAudio(const QString& audioPath);
std::optional<QString> decodeAudio(const engine::ChannelValue& arguments);

engine::ChannelValue encodeTranscript(const QString& transcript);
std::optional<QString> decodeTranscript(const engine::ChannelValue& arguments);

} // namespace orvel::protocol::meeting_transcription
