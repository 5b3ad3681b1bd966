#include "engine/method_codec.h"
#include "host/nudges/notifier.h"
#include "host/nudges/nudges_log.h"
// moc cannot read <coroutine>; the class it reads here needs nothing of it.
#ifndef Q_MOC_RUN
#include "engine/completion.h"
#endif

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <QVariantMap>
#include <qcoro/qcorodbuspendingcall.h>

namespace orvel::host {

namespace {

const QString server = QStringLiteral("org.freedesktop.Notifications");
const QString serverPath = QStringLiteral("/org/freedesktop/Notifications");
const QString defaultAction = QStringLiteral("default");
// A server that has not answered by then is taken as none.
constexpr int askLimitMs = 1000;
// Showing one can take a server longer (sound, a new window), but never this long.
constexpr int notifyLimitMs = 10000;

class FreedesktopNotifier final : public QObject, public Notifier {
    Q_OBJECT
public:
    explicit FreedesktopNotifier(QDBusConnection bus) : bus_(std::move(bus)) {
        lastTurn_.resolve(true);
        if (!bus_.isConnected()) {
            qCInfo(lcNudges) << "No session bus: notifications are not shown";
            return;
        }
        // Only the server's own signals: other apps' notifications are clicked and closed there too.
        if (!bus_.connect(server, serverPath, server, QStringLiteral("ActionInvoked"), this,
                          SLOT(actionInvoked(uint, QString))) ||
            !bus_.connect(server, serverPath, server, QStringLiteral("NotificationClosed"), this,
                          SLOT(notificationClosed(uint, uint))))
            qCInfo(lcNudges) << "Cannot follow clicks on notifications:" << bus_.lastError().message();
    }

    QCoro::Task<bool> isAvailable() override {
        const QDBusMessage reply = co_await ask(QStringLiteral("GetServerInformation"));
        co_return reply.type() == QDBusMessage::ReplyMessage;
    }

    QCoro::Task<bool> post(protocol::nudges::Notification notification) override {
        const QPointer<FreedesktopNotifier> self(this);
        const engine::Completion<bool> before = takeTurn();
        const engine::Completion<bool> mine = lastTurn_;
        const auto next = qScopeGuard([mine] { passTurn(mine); });
        co_await before;
        if (!self) co_return false;
        // Without a server answering there is nothing to show it; the library may try again later.
        const QDBusMessage capabilities = co_await ask(QStringLiteral("GetCapabilities"));
        if (!self) co_return false;
        if (capabilities.type() != QDBusMessage::ReplyMessage) {
            qCInfo(lcNudges) << "No notification server answers:" << capabilities.errorMessage();
            co_return false;
        }
        const QStringList listed = capabilities.arguments().isEmpty()
                                       ? QStringList()
                                       : capabilities.arguments().constFirst().toStringList();

        QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
                          {QStringLiteral("desktop-entry"), QStringLiteral("com.halvenor.orvel")}};
        if (listed.contains(QStringLiteral("sound")))
            hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
        QDBusMessage notify =
            QDBusMessage::createMethodCall(server, serverPath, server, QStringLiteral("Notify"));
        notify << QStringLiteral("Orvel") << serverIds_.value(notification.id, 0u) << QString()
               << notification.title
               << notificationBody(notification.body, listed.contains(QStringLiteral("body-markup")))
               << QStringList{defaultAction, QStringLiteral("Open")} << hints << qint32(-1);
        const QDBusMessage reply = co_await bus_.asyncCall(notify, notifyLimitMs);
        if (!self) co_return false;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            qCWarning(lcNudges) << "The notification server refused a notification:" << reply.errorName()
                                << reply.errorMessage();
            throw engine::PlatformError(QStringLiteral("post_failed"),
                                        reply.errorMessage().isEmpty()
                                            ? QStringLiteral("The notification server did not answer")
                                            : reply.errorMessage());
        }
        const uint serverId = reply.arguments().constFirst().toUInt();
        forget(notification.id);
        serverIds_.insert(notification.id, serverId);
        payloads_.insert(serverId, notification.payload);
        co_return true;
    }

    void withdraw(const QString& id) override { withdrawInTurn(id); }

    void setOnClick(std::function<void(const std::optional<QString>&)> onClick) override {
        onClick_ = std::move(onClick);
    }

private Q_SLOTS:
    void actionInvoked(uint serverId, const QString& action) {
        // Another action, or a notification of another app.
        if (action != defaultAction || !payloads_.contains(serverId)) return;
        if (onClick_) onClick_(payloads_.value(serverId));
    }

    void notificationClosed(uint serverId, uint) {
        if (!payloads_.remove(serverId)) return;
        for (auto it = serverIds_.begin(); it != serverIds_.end(); ++it)
            if (it.value() == serverId) {
                serverIds_.erase(it);
                break;
            }
    }

private:
    // Posts and withdrawals reach the server one after another, so neither overtakes a post of the same
    // id still waiting for its server id. The turn before; the caller ends its own by resolving lastTurn_.
    engine::Completion<bool> takeTurn() { return std::exchange(lastTurn_, engine::Completion<bool>()); }

    // In a later turn of the loop, so the next one never runs inside this one's return or throw.
    static void passTurn(engine::Completion<bool> turn) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [turn]() mutable { turn.resolve(true); }, Qt::QueuedConnection);
    }

    QCoro::Task<void> withdrawInTurn(QString id) {
        const QPointer<FreedesktopNotifier> self(this);
        const engine::Completion<bool> before = takeTurn();
        const engine::Completion<bool> mine = lastTurn_;
        const auto next = qScopeGuard([mine] { passTurn(mine); });
        co_await before;
        if (!self) co_return;
        if (const auto serverId = forget(id)) close(*serverId);
    }

    QCoro::Task<QDBusMessage> ask(QString method) {
        if (!bus_.isConnected())
            co_return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                                QStringLiteral("No session bus"));
        const QDBusMessage call = QDBusMessage::createMethodCall(server, serverPath, server, method);
        co_return co_await bus_.asyncCall(call, askLimitMs);
    }

    // Drops what is kept of the notification shown for id; its server id, if it was shown.
    std::optional<uint> forget(const QString& id) {
        const auto found = serverIds_.constFind(id);
        if (found == serverIds_.cend()) return std::nullopt;
        const uint serverId = found.value();
        serverIds_.erase(found);
        payloads_.remove(serverId);
        return serverId;
    }

    void close(uint serverId) {
        QDBusMessage close =
            QDBusMessage::createMethodCall(server, serverPath, server, QStringLiteral("CloseNotification"));
        close << serverId;
        bus_.send(close);
    }

    QDBusConnection bus_;
    std::function<void(const std::optional<QString>&)> onClick_;
    // The library's id of each notification shown, to the server's.
    QHash<QString, uint> serverIds_;
    // What a click on each of our notifications sends, by the server's id; no one else's is here.
    QHash<uint, std::optional<QString>> payloads_;
    // Resolved when the last post or withdrawal queued is done.
    engine::Completion<bool> lastTurn_;
};
} // namespace

std::unique_ptr<Notifier> freedesktopNotifier(QDBusConnection bus) {
    return std::make_unique<FreedesktopNotifier>(std::move(bus));
}

QString notificationBody(const QString& body, bool serverReadsMarkup) {
    if (!serverReadsMarkup) return body;
    QString text;
    text.reserve(body.size());
    for (const QChar c : body) {
        if (c == QLatin1Char('&'))
            text += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            text += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            text += QLatin1String("&gt;");
        else
            text += c;
    }
    return text;
}

} // namespace orvel::host

#include "notifier_freedesktop.moc"
