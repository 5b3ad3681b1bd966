#pragma once

// A native service that exists for the tests: what a feature's host half is (a folder with its service and
// one entry in the list), so a test can add it to hostServices() and see it created and answering.

#include "host/service/channel_service.h"

#include <QString>

namespace orvel::test {

// The channel's short name, and its one method: "ping" answers "pong <arguments>".
inline constexpr QStringView fixtureChannel = u"fixture";
inline constexpr QStringView fixturePing = u"ping";

class FixtureService final : public host::ChannelService {
public:
    explicit FixtureService(const host::ServiceContext& context);
};

// Its line for the list.
host::HostServiceEntry fixtureServiceEntry();

} // namespace orvel::test
