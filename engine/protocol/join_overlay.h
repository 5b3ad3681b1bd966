#pragma once

// The "join_overlay" channel: the cards of the full-screen overlay that announces starting meetings, and
// the user's choices on it.

#include "engine/method_channel.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvel::protocol::join_overlay {

inline constexpr QStringView name = u"join_overlay";
inline QString channelName() {
    return engine::channelName(name);
}

// Library to host; every answer is ignored.
inline constexpr QStringView show = u"show";                 // cards: replaces the cards shown
inline constexpr QStringView append = u"append";             // cards: adds those whose key is not shown yet
inline constexpr QStringView removeCard = u"removeCard";     // {"key"}
inline constexpr QStringView dismiss = u"dismiss";           // clears the cards and closes the overlay
inline constexpr QStringView showError = u"showError";       // {"key", "message"}
inline constexpr QStringView setRecording = u"setRecording"; // {"key", "recording"}
inline constexpr std::array libraryCalls{show, append, removeCard, dismiss, showError, setRecording};
// Host to library; each answered with nothing.
inline constexpr QStringView onJoin = u"onJoin"; // the card key as text
inline constexpr QStringView onSkip = u"onSkip"; // the card key as text
inline constexpr QStringView onDismiss = u"onDismiss";
inline constexpr QStringView onRecordToggle = u"onRecordToggle"; // {"key", "on"}
inline constexpr std::array hostCalls{onJoin, onSkip, onDismiss, onRecordToggle};

// One card: a meeting, or one occurrence of a recurring meeting, that is starting.
struct Card {
    QString key;
    QString meetingId;
    std::int64_t occurrenceStartMillis = 0;
    QString title;
    QString startLabel;
    std::optional<QString> meetingLink;
    std::optional<QString> providerLabel;
    std::optional<QString> projectName;
    std::optional<QString> projectColorHex;
    std::optional<QString> rsvpLabel;

    bool operator==(const Card&) const = default;
};
// Every key present, a missing value sent as null.
engine::ChannelValue encodeCard(const Card& card);
Card decodeCard(const engine::ChannelValue& card);

// The argument of "show" and "append".
struct Cards {
    bool dark = false;
    bool recordable = false;
    std::vector<Card> cards;

    bool operator==(const Cards&) const = default;
};
engine::ChannelValue encodeCards(const Cards& cards);
Cards decodeCards(const engine::ChannelValue& arguments);

// The arguments of "removeCard", "showError" and "setRecording". Read back, missing values are empty text
// and false; values of another kind are a type error.
engine::ChannelValue encodeKey(const QString& key);
QString decodeKey(const engine::ChannelValue& arguments);

struct CardError {
    QString key;
    QString message;

    bool operator==(const CardError&) const = default;
};
engine::ChannelValue encodeError(const QString& key, const QString& message);
CardError decodeError(const engine::ChannelValue& arguments);

struct CardRecording {
    QString key;
    bool recording = false;

    bool operator==(const CardRecording&) const = default;
};
engine::ChannelValue encodeRecording(const QString& key, bool recording);
CardRecording decodeRecording(const engine::ChannelValue& arguments);

struct RecordToggle {
    QString key;
    bool on = false;

    bool operator==(const RecordToggle&) const = default;
};
engine::ChannelValue encodeRecordToggle(const RecordToggle& toggle);
// None when "key" or "on" is missing; an argument that is not a map, or values of another kind, are a
// type error.
std::optional<RecordToggle> decodeRecordToggle(const engine::ChannelValue& arguments);

// The host's reading of the library's calls. It never fails: a library of another version may send less
// or other kinds, and the overlay still comes up with what can be read.
//
// "dark" that is not a boolean reads true, "recordable" false. "cards" must be a list of maps with text
// keys, else no card is read; a card lacking "key", "title" or "startLabel" as text is dropped, and an
// optional value that is not text counts as absent. Only the shown fields are read.
Cards readCards(const engine::ChannelValue& arguments);
// None when the value is missing or not text.
std::optional<QString> readKey(const engine::ChannelValue& arguments);
std::optional<CardError> readError(const engine::ChannelValue& arguments);
std::optional<CardRecording> readRecording(const engine::ChannelValue& arguments);

} // namespace orvel::protocol::join_overlay
