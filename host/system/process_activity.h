#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>

namespace orvel::host {

// Keeps the machine from suspending or idling while long work the user asked for runs (transcribing a
// recording): the desktop portal's inhibition of suspend and idle where the session offers one, else a
// logind "idle" lock, else nothing. Asked for as the object is made, without waiting, and released when
// it goes, also when the grant arrives after that.
class ProcessActivity {
public:
    ProcessActivity(QDBusConnection sessionBus, QDBusConnection systemBus, const QString& reason);
    ~ProcessActivity();
    ProcessActivity(const ProcessActivity&) = delete;
    ProcessActivity& operator=(const ProcessActivity&) = delete;

private:
    struct Hold;
    std::shared_ptr<Hold> hold_;
};

} // namespace orvel::host
