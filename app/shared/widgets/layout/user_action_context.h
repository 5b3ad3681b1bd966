#pragma once

#include "app/core/projects/user_action.h"

#include <QObject>

namespace orvel {

class SnackBarMessenger;

// The context of an action started from `owner` (a view model): the container's root navigator, the
// messenger's snack bars (none without a messenger), and mounted while the owner lives.
UserActionContext userActionContext(ProviderContainer& container, SnackBarMessenger* messenger,
                                    QObject* owner);

} // namespace orvel
