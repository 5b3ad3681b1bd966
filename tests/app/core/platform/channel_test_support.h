#pragma once

#include "app/core/async/stream.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include <QList>
#include <gtest/gtest.h>

namespace orvel::test {

// Two connected ends: the library's client goes on `library`, the fake native side on `native`.
struct ChannelPair {
    engine::MessengerPair pair;
    engine::BinaryMessenger& library = pair.first();
    engine::BinaryMessenger& native = pair.second();
};

// Everything one listener of a stream sees.
template <typename T> struct Listener {
    QList<T> values;
    bool done = false;
    Subscription subscription;

    explicit Listener(const Stream<T>& stream)
        : subscription(stream.listen([this](const T& v) { values << v; }, {}, [this] { done = true; })) {}
};

inline void expectSuccess(const engine::MethodReply& reply, const engine::ChannelValue& value = {}) {
    ASSERT_EQ(reply.kind, engine::MethodReply::Kind::Success)
        << "error " << reply.error.code.toStdString() << ": " << reply.error.message.toStdString();
    EXPECT_EQ(reply.value, value) << engine::debugString(reply.value).toStdString();
}

inline void expectError(const engine::MethodReply& reply, const QString& code, const QString& message) {
    ASSERT_EQ(reply.kind, engine::MethodReply::Kind::Error);
    EXPECT_EQ(reply.error.code, code);
    EXPECT_EQ(reply.error.message, message);
}

} // namespace orvel::test
