// The capture panel's page: when it opens the palette for the host's requests, and what it tells the host.
#include "app/features/companion/capture_panel.h"
#include "app/features/companion/companion_bridge.h"
#include "engine/completion.h"
#include "tests/app/features/companion/companion_fixture.h"
#include "tests/support/fake_native_channel.h"

#include <gtest/gtest.h>

using namespace orvel;
using engine::mapOf;

namespace {

// Stands in for the quick-capture palette: each opening waits until the test closes it.
struct FakePalette {
    std::vector<QuickCaptureHotkey> shown;
    std::vector<engine::Completion<bool>> open;

    void close() {
        ASSERT_FALSE(open.empty());
        auto closing = open.front();
        open.erase(open.begin());
        closing.resolve(true);
    }
};

QCoro::Task<void> waitFor(engine::Completion<bool> closing) {
    co_await closing;
}

class CapturePanel : public test::CompanionTest {
protected:
    std::shared_ptr<FakePalette> palette = std::make_shared<FakePalette>();
    test::FakeNativeChannel host{nativeEnd(), u"companion"};

    CapturePanel() {
        makeContainer({capturePanelPaletteProvider.overrideWithValue(
            ShowPanelPalette([palette = palette](std::shared_ptr<RootNavigator>, QuickCaptureHotkey request) {
                palette->shown.push_back(request);
                palette->open.emplace_back();
                return waitFor(palette->open.back());
            }))});
        host.answerNothing(QStringLiteral("update"));
        host.answerNothing(QStringLiteral("ready"));
        host.answerNothing(QStringLiteral("captureClosed"));
        c().read(companionBridgeProvider);
    }

    ~CapturePanel() override {
        // Palettes left open end, so nothing waits on them past the test.
        while (!palette->open.empty())
            palette->close();
        test::drainEvents();
    }

    std::unique_ptr<CapturePanelModel> page() {
        auto model = std::make_unique<CapturePanelModel>();
        model->attach(c());
        return model;
    }
    void openCapture(bool denied = false) {
        host.sendToLibrary(QStringLiteral("openCapture"), mapOf({{"browserCaptureDenied", denied}}));
        settle();
    }
    int captureClosedCalls() const {
        int n = 0;
        for (const auto& call : host.calls())
            n += call.method == QLatin1String("captureClosed");
        return n;
    }
};

} // namespace

TEST_F(CapturePanel, ARequestBeforeTheFirstFrameOpensThePaletteAfterIt) {
    const auto panel = page();
    openCapture(true);
    EXPECT_TRUE(palette->shown.empty());
    EXPECT_FALSE(panel->isOpen());

    panel->firstFrameShown();
    test::drainEvents();
    ASSERT_EQ(palette->shown.size(), 1u);
    EXPECT_TRUE(palette->shown[0].browserCaptureDenied);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_FALSE(c().notifier(capturePanelRequestProvider).state()) << "the request was taken";
}

TEST_F(CapturePanel, RequestsWhileOpenAreDroppedAndTheHostHearsOneClose) {
    const auto panel = page();
    panel->firstFrameShown();
    openCapture();
    ASSERT_EQ(palette->shown.size(), 1u);
    openCapture();
    openCapture();
    EXPECT_EQ(palette->shown.size(), 1u);
    EXPECT_FALSE(c().notifier(capturePanelRequestProvider).state()) << "dropped, not kept for later";
    EXPECT_EQ(captureClosedCalls(), 0);

    palette->close();
    settle();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(captureClosedCalls(), 1);

    openCapture();
    EXPECT_EQ(palette->shown.size(), 2u) << "the next request opens it again";
}

TEST_F(CapturePanel, ARequestWithoutAPanelPageWaitsForOne) {
    openCapture();
    test::drainEvents();
    EXPECT_TRUE(c().notifier(capturePanelRequestProvider).state());

    const auto panel = page();
    panel->firstFrameShown();
    test::drainEvents();
    EXPECT_EQ(palette->shown.size(), 1u);
}

TEST_F(CapturePanel, APaletteThatFailsToShowStillClosesThePanel) {
    makeContainer({capturePanelPaletteProvider.overrideWithValue(
        ShowPanelPalette([](std::shared_ptr<RootNavigator>, QuickCaptureHotkey) -> QCoro::Task<void> {
            throw std::runtime_error("The palette could not be built");
        }))});
    c().read(companionBridgeProvider);
    const auto panel = page();
    panel->firstFrameShown();
    openCapture();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(captureClosedCalls(), 1);
}
