#pragma once

// The "activity" channel: which application and document are in front, and whether the app may look.

#include "engine/method_channel.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace orvel::protocol::activity {

inline constexpr QStringView name = u"activity";
inline QString channelName() {
    return engine::channelName(name);
}

// Library to host.
inline constexpr QStringView isTrusted = u"isTrusted";         // → boolean
inline constexpr QStringView requestAccess = u"requestAccess"; // → boolean; the host may show its prompt
inline constexpr QStringView read = u"read";                   // → a reading or null
inline constexpr std::array libraryCalls{isTrusted, requestAccess, read};

// One reading of the frontmost application.
struct Reading {
    QString app;
    QString bundleId; // never empty once read
    std::optional<QString> document;
    std::optional<QString> url;

    bool operator==(const Reading&) const = default;
};

// The "read" answer: null for none; "document" and "url" are left out when none.
engine::ChannelValue encodeReading(const std::optional<Reading>& reading);
// None for null, for "app" or "bundleId" that are not text, and for an empty "bundleId". A "document" or
// "url" of another kind than text is a type error; so is an answer that is not a map.
std::optional<Reading> decodeReading(const engine::ChannelValue& answer);

} // namespace orvel::protocol::activity
