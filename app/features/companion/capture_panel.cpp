#include "app/features/companion/capture_panel.h"

#include "app/core/async/detached.h"
#include "app/core/router/router.h"
#include "app/features/companion/companion_bridge.h"

#include <QQuickWindow>
#include <QVariantMap>

namespace orvel {

std::optional<QuickCaptureHotkey> CapturePanelRequests::take() {
    std::optional<QuickCaptureHotkey> pending = state();
    if (pending) setState(std::nullopt);
    return pending;
}

QVariantList CapturePanelLook::shadows() {
    return {QVariantMap{{QStringLiteral("color"), QColor(20, 41, 64, qRound(0.2 * 255))},
                        {QStringLiteral("offsetX"), 0},
                        {QStringLiteral("offsetY"), 6},
                        {QStringLiteral("blur"), 16}}};
}

const Provider<ShowPanelPalette> capturePanelPaletteProvider{
    "capturePanelPaletteProvider", [](Ref&) -> ShowPanelPalette {
        throw StateError("capturePanelPaletteProvider must be provided by the shell");
    }};

CapturePanelModel::CapturePanelModel(QObject* parent)
    : ViewModel(parent), navigator_(std::make_shared<RootNavigator>()) {}

CapturePanelModel::~CapturePanelModel() = default;

QQuickWindow* CapturePanelModel::window() const {
    return window_.data();
}

void CapturePanelModel::setWindow(QQuickWindow* window) {
    if (window_ == window) return;
    if (window_) disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    emit windowChanged();
    if (!window || drawn_) return;
    connect(
        window, &QQuickWindow::frameSwapped, this, [this] { firstFrameShown(); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void CapturePanelModel::firstFrameShown() {
    if (std::exchange(drawn_, true)) return;
    if (window_) disconnect(window_, &QQuickWindow::frameSwapped, this, nullptr);
    takeRequest();
}

void CapturePanelModel::bind(ProviderContainer& container) {
    navigator_->setIntents(container.read(intentRegistryProvider));
    watch(capturePanelRequestProvider, [this](const std::optional<QuickCaptureHotkey>& pending) {
        // Taking clears the state: not from inside its own change.
        if (pending) QMetaObject::invokeMethod(this, &CapturePanelModel::takeRequest, Qt::QueuedConnection);
    });
}

void CapturePanelModel::takeRequest() {
    if (!drawn_ || !isAttached()) return;
    const std::optional<QuickCaptureHotkey> request =
        container().notifier(capturePanelRequestProvider).take();
    // The panel shows one palette at a time; a second press while it is open is spent.
    if (!request || open_) return;
    runDetached(showPalette(*request), QStringLiteral("The capture panel's palette"));
}

QCoro::Task<void> CapturePanelModel::showPalette(QuickCaptureHotkey request) {
    QPointer<CapturePanelModel> self(this);
    open_ = true;
    emit openChanged();
    // What the close needs stays alive even if the page goes while the palette is open.
    const std::shared_ptr<RootNavigator> navigator = navigator_;
    const std::shared_ptr<CompanionChannel> channel = container().read(companionChannelProvider);
    std::exception_ptr failure;
    try {
        const ShowPanelPalette show = container().read(capturePanelPaletteProvider);
        co_await show(navigator, std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        self->open_ = false;
        emit self->openChanged();
    }
    // The host hides the panel on this, whatever became of the palette.
    channel->captureClosed();
    if (failure) std::rethrow_exception(failure);
}

} // namespace orvel
