#include "app/features/quick_capture/quick_capture_controller.h"

#include "app/core/async/detached.h"

namespace orvel {

namespace {
const QString paletteName = QStringLiteral("QuickCapturePalette");
} // namespace

QCoro::Task<void> showQuickCapturePalette(std::shared_ptr<RootNavigator> navigator,
                                          QuickCapturePaletteOptions options) {
    QVariantMap properties;
    properties.insert(QStringLiteral("suppressToast"), options.suppressToast);
    properties.insert(QStringLiteral("browserCaptureDenied"), options.browserCaptureDenied);
    if (options.browserTab) {
        properties.insert(QStringLiteral("browserUrl"), options.browserTab->url);
        properties.insert(QStringLiteral("browserTitle"), options.browserTab->title.value_or(QString()));
    }
    if (options.barrierColor) properties.insert(QStringLiteral("barrierColor"), *options.barrierColor);
    if (options.alignment != 0) properties.insert(QStringLiteral("alignment"), options.alignment);
    if (!options.cardShadows.isEmpty()) properties.insert(QStringLiteral("cardShadows"), options.cardShadows);
    const QmlComponentName palette{QStringLiteral("Orvel.QuickCapture"), paletteName};
    co_await navigator->show(palette, std::move(properties));
}

QuickCaptureController::QuickCaptureController(std::shared_ptr<QuickCaptureChannel> channel,
                                               std::shared_ptr<RootNavigator> navigator, ShowPalette show)
    : channel_(std::move(channel)), navigator_(std::move(navigator)), show_(std::move(show)) {
    if (!show_)
        show_ = [](std::shared_ptr<RootNavigator> on, QuickCapturePaletteOptions options) {
            return showQuickCapturePalette(std::move(on), std::move(options));
        };
}

QuickCaptureController::~QuickCaptureController() = default;

void QuickCaptureController::start() {
    if (std::exchange(started_, true)) return;
    channel_->setOnHotkey([weak = weak_from_this()](const QuickCaptureHotkey& press) {
        if (const auto self = weak.lock())
            runDetached(self->handleHotkey(press), QStringLiteral("The quick-capture hot key"));
    });
}

QCoro::Task<void> QuickCaptureController::handleHotkey(QuickCaptureHotkey press) {
    if (open_) co_return;
    open_ = true;
    // The controller may go while the palette is open; what the dismissal needs stays alive.
    const auto self = shared_from_this();
    const auto channel = channel_;
    std::exception_ptr failure;
    // Without a window showing dialogs there is no palette to wait for.
    if (navigator_->hostAttached()) {
        QuickCapturePaletteOptions options;
        options.browserTab = std::move(press.browserTab);
        options.browserCaptureDenied = press.browserCaptureDenied;
        options.suppressToast = press.willRestorePrevious;
        try {
            co_await show_(navigator_, std::move(options));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    open_ = false;
    // The native side waits for this to give the focus back, whatever became of the palette.
    co_await channel->captureDidDismiss();
    if (failure) std::rethrow_exception(failure);
}

namespace {
QCoro::Task<bool> registrationStatus(std::shared_ptr<QuickCaptureChannel> channel) {
    co_return co_await channel->getRegistrationStatus();
}
} // namespace

const FutureProvider<bool> quickCaptureShortcutRegisteredProvider{
    "quickCaptureShortcutRegisteredProvider",
    [](Ref& ref) { return registrationStatus(ref.watch(quickCaptureChannelProvider)); }};

} // namespace orvel
