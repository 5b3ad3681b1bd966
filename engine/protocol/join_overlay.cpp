#include "engine/protocol/join_overlay.h"

#include "engine/protocol/payload.h"

#include <algorithm>

namespace orvel::protocol::join_overlay {

using engine::ChannelValue;

namespace {
ChannelValue orNull(const std::optional<QString>& text) {
    return text ? ChannelValue(*text) : ChannelValue();
}

using Kind = ChannelValue::Kind;

bool isTextKeyedMap(const ChannelValue& value) {
    if (value.kind() != Kind::Map) return false;
    return std::all_of(value.toMap().cbegin(), value.toMap().cend(),
                       [](const auto& entry) { return entry.first.kind() == Kind::String; });
}

// The value at key when the arguments are a map, else null.
ChannelValue entryOf(const ChannelValue& arguments, QStringView key) {
    return arguments.kind() == Kind::Map ? arguments.value(key) : ChannelValue();
}

std::optional<Card> readCard(const ChannelValue& map) {
    const auto key = textIfText(map.value(u"key"));
    const auto title = textIfText(map.value(u"title"));
    const auto startLabel = textIfText(map.value(u"startLabel"));
    if (!key || !title || !startLabel) return std::nullopt;
    Card card;
    card.key = *key;
    card.title = *title;
    card.startLabel = *startLabel;
    card.meetingLink = textIfText(map.value(u"meetingLink"));
    card.providerLabel = textIfText(map.value(u"providerLabel"));
    card.projectName = textIfText(map.value(u"projectName"));
    card.projectColorHex = textIfText(map.value(u"projectColorHex"));
    card.rsvpLabel = textIfText(map.value(u"rsvpLabel"));
    return card;
}
} // namespace

ChannelValue encodeCard(const Card& card) {
    return MapBuilder()
        .put(u"key", card.key)
        .put(u"meetingId", card.meetingId)
        .put(u"occurrenceStartMillis", ChannelValue::integer(card.occurrenceStartMillis))
        .put(u"title", card.title)
        .put(u"startLabel", card.startLabel)
        .put(u"meetingLink", orNull(card.meetingLink))
        .put(u"providerLabel", orNull(card.providerLabel))
        .put(u"projectName", orNull(card.projectName))
        .put(u"projectColorHex", orNull(card.projectColorHex))
        .put(u"rsvpLabel", orNull(card.rsvpLabel))
        .build();
}

Card decodeCard(const ChannelValue& card) {
    const ChannelValue start = field(card, u"occurrenceStartMillis");
    return {textOr(field(card, u"key")),
            textOr(field(card, u"meetingId")),
            start.isNull() ? 0 : start.toInt(),
            textOr(field(card, u"title")),
            textOr(field(card, u"startLabel")),
            optionalText(field(card, u"meetingLink")),
            optionalText(field(card, u"providerLabel")),
            optionalText(field(card, u"projectName")),
            optionalText(field(card, u"projectColorHex")),
            optionalText(field(card, u"rsvpLabel"))};
}

ChannelValue encodeCards(const Cards& cards) {
    engine::ChannelList list;
    list.reserve(cards.cards.size());
    for (const auto& card : cards.cards)
        list.push_back(encodeCard(card));
    return MapBuilder()
        .put(u"dark", cards.dark)
        .put(u"recordable", cards.recordable)
        .put(u"cards", ChannelValue(std::move(list)))
        .build();
}

Cards decodeCards(const ChannelValue& arguments) {
    Cards cards{flagOrFalse(field(arguments, u"dark")), flagOrFalse(field(arguments, u"recordable")), {}};
    const ChannelValue list = field(arguments, u"cards");
    if (!list.isNull())
        for (const auto& card : list.toList())
            cards.cards.push_back(decodeCard(card));
    return cards;
}

ChannelValue encodeKey(const QString& key) {
    return MapBuilder().put(u"key", key).build();
}

QString decodeKey(const ChannelValue& arguments) {
    return textOr(field(arguments, u"key"));
}

ChannelValue encodeError(const QString& key, const QString& message) {
    return MapBuilder().put(u"key", key).put(u"message", message).build();
}

CardError decodeError(const ChannelValue& arguments) {
    return {textOr(field(arguments, u"key")), textOr(field(arguments, u"message"))};
}

ChannelValue encodeRecording(const QString& key, bool recording) {
    return MapBuilder().put(u"key", key).put(u"recording", recording).build();
}

CardRecording decodeRecording(const ChannelValue& arguments) {
    return {textOr(field(arguments, u"key")), flagOrFalse(field(arguments, u"recording"))};
}

ChannelValue encodeRecordToggle(const RecordToggle& toggle) {
    return MapBuilder().put(u"key", toggle.key).put(u"on", toggle.on).build();
}

std::optional<RecordToggle> decodeRecordToggle(const ChannelValue& arguments) {
    arguments.toMap(); // anything but a map is a type error
    const ChannelValue key = arguments.value(u"key");
    const ChannelValue on = arguments.value(u"on");
    if (key.isNull() || on.isNull()) return std::nullopt;
    return RecordToggle{key.toString(), on.toBool()};
}

Cards readCards(const ChannelValue& arguments) {
    const ChannelValue dark = entryOf(arguments, u"dark");
    const ChannelValue recordable = entryOf(arguments, u"recordable");
    Cards cards{dark.kind() == Kind::Bool ? dark.toBool() : true,
                recordable.kind() == Kind::Bool && recordable.toBool(),
                {}};
    const ChannelValue list = entryOf(arguments, u"cards");
    if (list.kind() != Kind::List ||
        !std::all_of(list.toList().cbegin(), list.toList().cend(), isTextKeyedMap))
        return cards;
    for (const auto& map : list.toList())
        if (auto card = readCard(map)) cards.cards.push_back(std::move(*card));
    return cards;
}

std::optional<QString> readKey(const ChannelValue& arguments) {
    return textIfText(entryOf(arguments, u"key"));
}

std::optional<CardError> readError(const ChannelValue& arguments) {
    const auto key = readKey(arguments);
    const auto message = textIfText(entryOf(arguments, u"message"));
    if (!key || !message) return std::nullopt;
    return CardError{*key, *message};
}

std::optional<CardRecording> readRecording(const ChannelValue& arguments) {
    const auto key = readKey(arguments);
    const ChannelValue recording = entryOf(arguments, u"recording");
    if (!key || recording.kind() != Kind::Bool) return std::nullopt;
    return CardRecording{*key, recording.toBool()};
}

} // namespace orvel::protocol::join_overlay
