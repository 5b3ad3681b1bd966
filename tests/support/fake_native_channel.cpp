#include "tests/support/fake_native_channel.h"

#include "tests/support/test_support.h"

#include <memory>
#include <optional>

namespace orvel::test {

using engine::ChannelValue;
using engine::MethodReply;

void respond(const engine::MethodResult& result, const MethodReply& reply) {
    switch (reply.kind) {
    case MethodReply::Kind::Success:
        result.success(reply.value);
        return;
    case MethodReply::Kind::Error:
        result.error(reply.error.code, reply.error.message, reply.error.details);
        return;
    case MethodReply::Kind::NotImplemented:
        result.notImplemented();
        return;
    }
}

FakeNativeChannel::FakeNativeChannel(engine::BinaryMessenger& nativeEnd, QStringView shortName)
    : channel_(nativeEnd, engine::channelName(shortName)) {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
        handle(call, std::move(result));
    });
}

FakeNativeChannel::~FakeNativeChannel() {
    channel_.clearMethodCallHandler();
    for (const auto& held : pending_)
        held.result.notImplemented();
    pending_.clear();
    // Let those answers reach their callers while the messenger still exists.
    drainEvents();
}

void FakeNativeChannel::answer(const QString& method, ChannelValue value) {
    answerWith(method, [value](const ChannelValue&) { return MethodReply::success(value); });
}

void FakeNativeChannel::answerError(const QString& method, const QString& code, const QString& message,
                                    ChannelValue details) {
    engine::MethodError error{code, message, std::move(details)};
    answerWith(method, [error](const ChannelValue&) { return MethodReply::failure(error); });
}

void FakeNativeChannel::answerNotImplemented(const QString& method) {
    answerWith(method, [](const ChannelValue&) { return MethodReply::notImplemented(); });
}

void FakeNativeChannel::answerWith(const QString& method,
                                   std::function<MethodReply(const ChannelValue&)> reply) {
    held_.remove(method);
    replies_.insert(method, std::move(reply));
}

void FakeNativeChannel::hold(const QString& method) {
    replies_.remove(method);
    held_.insert(method);
}

int FakeNativeChannel::heldCount(const QString& method) const {
    int count = 0;
    for (const auto& held : pending_)
        count += held.method == method ? 1 : 0;
    return count;
}

bool FakeNativeChannel::release(const QString& method, const MethodReply& reply) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->method != method) continue;
        const engine::MethodResult result = it->result;
        pending_.erase(it);
        respond(result, reply);
        return true;
    }
    return false;
}

QStringList FakeNativeChannel::methods() const {
    QStringList names;
    for (const auto& call : calls_)
        names << call.method;
    return names;
}

ChannelValue FakeNativeChannel::lastArguments(const QString& method) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->method == method) return it->arguments;
    return {};
}

bool FakeNativeChannel::waitForCalls(std::size_t count, int timeoutMs) const {
    return waitUntil([&] { return calls_.size() >= count; }, timeoutMs);
}

MethodReply FakeNativeChannel::callLibrary(const QString& method, const ChannelValue& arguments) const {
    // Shared, so a reply that comes after the wait gave up has somewhere to go.
    auto reply = std::make_shared<std::optional<MethodReply>>();
    channel_.invokeMethod(method, arguments, [reply](MethodReply r) { *reply = std::move(r); });
    if (!waitUntil([&] { return reply->has_value(); }))
        return MethodReply::failure(
            {QStringLiteral("test_timeout"), QStringLiteral("The library never answered")});
    return **reply;
}

void FakeNativeChannel::sendToLibrary(const QString& method, const ChannelValue& arguments) const {
    channel_.invokeMethod(method, arguments);
}

void FakeNativeChannel::handle(const engine::MethodCall& call, engine::MethodResult result) {
    calls_.push_back({call.method, call.arguments});
    if (held_.contains(call.method)) {
        pending_.push_back({call.method, std::move(result)});
        return;
    }
    const auto reply = replies_.value(call.method);
    respond(result, reply ? reply(call.arguments) : MethodReply::notImplemented());
}

} // namespace orvel::test
