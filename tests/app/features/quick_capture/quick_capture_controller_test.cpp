#include "app/features/quick_capture/quick_capture_controller.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelValue;

TEST(QuickCaptureController, TheHotKeyOpensThePaletteAndItsCloseRestoresThePreviousApp) {
    engine::MessengerPair pair;
    test::FakeNativeChannel native(pair.first(), u"quick_capture");
    native.answerNothing(QStringLiteral("captureDidDismiss"));
    ProviderContainer container({binaryMessengerProvider.overrideWithValue(&pair.second())});
    const auto navigator = container.read(rootNavigatorKey);
    const ChannelValue press = engine::mapOf({{"browserUrl", "https://example.com/a"},
                                              {"browserTitle", "Example"},
                                              {"willRestorePrevious", true}});

    auto controller = container.read(quickCaptureControllerProvider);
    native.callLibrary(QStringLiteral("hotkeyPressed"), press);
    EXPECT_EQ(navigator->count(), 0) << "presses before start are dropped";

    controller->start();
    controller->start();
    native.callLibrary(QStringLiteral("hotkeyPressed"), press);
    ASSERT_EQ(navigator->openDialogs(), QStringList({"QuickCapturePalette"}));
    const QVariantMap properties =
        navigator->data(navigator->index(0), RootNavigator::PropertiesRole).toMap();
    EXPECT_EQ(properties.value(QStringLiteral("browserUrl")), QStringLiteral("https://example.com/a"));
    EXPECT_EQ(properties.value(QStringLiteral("browserTitle")), QStringLiteral("Example"));
    EXPECT_FALSE(native.methods().contains(QStringLiteral("captureDidDismiss")));

    navigator->close(navigator->idOf(QStringLiteral("QuickCapturePalette")));
    ASSERT_TRUE(native.waitForCalls(1));
    EXPECT_EQ(native.methods(), QStringList({"captureDidDismiss"}));
}
