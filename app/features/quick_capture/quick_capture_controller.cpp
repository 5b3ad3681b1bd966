#include "app/features/quick_capture/quick_capture_controller.h"

#include "app/core/async/detached.h"

namespace orvel {

QCoro::Task<void> showQuickCapturePalette(std::shared_ptr<RootNavigator> navigator,
                                          QuickCaptureHotkey press) {
    QVariantMap properties;
    properties.insert(QStringLiteral("willRestorePrevious"), press.willRestorePrevious);
    properties.insert(QStringLiteral("browserCaptureDenied"), press.browserCaptureDenied);
    if (press.browserTab) {
        properties.insert(QStringLiteral("browserUrl"), press.browserTab->url);
        properties.insert(QStringLiteral("browserTitle"), press.browserTab->title.value_or(QString()));
    }
    const QmlComponentName palette{QStringLiteral("Orvel.QuickCapture"),
                                   QStringLiteral("QuickCapturePalette")};
    co_await navigator->show(palette, std::move(properties));
}

QuickCaptureController::QuickCaptureController(std::shared_ptr<QuickCaptureChannel> channel,
                                               std::shared_ptr<RootNavigator> navigator)
    : channel_(std::move(channel)), navigator_(std::move(navigator)) {}

QuickCaptureController::~QuickCaptureController() = default;

void QuickCaptureController::start() {
    if (std::exchange(started_, true)) return;
    channel_->setOnHotkey([weak = weak_from_this()](const QuickCaptureHotkey& press) {
        if (const auto self = weak.lock())
            runDetached(self->handleHotkey(press), QStringLiteral("The quick-capture hot key"));
    });
}

QCoro::Task<void> QuickCaptureController::handleHotkey(QuickCaptureHotkey press) {
    // The channel stays alive while the palette is open, whatever happens to this controller meanwhile.
    const auto channel = channel_;
    co_await showQuickCapturePalette(navigator_, std::move(press));
    co_await channel->captureDidDismiss();
}

} // namespace orvel
