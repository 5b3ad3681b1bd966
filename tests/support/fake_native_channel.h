#pragma once

#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orvel::test {

// The native end of one channel, played by a test. Each method is answered as scripted: with a value,
// an error reply, not implemented, or nothing (a null success); or held until the test answers it.
// Unscripted methods are answered not implemented, as the native host answers methods it lacks.
// It records every call it gets and can call into the library.
class FakeNativeChannel {
public:
    struct Call {
        QString method;
        engine::ChannelValue arguments;
    };

    // Installs the handler for channelName(shortName) on the native end of the messenger.
    FakeNativeChannel(engine::BinaryMessenger& nativeEnd, QStringView shortName);
    // Removes the handler and answers every held call not implemented, so no caller waits forever.
    ~FakeNativeChannel();
    FakeNativeChannel(const FakeNativeChannel&) = delete;
    FakeNativeChannel& operator=(const FakeNativeChannel&) = delete;

    void answer(const QString& method, engine::ChannelValue value);
    void answerNothing(const QString& method) { answer(method, {}); }
    void answerError(const QString& method, const QString& code, const QString& message = {},
                     engine::ChannelValue details = {});
    void answerNotImplemented(const QString& method);
    // Computes the reply from the arguments.
    void answerWith(const QString& method,
                    std::function<engine::MethodReply(const engine::ChannelValue&)> reply);
    // Leaves calls of this method unanswered until release() answers them, oldest first.
    void hold(const QString& method);

    int heldCount(const QString& method) const;
    // Answers the oldest held call of the method; false when none is held.
    bool release(const QString& method, const engine::MethodReply& reply);

    const std::vector<Call>& calls() const { return calls_; }
    QStringList methods() const;
    // The arguments of the last call of the method; null when there was none.
    engine::ChannelValue lastArguments(const QString& method) const;
    // Runs the event loop until at least count calls have arrived.
    bool waitForCalls(std::size_t count, int timeoutMs = 5000) const;

    // Calls the library and waits for its reply (runs the event loop).
    engine::MethodReply callLibrary(const QString& method, const engine::ChannelValue& arguments = {}) const;
    // Calls the library without waiting for the reply.
    void sendToLibrary(const QString& method, const engine::ChannelValue& arguments = {}) const;

private:
    struct Held {
        QString method;
        engine::MethodResult result;
    };

    void handle(const engine::MethodCall& call, engine::MethodResult result);

    engine::MethodChannel channel_;
    QHash<QString, std::function<engine::MethodReply(const engine::ChannelValue&)>> replies_;
    QSet<QString> held_;
    std::vector<Held> pending_;
    std::vector<Call> calls_;
};

// Answers a held call as the test wants it.
void respond(const engine::MethodResult& result, const engine::MethodReply& reply);

} // namespace orvel::test
