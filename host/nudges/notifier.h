#pragma once

#include "engine/protocol/nudges.h"

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel::host {

// The desktop's notifications: whether something shows them, posting and withdrawing, and clicks.
class Notifier {
public:
    virtual ~Notifier() = default;
    // Whether something on this desktop shows notifications now; there is no permission to ask for.
    virtual QCoro::Task<bool> isAvailable() = 0;
    // True when the notification was shown, false when nothing shows notifications. A later post with the
    // same id replaces it. Throws engine::PlatformError "post_failed" when the desktop refused it.
    virtual QCoro::Task<bool> post(protocol::nudges::Notification notification) = 0;
    // Takes the notification with this id away; nothing happens for an id not shown.
    virtual void withdraw(const QString& id) = 0;
    // Called on the main thread when the user clicks one of our notifications, with the payload it was
    // posted with (none when it had none).
    virtual void setOnClick(std::function<void(const std::optional<QString>& payload)> onClick) = 0;
};

// Shows nothing and sees no clicks.
std::unique_ptr<Notifier> nullNotifier();

// org.freedesktop.Notifications on the given bus (the session bus). A bus that is not connected behaves
// as a desktop that shows nothing.
std::unique_ptr<Notifier> freedesktopNotifier(QDBusConnection bus);

// The body as the server shows it: with body markup, "&", "<" and ">" are escaped so text stays text.
QString notificationBody(const QString& body, bool serverReadsMarkup);

} // namespace orvel::host
