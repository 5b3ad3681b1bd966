#include "method_channel.h"

#include "completion.h"
#include "standard_codec.h"

#include <QLoggingCategory>

namespace orvel::engine {

namespace {
Q_LOGGING_CATEGORY(lcEngine, "orvel.engine")
} // namespace

QString channelName(QStringView shortName) {
    return QLatin1String("com.halvenor.orvel/") + shortName.toString();
}

void MethodResult::success(const ChannelValue& result) const {
    responder_.respond(StandardMethodCodec::encodeSuccessEnvelope(result));
}

void MethodResult::error(const QString& code, const QString& message, const ChannelValue& details) const {
    responder_.respond(StandardMethodCodec::encodeErrorEnvelope(code, message, details));
}

void MethodResult::notImplemented() const {
    responder_.respond(std::nullopt);
}

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name)
    : messenger_(messenger.handle()), name_(std::move(name)) {}

namespace {

MethodReply decodeReply(const std::optional<QByteArray>& bytes) {
    if (!bytes || bytes->isEmpty()) return MethodReply::notImplemented();
    try {
        auto envelope = StandardMethodCodec::decodeEnvelope(*bytes);
        if (auto* value = std::get_if<ChannelValue>(&envelope))
            return MethodReply::success(std::move(*value));
        return MethodReply::failure(std::get<MethodError>(std::move(envelope)));
    } catch (const CodecError& e) {
        return MethodReply::failure({QStringLiteral("codec_error"), QString::fromUtf8(e.what()), {}});
    }
}

} // namespace

void MethodChannel::invokeMethod(const QString& method, const ChannelValue& arguments,
                                 std::function<void(MethodReply)> onReply) const {
    BinaryMessenger* const messenger = *messenger_;
    if (!messenger) {
        // Nobody is left to answer later: the caller hears at once, and the work that asked ends.
        if (onReply)
            onReply(MethodReply::failure({QString::fromLatin1(channelClosedCode),
                                          QStringLiteral("The channel %1 is closed").arg(name_),
                                          {}}));
        return;
    }
    BinaryReply reply;
    if (onReply)
        reply = [onReply = std::move(onReply)](std::optional<QByteArray> bytes) {
            onReply(decodeReply(bytes));
        };
    messenger->send(name_, StandardMethodCodec::encodeMethodCall({method, arguments}), std::move(reply));
}

QCoro::Task<MethodReply> MethodChannel::call(QString method, ChannelValue arguments) const {
    Completion<MethodReply> done;
    invokeMethod(method, arguments, [done](MethodReply reply) mutable { done.resolve(std::move(reply)); });
    co_return co_await done;
}

QCoro::Task<ChannelValue> MethodChannel::invoke(QString method, ChannelValue arguments) const {
    // Copy what is needed: the channel object may be gone when the reply comes.
    const QString channel = name_;
    MethodReply reply = co_await call(method, std::move(arguments));
    switch (reply.kind) {
    case MethodReply::Kind::Success:
        co_return std::move(reply.value);
    case MethodReply::Kind::Error:
        throw PlatformError(reply.error.code, reply.error.message, reply.error.details);
    case MethodReply::Kind::NotImplemented:
        throw MissingHandlerError(channel, method);
    }
    co_return {};
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const {
    if (!handler) {
        clearMethodCallHandler();
        return;
    }
    BinaryMessenger* const messenger = *messenger_;
    if (!messenger) return;
    messenger->setMessageHandler(
        name_, [handler = std::move(handler)](const QByteArray& message, BinaryResponder responder) {
            MethodResult result(responder);
            MethodCall call;
            try {
                call = StandardMethodCodec::decodeMethodCall(message);
            } catch (const CodecError& e) {
                qCWarning(lcEngine) << "A call that cannot be read arrived:" << e.what();
                result.error(QStringLiteral("codec_error"), QString::fromUtf8(e.what()));
                return;
            }
            try {
                handler(call, result);
            } catch (const PlatformError& e) {
                result.error(e.code, e.message, e.details);
            } catch (const std::exception& e) {
                qCInfo(lcEngine) << "The handler of" << call.method << "failed:" << e.what();
                result.error(QStringLiteral("error"), QString::fromUtf8(e.what()));
            } catch (...) {
                qCInfo(lcEngine) << "The handler of" << call.method << "failed";
                result.error(QStringLiteral("error"), QStringLiteral("Unknown failure in the handler"));
            }
        });
}

namespace {
QCoro::Task<void> runAsyncHandler(AsyncMethodCallHandler handler, MethodCall call, MethodResult result) {
    try {
        ChannelValue value = co_await handler(std::move(call));
        result.success(value);
    } catch (const PlatformError& e) {
        result.error(e.code, e.message, e.details);
    } catch (const MissingHandlerError&) {
        result.notImplemented();
    } catch (const std::exception& e) {
        result.error(QStringLiteral("error"), QString::fromUtf8(e.what()));
    } catch (...) {
        result.error(QStringLiteral("error"), QStringLiteral("Unknown failure in the handler"));
    }
}
} // namespace

void MethodChannel::setAsyncMethodCallHandler(AsyncMethodCallHandler handler) const {
    if (!handler) {
        clearMethodCallHandler();
        return;
    }
    setMethodCallHandler([handler = std::move(handler)](const MethodCall& call, MethodResult result) {
        runAsyncHandler(handler, call, std::move(result));
    });
}

void MethodChannel::clearMethodCallHandler() const {
    if (BinaryMessenger* const messenger = *messenger_) messenger->setMessageHandler(name_, {});
}

} // namespace orvel::engine
