#include "app/shared/widgets/layout/user_action_context.h"

#include "app/core/router/router.h"
#include "app/shared/widgets/layout/snack_bar.h"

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

} // namespace orvel
