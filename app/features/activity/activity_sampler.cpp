#include "app/features/activity/activity_sampler.h"

#include "app/core/activity/activity_providers.h"
#include "app/core/async/background.h"
#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"

#include <QLoggingCategory>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcActivity, "orvel.activity")

// The log has warned about its own failures; the task that asked only has to end.
QCoro::Task<void> settle(QCoro::Task<void> operation) {
    try {
        co_await std::move(operation);
    } catch (...) {
    }
}

// A failed answer counts as none: the next tick asks again.
template <typename T>
QCoro::Task<std::optional<T>> orNone(std::function<QCoro::Task<std::optional<T>>()> ask) {
    try {
        co_return co_await ask();
    } catch (...) {
        qCDebug(lcActivity).noquote()
            << "A sample was skipped:" << exceptionDetails(std::current_exception());
        co_return std::nullopt;
    }
}
} // namespace

ActivitySampler::ActivitySampler(ActivitySources sources, std::shared_ptr<ActivityLog> log)
    : sources_(std::move(sources)), log_(std::move(log)) {}

ActivitySampler::~ActivitySampler() {
    dispose();
}

void ActivitySampler::configure(bool enabled) {
    if (disposed_ || enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) {
        timer_ = Timer::periodic(interval, [this] {
            // A tick still waiting for an answer holds back the next; one sample a minute at most.
            if (!ticking_) runDetached(tick(), QStringLiteral("Sampling activity"));
        });
    } else {
        timer_.cancel();
        runDetached(settle(log_->clear()), QStringLiteral("Clearing the activity log"));
    }
}

void ActivitySampler::dispose() {
    disposed_ = true;
    timer_.cancel();
}

QCoro::Task<void> ActivitySampler::tick() {
    const auto self = shared_from_this();
    ticking_ = true;
    co_await settle(sampleOnce());
    ticking_ = false;
}

QCoro::Task<void> ActivitySampler::sampleOnce() {
    const auto self = shared_from_this();
    const auto on = [this] { return enabled_.value_or(false) && !disposed_; };
    if (!on()) co_return;
    const QDateTime now = clockNow();

    if (const QDate today = localDate(now); prunedOn_ != today) {
        prunedOn_ = today;
        co_await log_->prune(now);
        if (!on()) co_return;
    }

    const std::optional<PresenceSample> presence = co_await orNone(sources_.presence);
    if (!presence || presence->locked || presence->idle >= idleLimit) co_return;

    const std::optional<ActivityReading> reading = co_await orNone(sources_.read);
    if (!reading || !on()) co_return;

    std::optional<GitContext> git;
    if (reading->document && !reading->document->isEmpty() && sources_.resolveGit) {
        auto resolve = [resolver = sources_.resolveGit, document = *reading->document] {
            return resolver(document);
        };
        try {
            git = co_await runInBackground(std::move(resolve));
        } catch (...) {
            git.reset();
        }
        if (!on()) co_return;
    }

    ActivitySample sample{now,
                          reading->app,
                          reading->bundleId,
                          git ? git->owner : std::nullopt,
                          git ? git->repo : std::nullopt,
                          git ? git->branch : std::nullopt,
                          activityDomain(reading->url)};
    co_await log_->append(std::move(sample));
}

std::shared_ptr<ActivitySampler> buildActivitySampler(Ref& ref) {
    const auto activity = ref.read(activityMonitorProvider);
    const auto presence = ref.read(presenceMonitorProvider);
    ActivitySources sources;
    sources.read = [activity] { return activity->read(); };
    sources.presence = [presence] { return presence->sample(); };
    auto sampler = std::make_shared<ActivitySampler>(std::move(sources), ref.read(activityLogProvider));
    ref.onDispose([sampler] { sampler->dispose(); });
    ref.listen(
        settingsProvider,
        [sampler](const AsyncValue<Setting>& settings) {
            if (const Setting* row = settings.valueOrNull())
                sampler->configure(row->activitySuggestionsEnabled);
        },
        ListenOptions{.fireImmediately = true});
    return sampler;
}

} // namespace orvel
