#include "engine/protocol/nudges.h"

#include "engine/protocol/payload.h"

namespace orvel::protocol::nudges {

using engine::ChannelValue;

ChannelValue encodeNotification(const Notification& notification) {
    return MapBuilder()
        .put(u"id", notification.id)
        .put(u"title", notification.title)
        .put(u"body", notification.body)
        .put(u"payload", notification.payload ? ChannelValue(*notification.payload) : ChannelValue())
        .build();
}

Notification decodeNotification(const ChannelValue& arguments) {
    const ChannelValue map = argumentMap(arguments);
    return {textIfText(map.value(u"id")).value_or(QString()),
            textIfText(map.value(u"title")).value_or(QString()),
            textIfText(map.value(u"body")).value_or(QString()), textIfText(map.value(u"payload"))};
}

ChannelValue encodeWithdraw(const QString& id) {
    return MapBuilder().put(u"id", id).build();
}

std::optional<QString> decodeWithdraw(const ChannelValue& arguments) {
    return textIfText(argumentMap(arguments).value(u"id"));
}

} // namespace orvel::protocol::nudges
