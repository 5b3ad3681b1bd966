#pragma once

#include "app/core/activity/activity_log.h"
#include "app/core/activity/git_context.h"
#include "app/core/platform/activity_monitor.h"
#include "app/core/platform/presence_monitor.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer.h"

#include <QDate>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// Where the sampler's facts come from: the activity and presence clients in the app, fakes in tests.
struct ActivitySources {
    std::function<QCoro::Task<std::optional<ActivityReading>>()> read;
    std::function<QCoro::Task<std::optional<PresenceSample>>()> presence;
    GitResolver resolveGit = &resolveGitContext;
};

// While activity suggestions are on, notes once a minute what is in front of the user into the activity
// log: not while the user is idle for two minutes or more or the screen is locked. Prunes the log once a
// local day, and deletes it when the suggestions are switched off.
class ActivitySampler : public std::enable_shared_from_this<ActivitySampler> {
public:
    static constexpr std::chrono::seconds interval{60};
    static constexpr std::chrono::seconds idleLimit{120};

    ActivitySampler(ActivitySources sources, std::shared_ptr<ActivityLog> log);
    ~ActivitySampler();
    ActivitySampler(const ActivitySampler&) = delete;
    ActivitySampler& operator=(const ActivitySampler&) = delete;

    // Switching on samples a minute later and every minute after; switching off stops and deletes the
    // log. The first call always counts as a change, so a start with the setting off clears the log.
    void configure(bool enabled);
    // One tick; rethrows a failed log operation (which has warned already).
    QCoro::Task<void> sampleOnce();
    // Stops sampling for good; the log stays.
    void dispose();

    std::optional<bool> enabled() const { return enabled_; }

private:
    QCoro::Task<void> tick();

    ActivitySources sources_;
    std::shared_ptr<ActivityLog> log_;
    Timer timer_;
    std::optional<bool> enabled_;
    std::optional<QDate> prunedOn_;
    bool ticking_ = false;
    bool disposed_ = false;
};

// Builds the sampler over the platform clients and the log and keeps it configured from the settings row.
std::shared_ptr<ActivitySampler> buildActivitySampler(Ref& ref);

// The one sampler; the app reads it once at start-up, which starts it.
inline const Provider<std::shared_ptr<ActivitySampler>> activitySamplerProvider{"activitySamplerProvider",
                                                                                &buildActivitySampler};

} // namespace orvel
