#include "host/quick_capture/capture_panel.h"

#include "engine/engine.h"
#include "engine/protocol/companion.h"
#include "engine/protocol/quick_capture.h"
#include "host/companion/companion_bridge.h"
#include "host/quick_capture/browser_tab.h"
#include "host/quick_capture/quick_capture_service.h"
#include "host/tray/tray_companion.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <algorithm>

namespace orvel::host {

namespace {
Q_LOGGING_CATEGORY(lcCapturePanel, "orvel.quick_capture", QtInfoMsg)

// The screen the anchor is on; without one, the screen under the pointer, else the primary screen.
QScreen* screenFor(const std::optional<QRect>& anchor) {
    if (anchor)
        if (QScreen* screen = QGuiApplication::screenAt(anchor->center())) return screen;
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}
} // namespace

QPoint capturePanelOrigin(QSize size, const std::optional<QRect>& anchor, const QRect& screen) {
    const int width = size.width();
    const int height = size.height();
    if (!anchor) return {screen.x() + screen.width() / 2 - width / 2, screen.y() + screen.height() / 5};
    // The right edge last, so it wins on a screen narrower than the panel.
    const int centred = anchor->x() + anchor->width() / 2 - width / 2;
    const int x = std::min(std::max(centred, screen.x()), screen.x() + screen.width() - width);
    const bool lowerHalf = 2 * (anchor->y() - screen.y()) + anchor->height() > screen.height();
    const int y = lowerHalf ? anchor->y() - height : anchor->y() + anchor->height();
    return {x, y};
}

CapturePanel::CapturePanel(engine::Engine& engine, CompanionBridge& bridge,
                           std::unique_ptr<FrontApplication> front, std::optional<X11Root> x11)
    : engine_(engine), bridge_(bridge), front_(std::move(front)), x11_(x11) {
    const QPointer<CapturePanel> self(this);
    bridge_.setOnCaptureClosed([self] {
        if (!self || !self->isShown()) return;
        self->hide();
        // The palette closed in the panel, which had the focus: back to where the user was.
        self->front_->restorePrevious();
    });
}

CapturePanel::~CapturePanel() {
    bridge_.setOnCaptureClosed({});
    // The engine owns the view's window and deletes it with the others.
    if (window_) window_->hide();
}

void CapturePanel::show(const std::optional<QRect>& anchor) {
    if (isShown()) {
        // The palette is open in it: a second request only brings it back to the front.
        window_->raise();
        window_->requestActivate();
        return;
    }
    const bool other = front_->notePrevious();
    const std::optional<QString> application = other ? front_->previousApplicationId() : std::nullopt;
    const BrowserTabCapture tab = captureFrontTab(application);
    if (!window_) createWindow();
    if (!window_) return;

    const QScreen* screen = screenFor(anchor);
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    window_->setPosition(capturePanelOrigin(size, anchor, area));
    window_->show();
    // Hidden, the window left the window manager's hands: it hears again where the panel belongs.
    if (x11_) x11_->askOnAllDesktops(*window_);
    window_->raise();
    window_->requestActivate();
    // Qt may still count a window it hid as the active one, and then tells no new activation.
    focused_ = window_->isActive();
    // The panel's own flag: the library shows its palette there, with the tab the user was on.
    bridge_.openCapture(
        protocol::quick_capture::encodeCapturePayload(capturePayload(true, application, tab)));
}

void CapturePanel::hide() {
    focused_ = false;
    if (window_) window_->hide();
}

void CapturePanel::createWindow() {
    const std::optional<engine::EngineView> view = engine_.createView();
    if (!view || !view->window) {
        qCWarning(lcCapturePanel) << "The engine could not render the capture panel";
        return;
    }
    window_ = view->window;
    window_->setTitle(QStringLiteral("Orvel Quick Capture"));
    window_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window_->resize(size);
    window_->setMinimumSize(size);
    window_->setMaximumSize(size);
    if (x11_) x11_->keepOnAllDesktops(*window_);
    connect(window_, &QWindow::activeChanged, this, &CapturePanel::onActiveChanged);
}

void CapturePanel::onActiveChanged() {
    if (!window_) return;
    if (window_->isActive()) {
        focused_ = true;
        return;
    }
    // Clicked away from: the user is elsewhere now, where the focus already went.
    if (focused_ && window_->isVisible()) hide();
}

std::unique_ptr<HostService> createCapturePanel(const ServiceContext& context) {
    auto* bridge = context.created
                       ? dynamic_cast<CompanionBridge*>(context.created(protocol::companion::name.toString()))
                       : nullptr;
    if (!bridge || !context.engine || !context.engine->multiViewEnabled()) return nullptr;
    return std::make_unique<CapturePanel>(*context.engine, *bridge, x11FrontApplication());
}

std::unique_ptr<HostService> routeCaptureToPanel(const ServiceContext& context) {
    if (!context.created) return nullptr;
    // Created before the panels, so it outlives them and the closures they hold.
    QuickCaptureService* const capture =
        dynamic_cast<QuickCaptureService*>(context.created(protocol::quick_capture::name.toString()));
    const QPointer<CapturePanel> panel =
        dynamic_cast<CapturePanel*>(context.created(QStringLiteral("capture_panel")));
    const QPointer<CompanionBridge> bridge =
        dynamic_cast<CompanionBridge*>(context.created(protocol::companion::name.toString()));
    const QPointer<TrayCompanion> tray =
        dynamic_cast<TrayCompanion*>(context.created(QStringLiteral("menu_bar_companion")));
    if (capture)
        capture->setOpenElsewhere([panel, bridge, tray] {
            // Until the library is ready its panel page may not exist: the panel would stay empty.
            if (!panel || !bridge || !bridge->isReady()) return false;
            panel->show(tray ? tray->iconGeometry() : std::nullopt);
            return true;
        });
    if (tray && capture) tray->setOnQuickCapture([capture] { capture->open(); });
    return nullptr;
}

} // namespace orvel::host
