#pragma once

#include "app/core/async/stream.h"
#include "app/core/platform/presence_monitor.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer.h"
#include "app/features/time_tracking/away_tracker.h"

#include <QDateTime>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// What the watcher tells about stretches away.
class AwayHandler {
public:
    virtual ~AwayHandler() = default;
    // Whether anything runs that could be paused.
    virtual bool tracking() const = 0;
    // Pauses; true when something was paused.
    virtual QCoro::Task<bool> wentAway(QDateTime since) = 0;
    // Settles the stretch; asking is worth it when it lasted at least the threshold.
    virtual QCoro::Task<void> cameBack(AwaySpan span, bool worthAsking) = 0;
};

// Where the watcher's facts come from: the presence and sleep clients in the app, fakes in tests.
struct AwaySources {
    std::function<QCoro::Task<std::optional<PresenceSample>>()> sample;
    std::function<QCoro::Task<std::optional<QDateTime>>()> lastSleep;
    Stream<Event> lockChanges;
    Stream<Event> wakes;
};

// Checks presence every 15 seconds, on every screen-lock change and on every wake, one check after
// another: a check waiting for the user's answer holds back the later ones, which then run in order.
class AwayWatcher : public std::enable_shared_from_this<AwayWatcher> {
public:
    static constexpr std::chrono::seconds pollInterval{15};

    AwayWatcher(std::shared_ptr<AwayHandler> handler, AwaySources sources);
    virtual ~AwayWatcher();

    void configure(bool enabled, std::chrono::milliseconds threshold);
    virtual void start();
    void dispose();

    // Queues one check, as the poll, a lock change or a wake does.
    void trigger(bool wake = false);
    // The tracker in use; none until the first configuration.
    const std::optional<AwayTracker>& tracker() const { return tracker_; }
    // True while a check runs or waits.
    bool busy() const { return running_; }

private:
    QCoro::Task<void> drain();
    QCoro::Task<void> check(bool wake);

    std::shared_ptr<AwayHandler> handler_;
    AwaySources sources_;
    bool enabled_ = false;
    std::chrono::milliseconds threshold_{0};
    std::optional<AwayTracker> tracker_;
    Timer poll_;
    std::vector<Subscription> subscriptions_;
    std::deque<bool> queue_;
    bool running_ = false;
    bool started_ = false;
    bool disposed_ = false;
};

} // namespace orvel
