#include "binary_messenger.h"

#include <QCoreApplication>
#include <QThread>

namespace orvel::engine {

struct BinaryResponder::State {
    BinaryReply reply;
    bool responded = false;
    ~State() {
        if (!responded && reply) reply(std::nullopt);
    }
};

BinaryResponder::BinaryResponder(BinaryReply reply) : state_(std::make_shared<State>()) {
    state_->reply = std::move(reply);
}

void BinaryResponder::respond(std::optional<QByteArray> reply) const {
    if (!state_ || state_->responded) return;
    state_->responded = true;
    if (state_->reply) state_->reply(std::move(reply));
}

bool BinaryResponder::hasResponded() const {
    return state_ && state_->responded;
}

class MessengerPair::End : public BinaryMessenger {
public:
    End(QObject* context) : context_(context) {}

    void send(const QString& channel, const QByteArray& message, BinaryReply onReply) override {
        QPointer<QObject> context = context_;
        End* peer = peer_;
        QMetaObject::invokeMethod(
            context_,
            [context, peer, channel, message, onReply = std::move(onReply)]() mutable {
                // Replies are posted too, so an answer given inside the handler still arrives later.
                BinaryReply postReply = [context,
                                         onReply = std::move(onReply)](std::optional<QByteArray> reply) {
                    if (!onReply || !context) return;
                    QMetaObject::invokeMethod(
                        context, [onReply, reply = std::move(reply)]() { onReply(reply); },
                        Qt::QueuedConnection);
                };
                BinaryResponder responder(std::move(postReply));
                const auto handler = peer->handlers_.value(channel);
                if (!handler) {
                    responder.respond(std::nullopt);
                    return;
                }
                handler(message, responder);
            },
            Qt::QueuedConnection);
    }

    void setMessageHandler(const QString& channel, BinaryMessageHandler handler) override {
        if (handler)
            handlers_.insert(channel, std::move(handler));
        else
            handlers_.remove(channel);
    }

    QObject* context_;
    End* peer_ = nullptr;
    QHash<QString, BinaryMessageHandler> handlers_;
};

MessengerPair::MessengerPair()
    : context_(std::make_unique<QObject>()), first_(std::make_unique<End>(context_.get())),
      second_(std::make_unique<End>(context_.get())) {
    first_->peer_ = second_.get();
    second_->peer_ = first_.get();
}

// The context goes first, so no posted delivery can reach an end that is gone.
MessengerPair::~MessengerPair() {
    context_.reset();
}

BinaryMessenger& MessengerPair::first() {
    return *first_;
}
BinaryMessenger& MessengerPair::second() {
    return *second_;
}

} // namespace orvel::engine
