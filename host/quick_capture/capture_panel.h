#pragma once

#include "host/quick_capture/global_hotkey.h"
#include "host/service/host_service.h"
#include "host/x11/x11_root.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>

namespace orvel::engine {
class Engine;
}

namespace orvel::host {

class CompanionBridge;

// Where the capture panel goes, in desktop coordinates (y grows downwards), on a screen's available area.
// Under an anchor (the tray icon): centred on it, pushed back inside the screen's left and right edges (the
// right one wins on a screen narrower than the panel), its top at the anchor's bottom; or its bottom at the
// anchor's top when the anchor sits in the lower half of the screen, as a bottom panel's icon does. Without
// one: centred, its top one fifth of the way down the screen.
QPoint capturePanelOrigin(QSize size, const std::optional<QRect>& anchor, const QRect& screen);

// The capture panel: a small floating window, a further view of the engine, in which the library opens the
// quick-capture palette when asked ("openCapture" over the companion bridge). It shows above other windows
// on every virtual desktop, hides when it loses the focus or when the library says the palette closed
// ("captureClosed"), and is reused by the next opening, placed again.
class CapturePanel final : public QObject, public HostService {
    Q_OBJECT
public:
    static constexpr QSize size{508, 560};

    // The view is created on the first show.
    CapturePanel(engine::Engine& engine, CompanionBridge& bridge, std::unique_ptr<FrontApplication> front,
                 std::optional<X11Root> x11 = X11Root::ofApplication());
    ~CapturePanel() override;

    // Shows the panel under the anchor (the tray icon's geometry, where the tray tells it) and asks the
    // library to open the palette in it. A panel already showing only comes to the front: its palette is
    // open.
    void show(const std::optional<QRect>& anchor = std::nullopt);
    void hide();

    // Null before the first show.
    QQuickWindow* window() const { return window_.data(); }
    bool isShown() const { return window_ && window_->isVisible(); }

private:
    void createWindow();
    void onActiveChanged();

    engine::Engine& engine_;
    CompanionBridge& bridge_;
    std::unique_ptr<FrontApplication> front_;
    std::optional<X11Root> x11_;
    QPointer<QQuickWindow> window_;
    // Set once the shown panel had the focus: losing it then closes the panel.
    bool focused_ = false;
};

// The start-up's step: the panel over the companion bridge, where the engine renders further views; null
// where it cannot, and capture then opens in the main window.
std::unique_ptr<HostService> createCapturePanel(const ServiceContext& context);

// The start-up's step that decides where capture opens: in the panel under the tray icon once the library
// is ready to fill it (it said "ready", or answered "ping"), else in the main window. The hot key and the
// tray's "Quick Capture…" both go this way. It creates no service.
std::unique_ptr<HostService> routeCaptureToPanel(const ServiceContext& context);

} // namespace orvel::host
