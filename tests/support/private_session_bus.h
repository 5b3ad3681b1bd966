#pragma once

// A session bus of the test's own (a dbus-daemon it starts and ends), for stand-ins of the desktop's
// portals: each side connects under a name of its own.

#include "tests/support/test_support.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace orvel::test {

class PrivateSessionBus {
public:
    // False when no dbus-daemon runs here (the caller skips the test).
    bool start() {
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000)) return false;
        if (!waitUntil([&] { return daemon_.canReadLine(); })) return false;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        return !address_.isEmpty();
    }
    ~PrivateSessionBus() {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    QDBusConnection connect(const QString& name) {
        if (!names_.contains(name)) names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace orvel::test
