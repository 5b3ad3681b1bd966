#include "host/system/idle_inhibitor.h"

#include "host/system/system_log.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QLoggingCategory>

namespace orvel::host {

struct IdleInhibitor::Lock {
    QDBusUnixFileDescriptor held;
};

IdleInhibitor::IdleInhibitor(QDBusConnection bus, const QString& why) : lock_(std::make_shared<Lock>()) {
    if (!bus.isConnected()) return;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("idle") << QStringLiteral("Orvel") << why << QStringLiteral("block");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(inhibit, 5000), QCoreApplication::instance());
    std::weak_ptr<Lock> weak = lock_;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [weak](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        if (reply.isError()) {
            qCDebug(lcSystem) << "No idle lock from logind:" << reply.error().message();
            return;
        }
        // Gone already: the granted copy closes here, which releases the lock.
        if (const auto lock = weak.lock()) lock->held = reply.value();
    });
}

IdleInhibitor::~IdleInhibitor() = default;

} // namespace orvel::host
