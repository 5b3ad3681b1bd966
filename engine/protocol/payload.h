#pragma once

// Readers and builders of channel payloads, shared by every contract: each value is taken with its expected
// kind, and a value of another kind raises engine::ChannelTypeError, so a peer that sends the wrong kind
// fails the call instead of being half understood.

#include "engine/channel_value.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace orvel::protocol {

// null counts as false; any other kind than a boolean is a type error.
bool flagOrFalse(const engine::ChannelValue& value);
// True exactly for the boolean true.
inline bool isTrue(const engine::ChannelValue& value) {
    return value.kind() == engine::ChannelValue::Kind::Bool && value.toBool();
}
inline bool isText(const engine::ChannelValue& value) {
    return value.kind() == engine::ChannelValue::Kind::String;
}
// The text, or none for null.
std::optional<QString> optionalText(const engine::ChannelValue& value);
// The text, or fallback for null.
QString textOr(const engine::ChannelValue& value, const QString& fallback = {});
// The text when the value is text, else none; never a type error.
std::optional<QString> textIfText(const engine::ChannelValue& value);
// A list of texts; null gives an empty list.
QStringList textListOrEmpty(const engine::ChannelValue& value);
engine::ChannelValue textList(const QStringList& texts);

// The value at key of a map answer; null when the answer is null or lacks the key. A non-map answer
// is a type error.
engine::ChannelValue field(const engine::ChannelValue& answer, QStringView key);
// The map of an incoming call's arguments; any other argument reads as an empty map.
engine::ChannelValue argumentMap(const engine::ChannelValue& arguments);

// A map with text keys in the order they are put; optional values that are none are left out.
class MapBuilder {
public:
    MapBuilder& put(QStringView key, engine::ChannelValue value);
    template <typename T> MapBuilder& putIf(QStringView key, const std::optional<T>& value) {
        if (value) put(key, engine::ChannelValue(*value));
        return *this;
    }
    engine::ChannelValue build() { return engine::ChannelValue(std::move(map_)); }

private:
    engine::ChannelMap map_;
};

} // namespace orvel::protocol
