#include "app/core/activity/activity_providers.h"

#include "app/core/database/database_provider.h"
#include "app/core/state/clock.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/time/local_day.h"

#include <QDir>
#include <chrono>

namespace orvel {

using namespace std::chrono_literals;

const Provider<std::shared_ptr<ActivityLog>> activityLogProvider{
    "activityLogProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        return std::make_shared<ActivityLog>([container] {
            return QDir(container->read(appDataDirectoryProvider)).filePath(QStringLiteral("activity"));
        });
    }};

namespace {

QCoro::Task<std::vector<ActivitySample>> daySamples(Ref& ref, const QDate& day) {
    const std::optional<bool> enabled = ref.watch(settingsProvider.select([](const AsyncValue<Setting>& s) {
        const Setting* row = s.valueOrNull();
        return row ? std::optional<bool>(row->activitySuggestionsEnabled) : std::nullopt;
    }));
    if (!enabled.value_or(false)) return []() -> QCoro::Task<std::vector<ActivitySample>> { co_return {}; }();
    if (day == localDate(clockNow())) ref.invalidateSelfAfter(60s);
    const QDateTime start = localMidnight(day);
    return ref.watch(activityLogProvider)->readBetween(start, localMidnight(day.addDays(1)));
}

} // namespace

const FutureProviderFamily<std::vector<ActivitySample>, QDate> dayActivitySamplesProvider{
    "dayActivitySamplesProvider", &daySamples, Lifetime::autoDispose};

} // namespace orvel
