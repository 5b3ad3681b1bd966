#pragma once

// The companion bridge with the test playing the library's end of the "companion" channel, on a host clock
// the test moves. The library answers each method from `answers` (null where none is given; a method set
// to notImplemented() declines); what the host sends lands in `received`.
//
//     CompanionLibrary library;
//     library.answers["ping"] = MethodReply::success(true);
//     auto reply = library.start(library.bridge.run(mapOf({{"command", "stopTimer"}})));
//     library.settle();             // lets the calls cross; library.tick(200ms) also moves the clock
//     reply->value / reply->error   // once done

#include "engine/method_channel.h"
#include "engine/protocol/companion.h"
#include "host/companion/companion_bridge.h"
#include "tests/host/fakes/manual_host_clock.h"
#include "tests/support/test_support.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>

namespace orvel::test {

// What a bridge request came to, once it is done.
template <typename T> struct Outcome {
    bool done = false;
    std::optional<T> value;
    std::optional<host::CompanionError> error;
};

template <typename T> QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value = co_await std::move(task);
    } catch (const host::CompanionError& error) {
        outcome->error = error;
    }
    outcome->done = true;
}

class CompanionLibrary {
public:
    struct Received {
        QString method;
        engine::ChannelValue arguments;
    };

    CompanionLibrary()
        : channel_(pair_.second(), protocol::companion::channelName()),
          bridge(host::ServiceContext{pair_.first(), nullptr, clock, [this] { ++broughtForward; }}) {
        channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
            received.push_back({call.method, call.arguments});
            const engine::MethodReply answer =
                answers.value(call.method, engine::MethodReply::success(engine::ChannelValue()));
            switch (answer.kind) {
            case engine::MethodReply::Kind::Success:
                result.success(answer.value);
                break;
            case engine::MethodReply::Kind::Error:
                result.error(answer.error.code, answer.error.message);
                break;
            case engine::MethodReply::Kind::NotImplemented:
                result.notImplemented();
                break;
            }
        });
    }

    // Starts a request; its outcome fills in as the calls cross.
    template <typename T> std::shared_ptr<Outcome<T>> start(QCoro::Task<T>&& task) {
        auto outcome = std::make_shared<Outcome<T>>();
        running_.push_back(collect(std::move(task), outcome));
        return outcome;
    }

    // Calls the host as the library does.
    engine::MethodReply call(QStringView method, engine::ChannelValue arguments = {}) const {
        return await(channel_.call(method.toString(), std::move(arguments)));
    }

    // Lets every call and reply in flight cross, each taking a turn of the event loop.
    void settle() {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Moves the clock on in steps of the ping interval, letting the calls cross at each.
    void tick(std::chrono::milliseconds by) {
        for (auto moved = std::chrono::milliseconds(0); moved < by;
             moved += host::CompanionBridge::pingInterval) {
            clock.advance(std::min(host::CompanionBridge::pingInterval, by - moved));
            settle();
        }
    }

    // The host's end of the channel.
    engine::BinaryMessenger& messenger() { return pair_.first(); }

    QStringList methods() const {
        QStringList names;
        for (const Received& call : received)
            names << call.method;
        return names;
    }

    ManualHostClock clock;
    QHash<QString, engine::MethodReply> answers;
    std::vector<Received> received;
    int broughtForward = 0;

private:
    engine::MessengerPair pair_;
    engine::MethodChannel channel_;
    std::vector<QCoro::Task<void>> running_;

public:
    host::CompanionBridge bridge;
};

} // namespace orvel::test
