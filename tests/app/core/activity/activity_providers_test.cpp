// The day's samples as screens read them: nothing while suggestions are off or the settings are loading,
// and today's list read again every minute.
#include "app/core/activity/activity_providers.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::await;
using test::local;

namespace {

Setting withSuggestions(bool on) {
    Setting setting = defaultSettings();
    setting.activitySuggestionsEnabled = on;
    return setting;
}

class DaySamplesTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"Europe/Berlin"};
    TestClock clock_{local(2026, 3, 9, 10, 0, 30)};
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir_{test::scratchTemplate()};

    std::unique_ptr<ProviderContainer> containerWith(Override settings) {
        return std::make_unique<ProviderContainer>(std::vector<Override>{
            appDataDirectoryProvider.overrideWithValue(dir_.path()), std::move(settings)});
    }
    static ActivitySample sampleAt(const QDateTime& at) {
        return ActivitySample{
            at, QStringLiteral("Terminal"), QStringLiteral("org.example.terminal"), {}, {}, {}, {}};
    }
    // The settled list of the day, while a listener keeps it alive.
    static std::optional<std::size_t> settledCount(ProviderContainer& container, const QDate& day) {
        const AsyncValue<std::vector<ActivitySample>>& value =
            container.read(dayActivitySamplesProvider(day));
        if (value.isLoading() || !value.hasValue()) return std::nullopt;
        return value.valueOrNull()->size();
    }
};

} // namespace

TEST_F(DaySamplesTest, EmptyWhileSuggestionsAreOffOrTheSettingsLoad) {
    StreamController<Setting> never;
    auto loading = containerWith(settingsProvider.overrideWith([&never](Ref&) { return never.stream(); }));
    auto off = containerWith(settingsProvider.overrideWithValue(withSuggestions(false)));
    for (ProviderContainer* container : {loading.get(), off.get()}) {
        await(container->read(activityLogProvider)->append(sampleAt(local(2026, 3, 9, 9, 0))));
        const auto listening =
            container->listen(dayActivitySamplesProvider(QDate(2026, 3, 9)), [](const auto&) {});
        ASSERT_TRUE(test::waitUntil([&] { return settledCount(*container, QDate(2026, 3, 9)).has_value(); }));
        EXPECT_EQ(settledCount(*container, QDate(2026, 3, 9)), std::optional<std::size_t>(0));
    }
}

TEST_F(DaySamplesTest, TodaysListIsReadAgainAMinuteLater) {
    auto container = containerWith(settingsProvider.overrideWithValue(withSuggestions(true)));
    const auto log = container->read(activityLogProvider);
    await(log->append(sampleAt(local(2026, 3, 8, 23, 59))));
    await(log->append(sampleAt(local(2026, 3, 9, 10, 0))));
    const QDate today(2026, 3, 9);
    const auto listening = container->listen(dayActivitySamplesProvider(today), [](const auto&) {});
    const auto yesterday =
        container->listen(dayActivitySamplesProvider(today.addDays(-1)), [](const auto&) {});
    ASSERT_TRUE(test::waitUntil([&]() -> bool { return settledCount(*container, today) == std::size_t(1); }));
    ASSERT_TRUE(test::waitUntil(
        [&]() -> bool { return settledCount(*container, today.addDays(-1)) == std::size_t(1); }));

    await(log->append(sampleAt(local(2026, 3, 9, 10, 1))));
    test::drainEvents();
    EXPECT_EQ(settledCount(*container, today), std::optional<std::size_t>(1));

    clock_.advance(60s);
    EXPECT_TRUE(test::waitUntil([&]() -> bool { return settledCount(*container, today) == std::size_t(2); }));
    // Only today's list has a timer.
    EXPECT_EQ(clock_.pendingTimers(), 1);
}
