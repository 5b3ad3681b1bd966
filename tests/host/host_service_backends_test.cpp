// The services over backends the test plays, on an in-process messenger: what a backend reports reaches
// the library as the contract says, and the service end answers as the engine does.
#include "engine/protocol/meeting_transcription.h"
#include "engine/protocol/presence.h"
#include "engine/protocol/sleep.h"
#include "host/meeting_transcription/meeting_transcription_service.h"
#include "host/presence/presence_service.h"
#include "host/sleep/sleep_service.h"
#include "tests/support/test_support.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::MethodReply;

// The library's end of one channel: it records what the host sends.
struct LibraryEnd {
    LibraryEnd(engine::BinaryMessenger& messenger, const QString& name) : channel(messenger, name) {
        channel.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
            received << call.method + QLatin1Char(' ') + engine::debugString(call.arguments);
            result.success();
        });
    }
    MethodReply call(QStringView method, ChannelValue arguments = {}) const {
        return test::await(channel.call(method.toString(), std::move(arguments)));
    }

    engine::MethodChannel channel;
    QStringList received;
};

struct HostServiceBackendsFixture {
    engine::MessengerPair pair;
    host::ServiceContext context{pair.first(), nullptr, host::systemClock()};
};

class WakingSleepSource final : public host::SleepSource {
public:
    QCoro::Task<std::optional<std::int64_t>> lastSleepMillis() override { co_return 1736150400123; }
    void setOnWake(std::function<void()> onWake) override { wake = std::move(onWake); }
    std::function<void()> wake;
};

class LockingPresenceSource final : public host::PresenceSource {
public:
    QCoro::Task<std::optional<protocol::presence::Presence>> sample() override {
        co_return protocol::presence::Presence{12.5, true};
    }
    bool callAttention(QWindow*) override { return true; }
    void setOnLockChanged(std::function<void()> onLockChanged) override {
        lockChanged = std::move(onLockChanged);
    }
    std::function<void()> lockChanged;
};

TEST(MonitorServices, AnswerFromTheirBackendAndPassItsEventsOn) {
    HostServiceBackendsFixture fixture;
    auto sleepSource = std::make_unique<WakingSleepSource>();
    auto presenceSource = std::make_unique<LockingPresenceSource>();
    WakingSleepSource& sleep = *sleepSource;
    LockingPresenceSource& presence = *presenceSource;
    host::SleepService sleepService(fixture.context, std::move(sleepSource));
    host::PresenceService presenceService(fixture.context, std::move(presenceSource));
    LibraryEnd sleepEnd(fixture.pair.second(), protocol::sleep::channelName());
    LibraryEnd presenceEnd(fixture.pair.second(), protocol::presence::channelName());

    EXPECT_EQ(protocol::sleep::decodeLastSleep(sleepEnd.call(protocol::sleep::getLastSleepTime).value),
              1736150400123);
    EXPECT_EQ(protocol::presence::decodePresence(presenceEnd.call(protocol::presence::getPresence).value),
              (protocol::presence::Presence{12.5, true}));
    EXPECT_EQ(presenceEnd.call(protocol::presence::callAttention).value, ChannelValue(true));

    sleep.wake();
    presence.lockChanged();
    ASSERT_TRUE(
        test::waitUntil([&] { return !sleepEnd.received.isEmpty() && !presenceEnd.received.isEmpty(); }));
    EXPECT_EQ(sleepEnd.received, QStringList{"onWake null"});
    EXPECT_EQ(presenceEnd.received, QStringList{"onScreenLockChanged null"});
}

TEST(ChannelService, RefusesBadArgumentsAndStopsAnsweringWhenGone) {
    HostServiceBackendsFixture fixture;
    LibraryEnd library(fixture.pair.second(), protocol::meeting_transcription::channelName());
    auto service =
        std::make_unique<host::MeetingTranscriptionService>(fixture.context, host::nullTranscriber());

    const MethodReply refused =
        library.call(protocol::meeting_transcription::startRecording, engine::mapOf({}));
    ASSERT_EQ(refused.kind, MethodReply::Kind::Error);
    EXPECT_EQ(refused.error.code, "invalidArgs");
    EXPECT_EQ(refused.error.message, "startRecording needs a sessionId");
    EXPECT_EQ(library.call(protocol::meeting_transcription::micPermissionStatus).value,
              ChannelValue("undetermined"));

    service.reset();
    EXPECT_EQ(library.call(protocol::meeting_transcription::micPermissionStatus).kind,
              MethodReply::Kind::NotImplemented);
}

} // namespace
} // namespace orvel
