#include "engine/protocol/note_drop.h"

#include "engine/protocol/payload.h"

namespace orvel::protocol::note_drop {

using engine::ChannelValue;

ChannelValue encodePoint(QPointF point) {
    return MapBuilder().put(u"x", point.x()).put(u"y", point.y()).build();
}

ChannelValue encodeDrop(QPointF point, engine::ChannelList items) {
    return MapBuilder().put(u"x", point.x()).put(u"y", point.y()).put(u"items", std::move(items)).build();
}

QPointF decodePoint(const ChannelValue& arguments) {
    const ChannelValue map = argumentMap(arguments);
    auto coordinate = [&map](QStringView key) {
        const ChannelValue value = map.value(key);
        return value.isNumber() ? value.toDouble() : -1.0;
    };
    return {coordinate(u"x"), coordinate(u"y")};
}

ChannelValue fileItem(const QString& path) {
    return MapBuilder().put(u"kind", fileKind.toString()).put(u"path", path).build();
}

ChannelValue imageBytesItem(const QByteArray& bytes, const QString& extension) {
    return MapBuilder()
        .put(u"kind", imageBytesKind.toString())
        .put(u"bytes", bytes)
        .put(u"extension", extension)
        .build();
}

ChannelValue urlItem(const QString& url, const std::optional<QString>& name) {
    return MapBuilder().put(u"kind", urlKind.toString()).put(u"url", url).putIf(u"name", name).build();
}

} // namespace orvel::protocol::note_drop
