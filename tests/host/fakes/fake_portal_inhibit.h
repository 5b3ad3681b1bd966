#pragma once

// The desktop portal's Inhibit as the host asks it, played on a test's bus: each grant is a request object
// that the host closes to release it.

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace orvel::test {

class FakePortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    bool closed = false;

public Q_SLOTS:
    void Close() { closed = true; }
};

class FakePortalInhibit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    explicit FakePortalInhibit(QDBusConnection bus) : bus_(std::move(bus)) {}
    // Leaves the bus, as a session without the portal would be.
    ~FakePortalInhibit() override {
        bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    bool registerOn() {
        return bus_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                   QDBusConnection::ExportAllSlots) &&
               bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    int held() const {
        int count = 0;
        for (const auto& request : requests_)
            count += request->closed ? 0 : 1;
        return count;
    }
    int granted() const { return int(requests_.size()); }
    // "<flags>|<reason>" of each request.
    QStringList inhibitRequests;

public Q_SLOTS:
    QDBusObjectPath Inhibit(const QString&, uint flags, const QVariantMap& options) {
        inhibitRequests << QStringLiteral("%1|%2").arg(flags).arg(
            options.value(QStringLiteral("reason")).toString());
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t%1").arg(requests_.size());
        requests_.push_back(std::make_unique<FakePortalRequest>());
        bus_.registerObject(path, requests_.back().get(), QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection bus_;
    std::vector<std::unique_ptr<FakePortalRequest>> requests_;
};

} // namespace orvel::test
