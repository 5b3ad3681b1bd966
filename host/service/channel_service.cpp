#include "host/service/channel_service.h"

namespace orvel::host {

using engine::ChannelValue;

struct ChannelService::Answers {
    QHash<QString, AsyncAnswer> byMethod;
};

namespace {
QCoro::Task<ChannelValue> answerNow(ChannelService::Answer answer, ChannelValue arguments) {
    co_return answer(arguments);
}
} // namespace

ChannelService::ChannelService(engine::BinaryMessenger& messenger, QString channelName,
                               const QLoggingCategory& log)
    : channel_(messenger, std::move(channelName)), log_(log), answers_(std::make_shared<Answers>()) {
    // Held weakly: a call that arrives after the service is gone answers not implemented.
    std::weak_ptr<Answers> weak = answers_;
    const QString name = channel_.name();
    channel_.setAsyncMethodCallHandler([weak, name](engine::MethodCall call) -> QCoro::Task<ChannelValue> {
        const auto answers = weak.lock();
        const AsyncAnswer answer = answers ? answers->byMethod.value(call.method) : AsyncAnswer();
        if (!answer) throw engine::MissingHandlerError(name, call.method);
        return answer(std::move(call.arguments));
    });
}

ChannelService::~ChannelService() {
    channel_.clearMethodCallHandler();
}

void ChannelService::answer(QStringView method, Answer answer) {
    answers_->byMethod.insert(method.toString(), [answer = std::move(answer)](ChannelValue arguments) {
        return answerNow(answer, std::move(arguments));
    });
}

void ChannelService::answerAsync(QStringView method, AsyncAnswer answer) {
    answers_->byMethod.insert(method.toString(), std::move(answer));
}

void ChannelService::send(QStringView method, ChannelValue arguments) const {
    const QString name = method.toString();
    const QLoggingCategory& log = log_;
    channel_.invokeMethod(name, arguments, [&log, name](engine::MethodReply reply) {
        if (reply.kind == engine::MethodReply::Kind::Error)
            qCInfo(log) << "The library refused" << name << ":" << reply.error.code << reply.error.message;
    });
}

void ChannelService::call(QStringView method, ChannelValue arguments,
                          std::function<void(const engine::MethodReply&)> onReply) const {
    channel_.invokeMethod(method.toString(), arguments,
                          [onReply = std::move(onReply)](engine::MethodReply reply) { onReply(reply); });
}

} // namespace orvel::host
