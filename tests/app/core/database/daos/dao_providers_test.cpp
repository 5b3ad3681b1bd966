#include "app/core/database/database_provider.h"
#include "app/core/database/tables/settings.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

namespace {
SettingsCompanion quietNudges() {
    SettingsCompanion changes;
    changes.nudgesQuiet = true;
    return changes;
}
} // namespace

TEST(DaoProviders, EachGivesTheObjectOfTheCurrentDatabaseUntilTheDatabaseIsReplaced) {
    QTemporaryDir dir;
    ProviderContainer container({appDataDirectoryProvider.overrideWithValue(dir.path())});
    std::weak_ptr<AppDatabase> first = container.read(appDatabaseProvider);
    const auto settings = container.read(settingsDaoProvider);
    EXPECT_EQ(container.read(settingsDaoProvider), settings);
    EXPECT_EQ(settings.get(), &first.lock()->settingsDao());
    EXPECT_EQ(container.read(projectsDaoProvider).get(), &first.lock()->projectsDao());
    EXPECT_EQ(container.read(spacesDaoProvider).get(), &first.lock()->spacesDao());
    EXPECT_EQ(container.read(searchDaoProvider).get(), &first.lock()->searchDao());
    EXPECT_EQ(container.read(dayReflectionsDaoProvider).get(), &first.lock()->dayReflectionsDao());
    EXPECT_EQ(container.read(dayPlanDismissalsDaoProvider).get(), &first.lock()->dayPlanDismissalsDao());
    EXPECT_EQ(container.read(untrackedGapDismissalsDaoProvider).get(),
              &first.lock()->untrackedGapDismissalsDao());
    EXPECT_EQ(container.read(sentNudgesDaoProvider).get(), &first.lock()->sentNudgesDao());

    // A restore closes the database first; the invalidation then closes it again, harmlessly.
    test::await(first.lock()->close());
    container.invalidate(appDatabaseProvider);
    const auto second = container.read(appDatabaseProvider);
    EXPECT_NE(second, first.lock());
    const auto newSettings = container.read(settingsDaoProvider);
    EXPECT_NE(newSettings, settings);
    EXPECT_EQ(newSettings.get(), &second->settingsDao());
    EXPECT_EQ(container.read(sentNudgesDaoProvider).get(), &second->sentNudgesDao());
    EXPECT_FALSE(second->isClosed());
    // The old data-access object still held here keeps its database alive, closed: it fails cleanly.
    EXPECT_TRUE(first.lock()->isClosed());
    EXPECT_THROW(test::await(settings->update(quietNudges())), DatabaseClosedError);
}

TEST(DaoProviders, SettingsFollowTheStoredRowAndResubscribeToANewDatabase) {
    QTemporaryDir dir;
    ProviderContainer container({appDataDirectoryProvider.overrideWithValue(dir.path())});
    // Listened to, as a screen does, so an invalidation rebuilds it at once.
    auto subscription = container.listen(settingsProvider, [](const AsyncValue<Setting>&) {});
    auto current = [&] { return container.read(settingsProvider); };
    ASSERT_TRUE(test::waitUntil([&] { return current().hasValue() && !current().isLoading(); }));
    EXPECT_FALSE(current().value().nudgesQuiet) << "the defaults while no row exists";
    EXPECT_EQ(current().value().businessDayStartHour, 8);

    test::await(container.read(settingsDaoProvider)->update(quietNudges()));
    ASSERT_TRUE(test::waitUntil([&] { return current().value().nudgesQuiet; }));

    std::weak_ptr<AppDatabase> old = container.read(appDatabaseProvider);
    container.invalidate(appDatabaseProvider);
    container.flush();
    // The new database reads the same file: the stored row, then the next write, come from it.
    ASSERT_TRUE(test::waitUntil([&] { return !current().isLoading(); }));
    EXPECT_TRUE(current().value().nudgesQuiet);
    EXPECT_TRUE(old.expired()) << "nothing holds on to the replaced database";
    test::await(container.read(settingsDaoProvider)->setBusinessHours(7, 15));
    ASSERT_TRUE(test::waitUntil([&] { return current().value().businessDayStartHour == 7; }));
}
