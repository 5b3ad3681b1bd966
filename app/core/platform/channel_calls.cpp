#include "app/core/platform/channel_calls.h"

namespace orvel::platform {

using engine::ChannelValue;
using engine::MethodReply;

QCoro::Task<std::optional<ChannelValue>> answerOrNone(engine::MethodChannel channel, QString method,
                                                      ChannelValue arguments) {
    MethodReply reply = co_await channel.call(std::move(method), std::move(arguments));
    if (reply.kind != MethodReply::Kind::Success) co_return std::nullopt;
    co_return std::move(reply.value);
}

QCoro::Task<bool> askFlag(engine::MethodChannel channel, QString method, ChannelValue arguments) {
    const auto answer = co_await answerOrNone(std::move(channel), std::move(method), std::move(arguments));
    co_return answer ? flagOrFalse(*answer) : false;
}

QCoro::Task<void> tell(engine::MethodChannel channel, QString method, ChannelValue arguments) {
    co_await channel.call(std::move(method), std::move(arguments));
}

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

QStringList textListOrEmpty(const ChannelValue& value) {
    QStringList texts;
    if (value.isNull()) return texts;
    const auto& list = value.toList();
    texts.reserve(qsizetype(list.size()));
    for (const auto& item : list)
        texts << item.toString();
    return texts;
}

ChannelValue field(const ChannelValue& answer, QStringView key) {
    if (answer.isNull()) return {};
    return answer.value(key);
}

ChannelValue argumentMap(const ChannelValue& arguments) {
    if (arguments.kind() == ChannelValue::Kind::Map) return arguments;
    return ChannelValue(engine::ChannelMap{});
}

} // namespace orvel::platform
