#pragma once

#include "app/core/platform/platform_providers.h"
#include "app/core/platform/quick_capture_channel.h"
#include "app/core/router/router.h"
#include "app/core/state/provider.h"

#include <memory>

namespace orvel {

// Opens the quick-capture palette above every screen and completes once it has closed. Until the palette
// is built, the root navigator shows a stand-in dialog of that name. The navigator is held while the palette
// is open, so a caller may let go of it at once.
QCoro::Task<void> showQuickCapturePalette(std::shared_ptr<RootNavigator> navigator,
                                          QuickCaptureHotkey press = {});

// Answers the global quick-capture hot key: opens the palette with the press's browser tab, and once it
// has closed tells the native side, which then brings back the application the user came from.
class QuickCaptureController : public std::enable_shared_from_this<QuickCaptureController> {
public:
    QuickCaptureController(std::shared_ptr<QuickCaptureChannel> channel,
                           std::shared_ptr<RootNavigator> navigator);
    virtual ~QuickCaptureController();

    // Installs the hot-key handler on the channel; later calls change nothing.
    virtual void start();
    QCoro::Task<void> handleHotkey(QuickCaptureHotkey press);

private:
    std::shared_ptr<QuickCaptureChannel> channel_;
    std::shared_ptr<RootNavigator> navigator_;
    bool started_ = false;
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

} // namespace orvel
