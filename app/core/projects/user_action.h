#pragma once

// What an action the user started from a screen needs to report back: the root navigator for dialogs,
// the window's snack bars, and whether the screen is still there after each wait. Screens build one with
// userActionContext (app/shared/widgets/layout/user_action_context.h).

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace orvel {

class ProviderContainer;
class RootNavigator;

struct SnackBarRequest {
    QString text;
    QString actionLabel;
    std::chrono::milliseconds duration{4000};
    // Stays until the user acts, dismisses it or another replaces it.
    bool persistent = false;
    std::function<void()> onAction;
};

struct UserActionContext {
    ProviderContainer* container = nullptr;
    std::shared_ptr<RootNavigator> navigator;
    // Empty when there is no snack-bar host.
    std::function<void(SnackBarRequest)> showSnackBar;
    // Empty means always mounted.
    std::function<bool()> mounted;

    bool isMounted() const { return !mounted || mounted(); }
    bool hasSnackBarHost() const { return bool(showSnackBar); }
};

} // namespace orvel
