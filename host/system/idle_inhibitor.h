#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>

namespace orvel::host {

// Keeps the machine from idling into sleep while work the user asked for runs: a logind "idle" lock,
// taken as the object is made and released when it goes. Without logind it does nothing. The lock is
// asked for without waiting; one granted after the object is gone is released at once.
class IdleInhibitor {
public:
    IdleInhibitor(QDBusConnection bus, const QString& why);
    ~IdleInhibitor();
    IdleInhibitor(const IdleInhibitor&) = delete;
    IdleInhibitor& operator=(const IdleInhibitor&) = delete;

private:
    struct Lock;
    std::shared_ptr<Lock> lock_;
};

} // namespace orvel::host
