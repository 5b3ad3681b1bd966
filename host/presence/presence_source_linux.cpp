#include "host/presence/presence_log.h"
#include "host/presence/presence_source.h"
#include "host/system/deadline.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QObject>
#include <QWindow>
#include <qcoro/qcorodbuspendingcall.h>

namespace orvel::host {

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString lockedHint = QStringLiteral("LockedHint");
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString idleMonitor = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString idleMonitorPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
// Each question to the desktop is answered within this, or counts as unanswered.
constexpr int presenceAskLimitMs = 1000;

class LinuxPresenceSource final : public QObject, public PresenceSource {
    Q_OBJECT
public:
    explicit LinuxPresenceSource(LinuxPresenceSources sources) : sources_(std::move(sources)) {
        if (sources_.system.isConnected())
            findLogindSession();
        else
            followScreenSaver();
    }

    QCoro::Task<std::optional<protocol::presence::Presence>> sample() override {
        const double idle = co_await idleSeconds();
        co_return protocol::presence::Presence{idle, locked_};
    }

    bool callAttention(QWindow* window) override {
        if (!window) return false;
        const bool inFront = QGuiApplication::applicationState() == Qt::ApplicationActive &&
                             window->isVisible() && !(window->windowStates() & Qt::WindowMinimized);
        if (inFront) return false;
        window->alert(0);
        return true;
    }

    void setOnLockChanged(std::function<void()> onLockChanged) override {
        onLockChanged_ = std::move(onLockChanged);
    }

    bool isLocked() const override { return locked_; }

private Q_SLOTS:
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated) {
        if (interface != sessionInterface) return;
        if (changed.contains(lockedHint))
            setLocked(changed.value(lockedHint).toBool(), true);
        else if (invalidated.contains(lockedHint))
            readLockedHint(true);
    }

    void screenSaverActiveChanged(bool active) { setLocked(active, true); }

private:
    QCoro::Task<double> idleSeconds() {
        if (!sources_.waylandSession) {
            if (!sources_.x11) co_return 0.0;
            auto read = [x11 = sources_.x11] { return x11->idleSeconds(); };
            const auto idle = co_await runWithin(std::chrono::milliseconds(presenceAskLimitMs),
                                                 x11ReadThread(), std::move(read));
            co_return idle&&* idle ? **idle : 0.0;
        }
        // Under Wayland only the compositor knows; GNOME's own monitor first, then the older service.
        if (const auto millis =
                co_await askMillis(idleMonitor, idleMonitorPath, QStringLiteral("GetIdletime")))
            co_return *millis / 1000.0;
        if (const auto millis =
                co_await askMillis(screenSaver, screenSaverPath, QStringLiteral("GetSessionIdleTime")))
            co_return *millis / 1000.0;
        co_return 0.0;
    }

    QCoro::Task<std::optional<double>> askMillis(QString service, QString path, QString method) {
        if (!sources_.session.isConnected()) co_return std::nullopt;
        const QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, method);
        const QDBusMessage reply = co_await sources_.session.asyncCall(call, presenceAskLimitMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return std::nullopt;
        bool ok = false;
        const double millis = reply.arguments().constFirst().toDouble(&ok);
        if (!ok || millis < 0) co_return std::nullopt;
        co_return millis;
    }

    // logind names this process's session; its LockedHint is the lock. Without logind, the screen saver.
    void findLogindSession() {
        QDBusMessage find = QDBusMessage::createMethodCall(
            logindService, QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("GetSession"));
        find << QStringLiteral("auto");
        auto* watcher =
            new QDBusPendingCallWatcher(sources_.system.asyncCall(find, presenceAskLimitMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *call;
            if (reply.isError()) {
                qCInfo(lcPresence) << "No logind session to read the lock from:" << reply.error().message();
                followScreenSaver();
                return;
            }
            sessionPath_ = reply.value().path();
            sources_.system.connect(logindService, sessionPath_, propertiesInterface,
                                    QStringLiteral("PropertiesChanged"), this,
                                    SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
            readLockedHint(false);
        });
    }

    void readLockedHint(bool notify) {
        QDBusMessage get = QDBusMessage::createMethodCall(logindService, sessionPath_, propertiesInterface,
                                                          QStringLiteral("Get"));
        get << sessionInterface << lockedHint;
        auto* watcher = new QDBusPendingCallWatcher(sources_.system.asyncCall(get, presenceAskLimitMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, notify](QDBusPendingCallWatcher* call) {
                    call->deleteLater();
                    const QDBusPendingReply<QDBusVariant> reply = *call;
                    if (!reply.isError())
                        setLocked(reply.value().variant().toBool(), notify);
                    else if (!notify)
                        // A logind too old to keep the hint: the screen saver may still know.
                        followScreenSaver();
                });
    }

    void followScreenSaver() {
        if (!sources_.session.isConnected()) return;
        sources_.session.connect(screenSaver, screenSaverPath, screenSaver, QStringLiteral("ActiveChanged"),
                                 this, SLOT(screenSaverActiveChanged(bool)));
        const QDBusMessage get = QDBusMessage::createMethodCall(screenSaver, screenSaverPath, screenSaver,
                                                                QStringLiteral("GetActive"));
        auto* watcher =
            new QDBusPendingCallWatcher(sources_.session.asyncCall(get, presenceAskLimitMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<bool> reply = *call;
            if (!reply.isError()) setLocked(reply.value(), false);
        });
    }

    void setLocked(bool locked, bool notify) {
        if (locked == locked_) return;
        locked_ = locked;
        if (notify && onLockChanged_) onLockChanged_();
    }

    LinuxPresenceSources sources_;
    QString sessionPath_;
    bool locked_ = false;
    std::function<void()> onLockChanged_;
};
} // namespace

std::unique_ptr<PresenceSource> linuxPresenceSource(LinuxPresenceSources sources) {
    return std::make_unique<LinuxPresenceSource>(std::move(sources));
}

} // namespace orvel::host

#include "presence_source_linux.moc"
