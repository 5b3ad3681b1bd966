#pragma once

#include "engine/method_codec.h"

#include <QString>

namespace orvel::host {

// The one error of meeting transcription that the library sees: it reaches the channel as an error reply
// with this code and message and no details.
struct TranscriptionError : engine::PlatformError {
    TranscriptionError(QString code, QString message)
        : engine::PlatformError(std::move(code), std::move(message)) {}
};

namespace transcription_errors {
inline constexpr QStringView audioMissing = u"audioMissing";
inline constexpr QStringView audioMissingMessage = u"The captured audio file no longer exists.";
inline constexpr QStringView audioError = u"audioError";
inline constexpr QStringView unsupported = u"unsupported";
inline constexpr QStringView unsupportedMessage = u"No supported transcription locale is available.";
inline constexpr QStringView summaryUnavailable = u"summaryUnavailable";
} // namespace transcription_errors

} // namespace orvel::host
