#pragma once

// The "note_drop" channel: the library tells the host whether a note is open to drops; the host forwards
// drags over the window and what is dropped.

#include "engine/method_channel.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace orvel::protocol::note_drop {

inline constexpr QStringView name = u"note_drop";
inline QString channelName() {
    return engine::channelName(name);
}

// Library to host: a boolean, true while a note takes drops; the answer is not used.
inline constexpr QStringView setActive = u"setActive";
inline constexpr std::array libraryCalls{setActive};
// Host to library.
inline constexpr QStringView entered = u"entered"; // a point → boolean: the point is a drop target
inline constexpr QStringView moved = u"moved";     // the same
inline constexpr QStringView exited = u"exited";   // → nothing
inline constexpr QStringView drop = u"drop";       // a point and "items" → boolean: an item was taken
inline constexpr std::array hostCalls{entered, moved, exited, drop};

// The item kinds of a drop.
inline constexpr QStringView fileKind = u"file";             // {"kind", "path"}
inline constexpr QStringView imageBytesKind = u"imageBytes"; // {"kind", "bytes", "extension"}
inline constexpr QStringView urlKind = u"url";               // {"kind", "url", "name"?}

// Window coordinates, y from the top.
engine::ChannelValue encodePoint(QPointF point);
engine::ChannelValue encodeDrop(QPointF point, engine::ChannelList items);
// A coordinate that is missing or not a number counts as -1: outside any region. An argument that is not
// a map reads as an empty one.
QPointF decodePoint(const engine::ChannelValue& arguments);

engine::ChannelValue fileItem(const QString& path);
engine::ChannelValue imageBytesItem(const QByteArray& bytes, const QString& extension);
engine::ChannelValue urlItem(const QString& url, const std::optional<QString>& name = std::nullopt);

} // namespace orvel::protocol::note_drop
