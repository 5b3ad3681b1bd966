#pragma once

// logind, the screen saver service and GNOME's idle monitor as the host's monitors ask them, played on a
// test's bus from a connection of its own. The tests call the signals the real services send.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace orvel::test {

inline const QString logindSessionPath = QStringLiteral("/org/freedesktop/login1/session/_1");

class FakeLogindSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool LockedHint READ lockedHint)
public:
    explicit FakeLogindSession(QDBusConnection bus) : bus_(std::move(bus)) {}
    bool lockedHint() const { return locked_; }
    void setLockedHint(bool locked) { locked_ = locked; }
    // Tells whoever follows the session, as logind does after a lock or unlock.
    void announceLockedHint() {
        QDBusMessage changed =
            QDBusMessage::createSignal(logindSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.freedesktop.login1.Session")
                << QVariantMap{{QStringLiteral("LockedHint"), locked_}} << QStringList{};
        bus_.send(changed);
    }

private:
    QDBusConnection bus_;
    bool locked_ = false;
};

class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Takes the name on the bus with a session of its own; false when the bus refused.
    explicit FakeLogind(QDBusConnection bus) : bus_(bus), session(bus) {}
    ~FakeLogind() override {
        for (int end : readEnds_)
            ::close(end);
    }
    bool registerOn() {
        return bus_.registerObject(QStringLiteral("/org/freedesktop/login1"), this,
                                   QDBusConnection::ExportAllSlots) &&
               bus_.registerObject(logindSessionPath, &session,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
               bus_.registerService(QStringLiteral("org.freedesktop.login1"));
    }

    void prepareForSleep(bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        bus_.send(signal);
    }

    // Inhibitors granted and still held: logind knows one as released once every copy of its file is closed.
    int heldInhibitors() const {
        int held = 0;
        for (int end : readEnds_) {
            pollfd check{end, POLLIN, 0};
            if (::poll(&check, 1, 0) == 0 || !(check.revents & POLLHUP)) ++held;
        }
        return held;
    }
    int grantedInhibitors() const { return int(readEnds_.size()); }
    QStringList inhibitRequests;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        inhibitRequests << QStringList{what, who, why, mode}.join(QLatin1Char('|'));
        int ends[2];
        if (::pipe(ends) != 0) return {};
        readEnds_.push_back(ends[0]);
        QDBusUnixFileDescriptor granted(ends[1]);
        ::close(ends[1]);
        return granted;
    }
    QDBusObjectPath GetSession(const QString&) { return QDBusObjectPath(logindSessionPath); }

private:
    QDBusConnection bus_;
    std::vector<int> readEnds_;

public:
    FakeLogindSession session;
};

// org.freedesktop.ScreenSaver: the lock where logind is missing, and idle time in a Wayland session.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit FakeScreenSaver(QDBusConnection bus) : bus_(std::move(bus)) {}
    bool registerOn() {
        return bus_.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
               bus_.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    bool active = false;
    uint idleMillis = 0;
    void announceActive() { Q_EMIT ActiveChanged(active); }

public Q_SLOTS:
    bool GetActive() { return active; }
    uint GetSessionIdleTime() { return idleMillis; }

Q_SIGNALS:
    void ActiveChanged(bool isActive);

private:
    QDBusConnection bus_;
};

class FakeIdleMonitor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    explicit FakeIdleMonitor(QDBusConnection bus) : bus_(std::move(bus)) {}
    bool registerOn() {
        return bus_.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), this,
                                   QDBusConnection::ExportAllSlots) &&
               bus_.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
    }
    qulonglong idleMillis = 0;

public Q_SLOTS:
    qulonglong GetIdletime() { return idleMillis; }

private:
    QDBusConnection bus_;
};

} // namespace orvel::test
