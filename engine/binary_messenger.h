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
    virtual ~BinaryMessenger() = default;
    // Replies arrive later on the main thread, never inside this call.
    virtual void send(const QString& channel, const QByteArray& message, BinaryReply onReply = {}) = 0;
    // An empty handler removes the channel's handler.
    virtual void setMessageHandler(const QString& channel, BinaryMessageHandler handler) = 0;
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
