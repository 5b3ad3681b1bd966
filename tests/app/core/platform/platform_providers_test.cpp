#include "app/core/platform/platform_providers.h"
#include "engine/binary_messenger.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(PlatformProviders, MonitorsLiveOnceAndCloseWithTheContainer) {
    engine::MessengerPair pair;
    bool wakesEnded = false;
    Subscription wakes;
    {
        ProviderContainer container({binaryMessengerProvider.overrideWithValue(&pair.second())});
        const auto sleep = container.read(sleepMonitorProvider);
        EXPECT_EQ(container.read(sleepMonitorProvider), sleep);
        EXPECT_EQ(container.read(presenceMonitorProvider), container.read(presenceMonitorProvider));
        EXPECT_NE(container.read(activityMonitorProvider), nullptr);
        wakes = sleep->wakes().listen([](const Event&) {}, {}, [&] { wakesEnded = true; });
    }
    EXPECT_TRUE(wakesEnded);
}

TEST(PlatformProviders, TheMessengerMustBeProvided) {
    ProviderContainer container;
    EXPECT_THROW(container.read(activityMonitorProvider), StateError);
}
