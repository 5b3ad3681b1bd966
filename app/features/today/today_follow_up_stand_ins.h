#pragma once

// The completion follow-up and the add-task actions of Today's add menu, with the context they report
// back through. These are interim versions: completing writes the status only and the three add actions
// complete without doing anything, until the projects layer provides the full ones under these names.

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class ProviderContainer;
class RootNavigator;
class SnackBarMessenger;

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

// The context of an action started from `owner` (a view model): the container's root navigator, the
// messenger's snack bars (none without a messenger), and mounted while the owner lives.
UserActionContext userActionContext(ProviderContainer& container, SnackBarMessenger* messenger,
                                    QObject* owner);

// Marks the task done (or not).
QCoro::Task<void> completeTaskWithFollowUp(UserActionContext context, bool done,
                                           std::optional<QString> projectId, QString taskId, QString title);

QCoro::Task<void> addCodeReviewTask(UserActionContext context);
QCoro::Task<void> addTaskFromJira(UserActionContext context);
QCoro::Task<void> openReviewInbox(UserActionContext context);

} // namespace orvel
