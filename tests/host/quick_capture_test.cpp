// Quick capture's rules in the host: where the capture panel goes, what a press carries to the library, and
// where capture opens, with the desktop played by fakes. On a real X server:
// desktop/quick_capture_on_desktop.
#include "engine/method_channel.h"
#include "engine/protocol/quick_capture.h"
#include "host/quick_capture/browser_tab.h"
#include "host/quick_capture/capture_panel.h"
#include "host/quick_capture/quick_capture_service.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::mapOf;
using host::BrowserTabCapture;
namespace quick_capture_contract = protocol::quick_capture;

TEST(CapturePanelPlacement, CentresUnderTheAnchorInsideTheScreenOrOneFifthDown) {
    const QSize panel(508, 560);
    const QRect fullHd(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        std::optional<QRect> anchor;
        QRect screen;
        QPoint origin;
    };
    const Case cases[] = {
        {"centred under an anchor mid-screen", QRect(940, 0, 40, 24), fullHd, {706, 24}},
        {"anchor near the right edge", QRect(1880, 0, 40, 24), fullHd, {1412, 24}},
        {"anchor near the left edge", QRect(80, 0, 40, 24), fullHd, {0, 24}},
        {"screen narrower than the panel: the right edge wins",
         QRect(180, 0, 40, 24),
         QRect(0, 0, 400, 800),
         {-108, 24}},
        {"anchor in a bottom panel: the panel sits above it", QRect(1880, 1056, 40, 24), fullHd, {1412, 496}},
        {"no anchor: centred, one fifth down", std::nullopt, fullHd, {706, 216}},
        {"no anchor on a second screen below a top panel",
         std::nullopt,
         QRect(1920, 30, 1280, 1000),
         {1920 + 640 - 254, 30 + 200}},
        {"anchor on a second screen's top panel",
         QRect(3180, 0, 20, 20),
         QRect(1920, 0, 1280, 1024),
         {3200 - 508, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::capturePanelOrigin(panel, c.anchor, c.screen), c.origin) << c.name;
}

// No key is ever sent as null: a key the case lacks is left out.
bool hasNoNull(const ChannelValue& map) {
    for (const auto& [key, value] : map.toMap())
        if (value.isNull()) return false;
    return true;
}

TEST(CapturePayload, CarriesTheTabTheRefusalOrNothingOfTheBrowser) {
    struct Case {
        const char* name;
        bool willRestore;
        std::optional<QString> application;
        BrowserTabCapture tab;
        ChannelValue expected;
    };
    const QString url = QStringLiteral("https://example.com/a");
    const Case cases[] = {
        {"captured with a title", true, QStringLiteral("firefox"),
         BrowserTabCapture::captured(url, QStringLiteral("Example")),
         mapOf({{"willRestorePrevious", true},
                {"browserUrl", url},
                {"browserTitle", "Example"},
                {"browserBundleId", "firefox"}})},
        {"captured with a title, no application id", true, std::nullopt,
         BrowserTabCapture::captured(url, QStringLiteral("Example")),
         mapOf({{"willRestorePrevious", true}, {"browserUrl", url}, {"browserTitle", "Example"}})},
        {"captured with an empty title", true, QStringLiteral("firefox"),
         BrowserTabCapture::captured(url, QString()),
         mapOf({{"willRestorePrevious", true}, {"browserUrl", url}, {"browserBundleId", "firefox"}})},
        {"captured without a title or application id", false, std::nullopt, BrowserTabCapture::captured(url),
         mapOf({{"willRestorePrevious", false}, {"browserUrl", url}})},
        {"denied", true, QStringLiteral("chromium"), BrowserTabCapture::denied(),
         mapOf({{"willRestorePrevious", true},
                {"browserBundleId", "chromium"},
                {"browserCaptureDenied", true}})},
        {"denied, empty application id", true, QString(), BrowserTabCapture::denied(),
         mapOf({{"willRestorePrevious", true}, {"browserCaptureDenied", true}})},
        {"unavailable", true, QStringLiteral("firefox"), BrowserTabCapture::unavailable(),
         mapOf({{"willRestorePrevious", true}})},
        {"unavailable, this app in front", false, std::nullopt, BrowserTabCapture::unavailable(),
         mapOf({{"willRestorePrevious", false}})},
    };
    for (const Case& c : cases) {
        const ChannelValue sent = quick_capture_contract::encodeCapturePayload(
            host::capturePayload(c.willRestore, c.application, c.tab));
        EXPECT_EQ(sent, c.expected) << c.name;
        EXPECT_TRUE(hasNoNull(sent)) << c.name;
    }
    // No browser here lets another app read its tab.
    EXPECT_EQ(host::captureFrontTab(QStringLiteral("firefox")).kind, BrowserTabCapture::Kind::Unavailable);
}

class PressableHotkey final : public host::GlobalHotkey {
public:
    explicit PressableHotkey(std::function<void()>* press) : press_(press) {}
    bool isRegistered() override { return true; }
    void setOnPressed(std::function<void()> onPressed) override { *press_ = std::move(onPressed); }

private:
    std::function<void()>* press_;
};

// Another application's window is in front until the test says it is gone.
class FakeFront final : public host::FrontApplication {
public:
    bool notePrevious() override { return noted = othersInFront; }
    std::optional<QString> previousApplicationId() override {
        return noted ? std::optional(QStringLiteral("gedit")) : std::nullopt;
    }
    void restorePrevious() override {
        if (std::exchange(noted, false)) ++restored;
    }
    bool othersInFront = true;
    bool noted = false;
    int restored = 0;
};

// The service with the library's end of its channel played by the test.
struct QuickCaptureOverPair {
    engine::MessengerPair pair;
    std::function<void()> press;
    FakeFront* front = nullptr;
    int broughtForward = 0;
    std::vector<ChannelValue> pressed;
    engine::MethodChannel library{pair.second(), quick_capture_contract::channelName()};
    std::unique_ptr<host::QuickCaptureService> service;

    QuickCaptureOverPair() {
        auto fakeFront = std::make_unique<FakeFront>();
        front = fakeFront.get();
        service = std::make_unique<host::QuickCaptureService>(
            host::ServiceContext{pair.first(), nullptr, host::systemClock(), [this] { ++broughtForward; }},
            std::make_unique<PressableHotkey>(&press), std::move(fakeFront));
        library.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
            if (call.method == quick_capture_contract::hotkeyPressed) pressed.push_back(call.arguments);
            result.success({});
        });
    }
};

