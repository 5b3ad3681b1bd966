// A meeting summary asked of the host as Orvel builds it: its meeting-transcription service from the
// host's start-up list, over Orvel's own on-device model, with the library's end on an in-process
// messenger and the desktop portal played on the test's session bus.
#include "engine/method_channel.h"
#include "engine/protocol/meeting_transcription.h"
#include "host/service/host_service.h"
#include "tests/host/fakes/fake_portal_inhibit.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace orvel {
namespace {

namespace contract = protocol::meeting_transcription;
using engine::MethodReply;

TEST(SummaryInHost, SaysThisComputerCannotRunTheModelAndKeepsNothingAwake) {
    const auto& services = host::hostServices();
    const auto entry = std::find_if(services.begin(), services.end(), [](const host::HostServiceEntry& each) {
        return each.name == contract::name;
    });
    ASSERT_NE(entry, services.end());
    engine::MessengerPair pair;
    const host::ServiceContext context{pair.first(), nullptr, host::systemClock()};
    const std::unique_ptr<host::HostService> service = entry->create(context);
    ASSERT_NE(service, nullptr);
    const engine::MethodChannel library(pair.second(), contract::channelName());

    test::FakePortalInhibit portal(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("summary-portal")));
    ASSERT_TRUE(portal.registerOn());

    const MethodReply reply =
        test::await(library.call(contract::summarize.toString(),
                                 contract::encodeTranscript(QStringLiteral("Me: Ship it.\nThem: Agreed."))));
    ASSERT_EQ(reply.kind, MethodReply::Kind::Error);
    EXPECT_EQ(reply.error.code, "summaryUnavailable");
    // Said before any model work: a generation would fail with another message.
    EXPECT_EQ(reply.error.message, "This computer does not support the on-device model");
    EXPECT_TRUE(reply.error.details.isNull());
    EXPECT_FALSE(test::waitUntil([&] { return portal.granted() > 0; }, 500)) << "no inhibitor asked for";
}

} // namespace
} // namespace orvel
