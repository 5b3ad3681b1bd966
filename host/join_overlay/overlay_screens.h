#pragma once

#include "engine/protocol/join_overlay.h"

#include <QString>
#include <functional>
#include <memory>

namespace orvel::host {

// The full-screen overlay that announces starting meetings, drawn over every screen.
class OverlayScreens {
public:
    struct Actions {
        std::function<void(const QString& key)> join;
        std::function<void(const QString& key)> skip;
        std::function<void()> dismiss;
        std::function<void(const QString& key, bool on)> recordToggle;
    };

    virtual ~OverlayScreens() = default;
    virtual void show(const protocol::join_overlay::Cards& cards) = 0;
    virtual void append(const protocol::join_overlay::Cards& cards) = 0;
    virtual void removeCard(const QString& key) = 0;
    virtual void dismiss() = 0;
    virtual void showError(const QString& key, const QString& message) = 0;
    virtual void setRecording(const QString& key, bool recording) = 0;
    // Called on the main thread with the user's choices on the cards.
    virtual void setActions(Actions actions) = 0;
};

// Shows no overlay.
std::unique_ptr<OverlayScreens> nullOverlayScreens();

} // namespace orvel::host
