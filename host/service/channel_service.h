#pragma once

#include "engine/method_channel.h"
#include "host/service/host_service.h"

#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel::host {

// A native service's end of its channel. It answers the methods it was given, each from the call's
// arguments; every other method gets the engine's not-implemented answer, as does a method whose answer
// throws engine::MissingHandlerError. An engine::PlatformError becomes an error reply with its code.
// Destroying the service removes its handler, and calls still in flight then answer not implemented.
class ChannelService : public HostService {
public:
    using Answer = std::function<engine::ChannelValue(const engine::ChannelValue& arguments)>;
    using AsyncAnswer = std::function<QCoro::Task<engine::ChannelValue>(engine::ChannelValue arguments)>;

    ChannelService(engine::BinaryMessenger& messenger, QString channelName, const QLoggingCategory& log);
    ~ChannelService() override;
    ChannelService(const ChannelService&) = delete;
    ChannelService& operator=(const ChannelService&) = delete;

    const QString& channelName() const { return channel_.name(); }

protected:
    void answer(QStringView method, Answer answer);
    void answerAsync(QStringView method, AsyncAnswer answer);
    // Calls the library without waiting for its reply; a refusal is logged.
    void send(QStringView method, engine::ChannelValue arguments = {}) const;
    // Calls the library; onReply gets whatever it answers, on the main thread, and may outlive the service.
    void call(QStringView method, engine::ChannelValue arguments,
              std::function<void(const engine::MethodReply&)> onReply) const;

    const QLoggingCategory& log() const { return log_; }

private:
    struct Answers;

    engine::MethodChannel channel_;
    const QLoggingCategory& log_;
    std::shared_ptr<Answers> answers_;
};

} // namespace orvel::host
