#include "engine/protocol/payload.h"

namespace orvel::protocol {

using engine::ChannelValue;

bool flagOrFalse(const ChannelValue& value) {
    return value.isNull() ? false : value.toBool();
}

std::optional<QString> optionalText(const ChannelValue& value) {
    if (value.isNull()) return std::nullopt;
    return value.toString();
}

QString textOr(const ChannelValue& value, const QString& fallback) {
    return value.isNull() ? fallback : value.toString();
}

std::optional<QString> textIfText(const ChannelValue& value) {
    if (!isText(value)) return std::nullopt;
    return value.toString();
}

QStringList textListOrEmpty(const ChannelValue& value) {
    QStringList texts;
    if (value.isNull()) return texts;
    const auto& list = value.toList();
    texts.reserve(qsizetype(list.size()));
    for (const auto& item : list)
        texts << item.toString();
    return texts;
}

ChannelValue textList(const QStringList& texts) {
    engine::ChannelList list;
    list.reserve(std::size_t(texts.size()));
    for (const QString& text : texts)
        list.emplace_back(text);
    return ChannelValue(std::move(list));
}

ChannelValue field(const ChannelValue& answer, QStringView key) {
    if (answer.isNull()) return {};
    return answer.value(key);
}

ChannelValue argumentMap(const ChannelValue& arguments) {
    if (arguments.kind() == ChannelValue::Kind::Map) return arguments;
    return ChannelValue(engine::ChannelMap{});
}

MapBuilder& MapBuilder::put(QStringView key, ChannelValue value) {
    map_.emplace_back(ChannelValue(key.toString()), std::move(value));
    return *this;
}

} // namespace orvel::protocol
