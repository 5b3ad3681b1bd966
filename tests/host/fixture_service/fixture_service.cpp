#include "tests/host/fixture_service/fixture_service.h"

namespace orvel::test {

namespace {
Q_LOGGING_CATEGORY(lcFixture, "orvel.fixture", QtInfoMsg)
} // namespace

FixtureService::FixtureService(const host::ServiceContext& context)
    : ChannelService(context.messenger, engine::channelName(fixtureChannel), lcFixture()) {
    answer(fixturePing, [](const engine::ChannelValue& arguments) {
        return engine::ChannelValue(QStringLiteral("pong ") + engine::debugString(arguments));
    });
}

host::HostServiceEntry fixtureServiceEntry() {
    return {fixtureChannel.toString(), [](const host::ServiceContext& context) {
                return std::unique_ptr<host::HostService>(std::make_unique<FixtureService>(context));
            }};
}

} // namespace orvel::test