TEST(QuickCaptureService, OpensInTheMainWindowUnlessThePanelTakesIt) {
    QuickCaptureOverPair capture;
    capture.press();
    test::drainEvents();
    ASSERT_EQ(capture.pressed.size(), 1u);
    // The other app's id goes only with a tab read, which no browser here allows.
    EXPECT_EQ(capture.pressed[0], mapOf({{"willRestorePrevious", true}}));
    EXPECT_EQ(capture.broughtForward, 1);

    int panelShown = 0;
    capture.service->setOpenElsewhere([&] { return ++panelShown > 0; });
    capture.press();
    test::drainEvents();
    EXPECT_EQ(panelShown, 1);
    EXPECT_EQ(capture.pressed.size(), 1u) << "the panel opened it: nothing for the main window";
    EXPECT_EQ(capture.broughtForward, 1);

    capture.service->setOpenElsewhere([] { return false; });
    capture.front->othersInFront = false;
    capture.service->open();
    test::drainEvents();
    ASSERT_EQ(capture.pressed.size(), 2u);
    EXPECT_EQ(capture.pressed[1], mapOf({{"willRestorePrevious", false}}));
}

TEST(QuickCaptureService, DismissGivesTheNotedApplicationTheFocusBackOnce) {
    QuickCaptureOverPair capture;
    capture.press();
    test::drainEvents();
    const auto dismiss = [&] {
        return test::await(capture.library.call(quick_capture_contract::captureDidDismiss.toString(), {}));
    };
    EXPECT_EQ(dismiss().kind, engine::MethodReply::Kind::Success);
    EXPECT_EQ(capture.front->restored, 1);
    dismiss();
    EXPECT_EQ(capture.front->restored, 1) << "a second dismiss has nothing to go back to";
    EXPECT_EQ(
        test::await(capture.library.call(quick_capture_contract::getRegistrationStatus.toString(), {})).value,
        ChannelValue(true));
}

} // namespace
} // namespace orvel
