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

void notify(const engine::MethodChannel& channel, const QString& method, const ChannelValue& arguments) {
    channel.invokeMethod(method, arguments);
}

} // namespace orvel::platform
