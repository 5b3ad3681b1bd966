#include "app/features/quick_capture/quick_capture_controller.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using engine::ChannelValue;

namespace {

struct HotkeyFixture {
    engine::MessengerPair pair;
    test::FakeNativeChannel native{pair.first(), u"quick_capture"};
    ProviderContainer container{{binaryMessengerProvider.overrideWithValue(&pair.second())}};
    std::shared_ptr<RootNavigator> navigator = container.read(rootNavigatorKey);

    HotkeyFixture() {
        native.answerNothing(QStringLiteral("captureDidDismiss"));
        navigator->attachHost();
    }
    int dismissals() const { return int(native.methods().count(QStringLiteral("captureDidDismiss"))); }
};

const ChannelValue tabPress = engine::mapOf(
    {{"browserUrl", "https://example.com/a"}, {"browserTitle", "Example"}, {"willRestorePrevious", true}});

} // namespace

TEST(QuickCaptureController, TheHotKeyOpensOnePaletteAndItsCloseRestoresThePreviousApp) {
    HotkeyFixture f;
    auto controller = f.container.read(quickCaptureControllerProvider);
    f.native.callLibrary(QStringLiteral("hotkeyPressed"), tabPress);
    EXPECT_EQ(f.navigator->count(), 0) << "presses before start are dropped";

    controller->start();
    controller->start();
    f.native.callLibrary(QStringLiteral("hotkeyPressed"), tabPress);
    f.native.callLibrary(QStringLiteral("hotkeyPressed"), tabPress);
    ASSERT_EQ(f.navigator->openDialogs(), QStringList({"QuickCapturePalette"}))
        << "the second press is dropped";
    const QVariantMap properties =
        f.navigator->data(f.navigator->index(0), RootNavigator::PropertiesRole).toMap();
    EXPECT_EQ(properties.value(QStringLiteral("browserUrl")), QStringLiteral("https://example.com/a"));
    EXPECT_EQ(properties.value(QStringLiteral("browserTitle")), QStringLiteral("Example"));
    EXPECT_EQ(properties.value(QStringLiteral("suppressToast")), true);
    EXPECT_EQ(f.dismissals(), 0);

    f.navigator->close(f.navigator->idOf(QStringLiteral("QuickCapturePalette")));
    ASSERT_TRUE(f.native.waitForCalls(1));
    test::drainEvents();
    EXPECT_EQ(f.dismissals(), 1);
    EXPECT_FALSE(controller->isOpen());

    // Once it has closed, the next press opens a palette again.
    f.native.callLibrary(QStringLiteral("hotkeyPressed"), tabPress);
    EXPECT_EQ(f.navigator->count(), 1);
}

TEST(QuickCaptureController, WithoutAWindowNothingOpensButTheDismissalIsStillSent) {
    HotkeyFixture f;
    f.navigator->detachHost();
    auto controller = f.container.read(quickCaptureControllerProvider);
    controller->start();
    f.native.callLibrary(QStringLiteral("hotkeyPressed"), tabPress);
    ASSERT_TRUE(f.native.waitForCalls(1));
    EXPECT_EQ(f.navigator->count(), 0);
    EXPECT_EQ(f.dismissals(), 1);
    EXPECT_FALSE(controller->isOpen());
}

TEST(QuickCaptureController, AFailingPaletteSendsTheDismissalThenPassesTheErrorOn) {
    HotkeyFixture f;
    auto controller = std::make_shared<QuickCaptureController>(
        f.container.read(quickCaptureChannelProvider), f.navigator,
        [](std::shared_ptr<RootNavigator>, QuickCapturePaletteOptions) -> QCoro::Task<void> {
            throw std::runtime_error("no palette");
            co_return;
        });
    bool failed = false;
    try {
        test::await(controller->handleHotkey({}));
    } catch (const std::runtime_error&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(f.dismissals(), 1);
    EXPECT_FALSE(controller->isOpen());
}

TEST(QuickCaptureController, ShortcutStatusReadsFalseWhenTheNativeSideCannotSay) {
    const struct {
        const char* name;
        std::function<void(test::FakeNativeChannel&)> answer;
        bool registered;
    } cases[] = {
        {"registered", [](auto& n) { n.answer(QStringLiteral("getRegistrationStatus"), ChannelValue(true)); },
         true},
        {"refused", [](auto& n) { n.answer(QStringLiteral("getRegistrationStatus"), ChannelValue(false)); },
         false},
        {"error",
         [](auto& n) { n.answerError(QStringLiteral("getRegistrationStatus"), QStringLiteral("x")); }, false},
        {"no handler", [](auto& n) { n.answerNotImplemented(QStringLiteral("getRegistrationStatus")); },
         false},
    };
    for (const auto& c : cases) {
        HotkeyFixture f;
        c.answer(f.native);
        ASSERT_TRUE(test::waitUntil([&] {
            return f.container.read(quickCaptureShortcutRegisteredProvider).hasValue();
        })) << c.name;
        EXPECT_EQ(f.container.read(quickCaptureShortcutRegisteredProvider).value(), c.registered) << c.name;
    }
}
