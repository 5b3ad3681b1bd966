#include "app/core/database/database_provider.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

TEST(DatabaseProvider, OneDatabasePerContainerClosedWhenInvalidatedOrDisposed) {
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> first;
    {
        ProviderContainer container({appDataDirectoryProvider.overrideWithValue(dir.path())});
        first = container.read(appDatabaseProvider);
        EXPECT_EQ(container.read(appDatabaseProvider), first);
        EXPECT_FALSE(first->isClosed());

        container.invalidate(appDatabaseProvider);
        const auto second = container.read(appDatabaseProvider);
        EXPECT_NE(second, first);
        EXPECT_TRUE(first->isClosed());
        // A restore closes before invalidating: a second close is harmless.
        test::await(first->close());
        EXPECT_FALSE(second->isClosed());
    }
    EXPECT_TRUE(first->isClosed());
}

TEST(DatabaseProvider, TheDirectoryMustBeProvided) {
    ProviderContainer container;
    try {
        container.read(appDatabaseProvider);
        FAIL();
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(),
                     "appDataDirectoryProvider must be overridden with the resolved app data directory "
                     "before use (see initAppDataDirectory in main).");
    }
}
