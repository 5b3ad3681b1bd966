#include "host/join_overlay/join_overlay_log.h"
#include "host/join_overlay/overlay_desktop.h"
#include "host/x11/x11_root.h"

#include <QLoggingCategory>
#include <QWindow>
#include <utility>

namespace orvel::host {

namespace {

class X11OverlayWindowing final : public OverlayWindowing {
public:
    explicit X11OverlayWindowing(X11Root root) : root_(root) {}

    void prepare(QWindow& window) override { root_.keepOnAllDesktops(window); }
    void shown(QWindow& window) override { root_.askOnAllDesktops(window); }

    void rememberActive() override { remembered_ = root_.activeWindow(); }

    void restoreActive() override {
        // Gone, or minimised meanwhile: either way not to be brought back.
        const xcb_window_t window = std::exchange(remembered_, XCB_WINDOW_NONE);
        if (!root_.isViewable(window)) return;
        root_.activate(window);
        qCDebug(lcJoinOverlay) << "gave the focus back to window" << window;
    }

private:
    X11Root root_;
    xcb_window_t remembered_ = XCB_WINDOW_NONE;
};

class NullOverlayWindowing final : public OverlayWindowing {
public:
    void prepare(QWindow&) override {}
    void shown(QWindow&) override {}
    void rememberActive() override {}
    void restoreActive() override {}
};
} // namespace

std::unique_ptr<OverlayWindowing> x11OverlayWindowing() {
    const std::optional<X11Root> root = X11Root::ofApplication();
    if (!root) return nullOverlayWindowing();
    return std::make_unique<X11OverlayWindowing>(*root);
}

std::unique_ptr<OverlayWindowing> nullOverlayWindowing() {
    return std::make_unique<NullOverlayWindowing>();
}

} // namespace orvel::host
