#pragma once

// The desktop's notification server (org.freedesktop.Notifications) as a test plays it on its own session
// bus, such as the one dbus-run-session gives a test process. It shows nothing: it records every call,
// lists the capabilities the test chose, and plays the user clicking and dismissing.
//
//     test::FakeNotificationServer server({"actions", "body", "body-markup"});
//     ASSERT_TRUE(server.start());
//     ... the code under test posts ...
//     ASSERT_TRUE(test::waitUntil([&] { return server.notified.size() == 1; }));
//     server.invokeAction(server.notified[0].id);   // a click: ActionInvoked(id, "default")
//     server.dismiss(server.notified[0].id);        // NotificationClosed(id, 2)
//
// A target that includes this header lists it among its sources, so its class is moc'ed. The server
// answers on the thread that runs the event loop, so the code under test must call it asynchronously when
// both live in one process.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace orvel::test {

class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as the server received it, with the id it answered.
    struct Notification {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    explicit FakeNotificationServer(
        QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")},
        const QString& connectionName = QStringLiteral("fake-notification-server"))
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)),
          connectionName_(connectionName), capabilities_(std::move(capabilities)) {}
    ~FakeNotificationServer() override {
        bus_.unregisterService(service());
        bus_.unregisterObject(path());
        QDBusConnection::disconnectFromBus(connectionName_);
    }

    // Takes the server's name on the session bus; false when there is no bus or the name is taken.
    bool start() {
        return bus_.isConnected() && bus_.registerObject(path(), this, QDBusConnection::ExportAllSlots) &&
               bus_.registerService(service());
    }

    // Plays the user clicking the notification (action "default") or one of its buttons.
    void invokeAction(uint id, const QString& action = QStringLiteral("default")) {
        QDBusMessage signal = QDBusMessage::createSignal(path(), service(), QStringLiteral("ActionInvoked"));
        signal << id << action;
        bus_.send(signal);
    }
    // Plays the user dismissing it (reason 2); the notification is no longer shown.
    void dismiss(uint id, uint reason = 2) {
        shown.remove(id);
        QDBusMessage signal =
            QDBusMessage::createSignal(path(), service(), QStringLiteral("NotificationClosed"));
        signal << id << reason;
        bus_.send(signal);
    }

    // Every method called, in order ("GetCapabilities", "Notify", ...).
    QStringList calls;
    // Every Notify, in order.
    QList<Notification> notified;
    // The ids CloseNotification was called with, in order.
    QList<uint> closed;
    // What is on screen now, by id: a replacing Notify takes its predecessor's place.
    QMap<uint, Notification> shown;
    // When set, Notify answers an error with this message.
    QString refuseNotify;
    // When set, no call is answered: a server that hangs.
    bool silent = false;

public Q_SLOTS:
    QStringList GetCapabilities() {
        answered(QStringLiteral("GetCapabilities"));
        return capabilities_;
    }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        answered(QStringLiteral("GetServerInformation"));
        vendor = QStringLiteral("Orvel tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake-notification-server");
    }
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int expireTimeout) {
        if (!answered(QStringLiteral("Notify"))) return 0;
        if (!refuseNotify.isEmpty()) {
            sendErrorReply(QStringLiteral("org.freedesktop.Notifications.Error.Refused"), refuseNotify);
            return 0;
        }
        const uint id = replacesId != 0 && shown.contains(replacesId) ? replacesId : ++lastId_;
        const Notification notification{id,   appName, replacesId, appIcon,      summary,
                                        body, actions, hints,      expireTimeout};
        notified << notification;
        shown.insert(id, notification);
        return id;
    }
    void CloseNotification(uint id) {
        if (!answered(QStringLiteral("CloseNotification"))) return;
        closed << id;
        // As a real server does, for a notification it shows; reason 3: closed by a call.
        if (shown.contains(id)) dismiss(id, 3);
    }

private:
    static QString service() { return QStringLiteral("org.freedesktop.Notifications"); }
    static QString path() { return QStringLiteral("/org/freedesktop/Notifications"); }

    // Records the call; false when it stays unanswered.
    bool answered(const QString& method) {
        calls << method;
        if (silent) {
            setDelayedReply(true);
            return false;
        }
        return true;
    }

    QDBusConnection bus_;
    QString connectionName_;
    QStringList capabilities_;
    uint lastId_ = 0;
};

} // namespace orvel::test
