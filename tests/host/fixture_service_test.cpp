// A native service is its folder and one entry in the list: the fixture's, added to the host's own, is
// created with the others in list order and answers its channel.
#include "host/service/host_service.h"
#include "tests/host/fixture_service/fixture_service.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(FixtureService, OneMoreEntryInTheListIsCreatedLastAndAnswersItsChannel) {
    std::vector<host::HostServiceEntry> entries = host::hostServices();
    entries.push_back(test::fixtureServiceEntry());

    engine::MessengerPair pair;
    const host::ServiceContext context{pair.first(), nullptr, host::systemClock()};
    QStringList names;
    std::vector<std::unique_ptr<host::HostService>> created;
    for (const host::HostServiceEntry& entry : entries) {
        names << entry.name;
        created.push_back(entry.create(context));
    }
    ASSERT_EQ(names.size(), qsizetype(host::hostServices().size() + 1));
    EXPECT_EQ(names.last(), QStringLiteral("fixture"));

    engine::MethodChannel library(pair.second(), engine::channelName(test::fixtureChannel));
    const engine::MethodReply reply =
        test::await(library.call(test::fixturePing.toString(), engine::ChannelValue(QStringLiteral("hi"))));
    ASSERT_EQ(reply.kind, engine::MethodReply::Kind::Success);
    EXPECT_EQ(reply.value, engine::ChannelValue(QStringLiteral("pong \"hi\"")));
}

} // namespace
} // namespace orvel
