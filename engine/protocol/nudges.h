#pragma once

// The "nudges" channel: system notifications for nudges and the away prompt, the permission to post
// them, and taps on them.

#include "engine/method_channel.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace orvel::protocol::nudges {

inline constexpr QStringView name = u"nudges";
inline QString channelName() {
    return engine::channelName(name);
}

// Library to host.
inline constexpr QStringView isPermitted = u"isPermitted";             // → boolean
inline constexpr QStringView requestPermission = u"requestPermission"; // → boolean
// Taps can be delivered now; the host sends one it kept first. The answer is ignored.
inline constexpr QStringView listening = u"listening";
inline constexpr QStringView post = u"post";         // a notification → boolean: posted
inline constexpr QStringView withdraw = u"withdraw"; // {"id"}; the answer is ignored
inline constexpr std::array libraryCalls{isPermitted, requestPermission, listening, post, withdraw};
// Host to library: the tapped notification's payload text; answered with nothing.
inline constexpr QStringView onTap = u"onTap";
inline constexpr std::array hostCalls{onTap};

// The identifier of the away prompt's notification, the only one ever withdrawn.
inline constexpr QStringView awayPromptId = u"away-prompt";

struct Notification {
    QString id;
    QString title;
    QString body;
    std::optional<QString> payload; // what a tap sends back; none for the away prompt

    bool operator==(const Notification&) const = default;
};

// {"id", "title", "body", "payload"}, the payload sent as null when none.
engine::ChannelValue encodeNotification(const Notification& notification);
// Missing or non-text values read as empty text (the payload as none); an argument that is not a map
// reads as an empty one.
Notification decodeNotification(const engine::ChannelValue& arguments);

engine::ChannelValue encodeWithdraw(const QString& id);
// The identifier to withdraw; none when missing or not text.
std::optional<QString> decodeWithdraw(const engine::ChannelValue& arguments);

} // namespace orvel::protocol::nudges
