#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/features/time_tracking/away_settings.h"
#include "engine/binary_messenger.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(AwaySettings, SwitchingDetectionOnStoresItAndAsksToNotify) {
    engine::MessengerPair pair;
    test::FakeNativeChannel nudges(pair.first(), u"nudges");
    nudges.answer(QStringLiteral("requestPermission"), true);
    QTemporaryDir dir{test::scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path()),
                                 binaryMessengerProvider.overrideWithValue(&pair.second())}};
    AwaySettingsModel model;
    model.attach(container);
    ASSERT_TRUE(test::waitUntil([&] { return model.isReady(); }));

    model.setDetectionEnabled(true);
    ASSERT_TRUE(test::waitUntil([&] { return model.detectionEnabled(); }));
    test::drainEvents();
    EXPECT_EQ(nudges.methods(), QStringList({"requestPermission"}));

    model.setDetectionEnabled(false);
    ASSERT_TRUE(test::waitUntil([&] { return !model.detectionEnabled(); }));
    EXPECT_EQ(nudges.methods(), QStringList({"requestPermission"}));
}
