#pragma once

#include "binary_messenger.h"
#include "channel_value.h"
#include "method_codec.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel::engine {

// Every channel between Orvel and App is named with this prefix and a short name.
QString channelName(QStringView shortName);

// One reply to a method call: exactly one of success, error or not implemented.
struct MethodReply {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    ChannelValue value;
    MethodError error;

    static MethodReply success(ChannelValue value) { return {Kind::Success, std::move(value), {}}; }
    static MethodReply failure(MethodError error) { return {Kind::Error, {}, std::move(error)}; }
    static MethodReply notImplemented() { return {}; }
};

// Answers one incoming method call; the first answer wins. Dropped unanswered, it answers not implemented.
class MethodResult {
public:
    explicit MethodResult(BinaryResponder responder) : responder_(std::move(responder)) {}
    void success(const ChannelValue& result = {}) const;
    void error(const QString& code, const QString& message = {}, const ChannelValue& details = {}) const;
    void notImplemented() const;
    bool hasResponded() const { return responder_.hasResponded(); }

private:
    BinaryResponder responder_;
};

using MethodCallHandler = std::function<void(const MethodCall& call, MethodResult result)>;
// The coroutine form: a returned value is a success; PlatformError becomes an error reply with its
// code, message and details; MissingHandlerError declines (not implemented); any other exception
// becomes an error reply with the code "error".
using AsyncMethodCallHandler = std::function<QCoro::Task<ChannelValue>(MethodCall call)>;

// A call on a channel whose messenger is gone (the app was taken down) answers with this error code.
inline constexpr const char* channelClosedCode = "channel_closed";

class MethodChannel {
public:
    MethodChannel(BinaryMessenger& messenger, QString name);

    const QString& name() const { return name_; }

    void invokeMethod(const QString& method, const ChannelValue& arguments,
                      std::function<void(MethodReply)> onReply = {}) const;
    // Returns the success value; throws PlatformError on an error reply and MissingHandlerError when
    // nobody handles the call.
    QCoro::Task<ChannelValue> invoke(QString method, ChannelValue arguments = {}) const;
    // The reply itself, for callers that treat each outcome differently.
    QCoro::Task<MethodReply> call(QString method, ChannelValue arguments = {}) const;

    void setMethodCallHandler(MethodCallHandler handler) const;
    void setAsyncMethodCallHandler(AsyncMethodCallHandler handler) const;
    void clearMethodCallHandler() const;

private:
    std::shared_ptr<BinaryMessenger* const> messenger_;
    QString name_;
};

} // namespace orvel::engine
