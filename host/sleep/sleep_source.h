#pragma once

#include "host/clock/host_clock.h"
#include "host/system/process_runner.h"

#include <QByteArray>
#include <QDBusConnection>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel::host {

// When the machine last went to sleep, and its wake-ups, in the host's words.
class SleepSource {
public:
    virtual ~SleepSource() = default;
    // The last system sleep known, in milliseconds since the epoch.
    virtual QCoro::Task<std::optional<std::int64_t>> lastSleepMillis() = 0;
    // Called on the main thread after every wake-up.
    virtual void setOnWake(std::function<void()> onWake) = 0;
};

// Knows no sleep and never sees a wake-up.
std::unique_ptr<SleepSource> nullSleepSource();

// logind on the given bus (the system bus; tests play it on theirs): the moment before each sleep is kept
// under "orvel.lastSleepTime" in the app's settings, and each wake-up is passed on. The last sleep is the
// later of that and the journal's last sleep entry, read through the runner. Without logind it still
// answers from what is kept and the journal, and sees no wake-up.
std::unique_ptr<SleepSource> logindSleepSource(QDBusConnection bus, const HostClock& clock,
                                               std::shared_ptr<ProcessRunner> runner);

// The moment of the journal's last sleep-start entry in journalctl's JSON output (one object a line), in
// seconds since the epoch; lines that are not such an entry or cannot be read are skipped.
std::optional<double> lastSleepInJournal(const QByteArray& journalJson);

} // namespace orvel::host
