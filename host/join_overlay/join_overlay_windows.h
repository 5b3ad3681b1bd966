#pragma once

#include "host/join_overlay/join_overlay_model.h"
#include "host/join_overlay/overlay_desktop.h"

#include <QPointer>
#include <QQuickWindow>
#include <memory>
#include <vector>

class QQmlComponent;
class QQmlEngine;

namespace orvel::host {

// One screen's overlay window. It takes the focus to get keys: Return and keypad Enter join the primary
// card, Escape asks to dismiss.
class JoinOverlayWindow final : public QQuickWindow {
    Q_OBJECT
public:
    explicit JoinOverlayWindow(JoinOverlayModel& model);

    // Closes the window for good, as the overlay comes down.
    void closeForGood();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Closed from outside (the window manager's close), it asks to dismiss like Escape.
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<JoinOverlayModel> model_;
    bool closing_ = false;
};

// One stay-on-top, full-screen window per screen over the shared model, while the overlay is raised: from
// "show" or "append" until it closes. A locked screen hides them all (a window above the lock screen
// would show meeting titles there); they come back on unlock.
class JoinOverlayWindows final : public QObject {
    Q_OBJECT
public:
    JoinOverlayWindows(JoinOverlayModel& model, OverlayDesktop& desktop);
    ~JoinOverlayWindows() override;

    // Raises the overlay, noting the window the user was in, and brings the windows in line.
    void raise();
    // Brings the windows in line with the screens and the lock; nothing while the overlay is down.
    void sync();
    // Closes every window and gives the focus back.
    void close();

    bool isRaised() const { return raised_; }
    // The windows, one per screen in the screens' order.
    std::vector<JoinOverlayWindow*> windows() const;

private:
    JoinOverlayWindow* createWindow();
    void discard(JoinOverlayWindow* window);

    JoinOverlayModel& model_;
    OverlayDesktop& desktop_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQmlComponent> content_;
    std::vector<QPointer<JoinOverlayWindow>> windows_;
    // Closed windows not deleted yet; they go before the engine their views came from.
    std::vector<QPointer<JoinOverlayWindow>> discarded_;
    bool raised_ = false;
};

} // namespace orvel::host
