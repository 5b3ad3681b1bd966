#include "app/features/today/today_follow_up_stand_ins.h"

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/router/router.h"
#include "app/shared/widgets/snack_bar.h"

#include <QPointer>

namespace orvel {

UserActionContext userActionContext(ProviderContainer& container, SnackBarMessenger* messenger,
                                    QObject* owner) {
    UserActionContext context;
    context.container = &container;
    context.navigator = container.read(rootNavigatorKey);
    if (messenger) {
        context.showSnackBar = [target = QPointer<SnackBarMessenger>(messenger)](SnackBarRequest request) {
            if (!target) return;
            SnackBar* bar = request.persistent
                                ? target->show(request.text, request.actionLabel, request.duration)
                                : showSelfDismissingSnackBar(*target, request.text, request.actionLabel,
                                                             request.duration);
            if (bar && request.onAction)
                QObject::connect(bar, &SnackBar::actionTriggered, bar, std::move(request.onAction));
        };
    }
    context.mounted = [alive = QPointer<QObject>(owner)] { return !alive.isNull(); };
    return context;
}

QCoro::Task<void> completeTaskWithFollowUp(UserActionContext context, bool done, std::optional<QString>,
                                           QString taskId, QString) {
    if (!context.container) co_return;
    const auto tasks = context.container->read(tasksDaoProvider);
    co_await tasks->setDone(taskId, done);
}

QCoro::Task<void> addCodeReviewTask(UserActionContext) {
    co_return;
}

QCoro::Task<void> addTaskFromJira(UserActionContext) {
    co_return;
}

QCoro::Task<void> openReviewInbox(UserActionContext) {
    co_return;
}

} // namespace orvel
