#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Completing a task from the calendars' backlog. Until linked tickets and pull requests can learn of a
// completion, this only writes the status.

namespace orvel {

class ProviderContainer;
class RootNavigator;

struct SnackBarRequest {
    QString text;
    QString actionLabel;
    std::chrono::milliseconds duration{4000};
    bool persistent = false;
    std::function<void()> onAction;
};

// What an action started from a screen reports back to: dialogs, snack bars, whether it is still shown.
struct UserActionContext {
    ProviderContainer* container = nullptr;
    std::shared_ptr<RootNavigator> navigator;
    std::function<void(SnackBarRequest)> showSnackBar;
    std::function<bool()> mounted;

    bool isMounted() const { return !mounted || mounted(); }
    bool hasSnackBarHost() const { return bool(showSnackBar); }
};

// Marks the task done, or open again.
QCoro::Task<void> completeTaskWithFollowUp(UserActionContext context, bool done,
                                           std::optional<QString> projectId, QString taskId, QString title);

} // namespace orvel
