#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace orvel::engine {

// Called with the reply bytes, or nothing when no handler on the other side answered.
using BinaryReply = std::function<void(std::optional<QByteArray>)>;

// Handed to a message handler; answers the sender exactly once. A responder whose last copy
// is dropped without answering answers "no handler", so every call gets exactly one reply.
class BinaryResponder {
public:
    BinaryResponder() = default;
    explicit BinaryResponder(BinaryReply reply);

    void respond(std::optional<QByteArray> reply) const;
    bool hasResponded() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

using BinaryMessageHandler = std::function<void(const QByteArray& message, BinaryResponder responder)>;

// The transport under the method channels: named channels carrying bytes.
class BinaryMessenger {
public:
    BinaryMessenger() : self_(std::make_shared<BinaryMessenger*>(this)) {}
    virtual ~BinaryMessenger() { *self_ = nullptr; }
    BinaryMessenger(const BinaryMessenger&) = delete;
    BinaryMessenger& operator=(const BinaryMessenger&) = delete;

    // This messenger while it lives, null once it is gone. Channels hold it instead of the messenger, so one
    // kept by work that resumes after the app was taken down fails its call instead of reaching freed memory.
    std::shared_ptr<BinaryMessenger* const> handle() const { return self_; }

    // Replies arrive later on the main thread, never inside this call.
    virtual void send(const QString& channel, const QByteArray& message, BinaryReply onReply = {}) = 0;
    // An empty handler removes the channel's handler.
    virtual void setMessageHandler(const QString& channel, BinaryMessageHandler handler) = 0;

private:
    std::shared_ptr<BinaryMessenger*> self_;
};

// Two connected ends of an in-process messenger: what one end sends, the other end's handlers receive.
// Every message and reply is delivered as bytes in a later turn of the main event loop.
class MessengerPair {
public:
    MessengerPair();
    ~MessengerPair();
    MessengerPair(const MessengerPair&) = delete;
    MessengerPair& operator=(const MessengerPair&) = delete;

    BinaryMessenger& first();
    BinaryMessenger& second();

private:
    class End;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<End> first_;
    std::unique_ptr<End> second_;
};

} // namespace orvel::engine
