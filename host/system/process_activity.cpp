#include "host/system/process_activity.h"

#include "host/system/idle_inhibitor.h"
#include "host/system/system_log.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>
#include <optional>

namespace orvel::host {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
// The portal's flags for suspend (4) and idle (8).
constexpr uint suspendAndIdle = 4 | 8;

void closePortalRequest(QDBusConnection bus, const QDBusObjectPath& handle) {
    bus.asyncCall(QDBusMessage::createMethodCall(portalService, handle.path(),
                                                 QStringLiteral("org.freedesktop.portal.Request"),
                                                 QStringLiteral("Close")));
}
} // namespace

struct ProcessActivity::Hold {
    QDBusConnection sessionBus;
    std::optional<QDBusObjectPath> portalRequest;
    std::unique_ptr<IdleInhibitor> logindLock;

    explicit Hold(QDBusConnection bus) : sessionBus(std::move(bus)) {}
    ~Hold() {
        if (portalRequest) closePortalRequest(sessionBus, *portalRequest);
    }
};

ProcessActivity::ProcessActivity(QDBusConnection sessionBus, QDBusConnection systemBus, const QString& reason)
    : hold_(std::make_shared<Hold>(sessionBus)) {
    if (!sessionBus.isConnected()) {
        hold_->logindLock = std::make_unique<IdleInhibitor>(systemBus, reason);
        return;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    inhibit << QString() << suspendAndIdle << QVariantMap{{QStringLiteral("reason"), reason}};
    auto* watcher =
        new QDBusPendingCallWatcher(sessionBus.asyncCall(inhibit, 5000), QCoreApplication::instance());
    std::weak_ptr<Hold> weak = hold_;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [weak, sessionBus, systemBus, reason](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         const QDBusPendingReply<QDBusObjectPath> reply = *call;
                         const auto hold = weak.lock();
                         if (!reply.isError()) {
                             // Released already: the grant is given back at once.
                             if (hold)
                                 hold->portalRequest = reply.value();
                             else
                                 closePortalRequest(sessionBus, reply.value());
                             return;
                         }
                         qCDebug(lcSystem)
                             << "No inhibition from the desktop portal:" << reply.error().message();
                         if (hold) hold->logindLock = std::make_unique<IdleInhibitor>(systemBus, reason);
                     });
}

ProcessActivity::~ProcessActivity() = default;

} // namespace orvel::host
