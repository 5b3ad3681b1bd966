#pragma once

#include "app/core/platform/platform_providers.h"
#include "app/core/platform/quick_capture_channel.h"
#include "app/core/router/router.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"

#include <QColor>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// How one opening of the palette starts and looks. The browser tab opens it in read later with the tab's
// link; a refused tab read shows the hint about it once; suppressToast leaves out the confirmation
// (the user is taken back to another application, where it would not be seen).
struct QuickCapturePaletteOptions {
    std::optional<BrowserTab> browserTab;
    bool browserCaptureDenied = false;
    bool suppressToast = false;
    // The dimming behind the card; none for the default.
    std::optional<QColor> barrierColor;
    // Where the card sits in the window (Qt::Alignment); the default is centred in the upper part.
    int alignment = 0;
    // Shadow layers of the card as BoxShadows takes them; empty for the default.
    QVariantList cardShadows;
};

// Opens the quick-capture palette above every screen and completes once it has closed. The navigator is
// held while the palette is open, so a caller may let go of it at once.
QCoro::Task<void> showQuickCapturePalette(std::shared_ptr<RootNavigator> navigator,
                                          QuickCapturePaletteOptions options = {});

// Answers the global quick-capture hot key: opens the palette with the press's browser tab, and once it
// has closed tells the native side, which then brings back the application the user came from. Presses
// while its palette is up are dropped.
class QuickCaptureController : public std::enable_shared_from_this<QuickCaptureController> {
public:
    using ShowPalette =
        std::function<QCoro::Task<void>(std::shared_ptr<RootNavigator>, QuickCapturePaletteOptions)>;

    QuickCaptureController(std::shared_ptr<QuickCaptureChannel> channel,
                           std::shared_ptr<RootNavigator> navigator, ShowPalette show = {});
    virtual ~QuickCaptureController();

    // Installs the hot-key handler on the channel; later calls change nothing.
    virtual void start();
    QCoro::Task<void> handleHotkey(QuickCaptureHotkey press);
    bool isOpen() const { return open_; }

private:
    std::shared_ptr<QuickCaptureChannel> channel_;
    std::shared_ptr<RootNavigator> navigator_;
    ShowPalette show_;
    bool started_ = false;
    bool open_ = false;
};

inline const Provider<std::shared_ptr<QuickCaptureChannel>> quickCaptureChannelProvider{
    "quickCaptureChannelProvider", [](Ref& ref) {
        auto channel = std::make_shared<QuickCaptureChannel>(*ref.watch(binaryMessengerProvider));
        ref.onDispose([channel] { channel->dispose(); });
        return channel;
    }};

inline const Provider<std::shared_ptr<QuickCaptureController>> quickCaptureControllerProvider{
    "quickCaptureControllerProvider", [](Ref& ref) {
        auto channel = ref.watch(quickCaptureChannelProvider);
        ref.onDispose([channel] { channel->setOnHotkey({}); });
        return std::make_shared<QuickCaptureController>(channel, ref.watch(rootNavigatorKey));
    }};

// Whether the native side holds the global shortcut; false when it does not, cannot say, or is absent.
extern const FutureProvider<bool> quickCaptureShortcutRegisteredProvider;

} // namespace orvel
