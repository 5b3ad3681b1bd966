#include "app/features/morning_briefing/morning_briefing_settings.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::DatabaseFixture;
using test::storedSettings;

TEST(MorningBriefingSettings, DismissalStoresTheLocalDayAndRestoreClearsIt) {
    test::ScopedTimeZone zone("America/New_York");
    DatabaseFixture f;
    auto& dao = f.db->settingsDao();
    // 23:59 in New York is already the next day in UTC.
    test::await(dismissMorningBriefing(dao, test::local(2025, 6, 14, 23, 59)));
    EXPECT_EQ(storedSettings(f).morningBriefingDismissedOn, test::local(2025, 6, 14));
    test::await(restoreMorningBriefing(dao));
    EXPECT_FALSE(storedSettings(f).morningBriefingDismissedOn);
}
