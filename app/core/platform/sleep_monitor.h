#pragma once

#include "app/core/async/stream.h"
#include "engine/method_channel.h"

#include <QDateTime>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// When the machine last went to sleep, and a broadcast of every wake-up.
class SleepMonitor {
public:
    explicit SleepMonitor(engine::BinaryMessenger& messenger);
    ~SleepMonitor();
    SleepMonitor(const SleepMonitor&) = delete;
    SleepMonitor& operator=(const SleepMonitor&) = delete;

    // The last sleep as a local date and time; none when unknown, refused or unanswered. A value that is
    // not an integer, or lies outside the range of dates, fails the call.
    QCoro::Task<std::optional<QDateTime>> lastSleepTime() const;

    // One event per wake-up; reaches only current listeners.
    Stream<Event> wakes() const { return wakes_.stream(); }

    // Ends `wakes` and stops taking native calls.
    void dispose();

private:
    engine::MethodChannel channel_;
    StreamController<Event> wakes_;
    bool disposed_ = false;
};

} // namespace orvel
