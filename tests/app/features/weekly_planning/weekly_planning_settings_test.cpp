#include "app/features/weekly_planning/weekly_planning_settings.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::DatabaseFixture;
using test::storedSettings;

namespace {
QDateTime weeklyPlanningSettingsLocal(int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}
} // namespace

TEST(WeeklyPlanningSettings, MarkWeekPlannedIgnoresAnOlderWeekAndReplacesTheNoteForTheSameWeek) {
    test::ScopedTimeZone zone("America/New_York");
    DatabaseFixture f;
    auto& dao = f.db->settingsDao();
    test::await(markWeekPlanned(dao, weeklyPlanningSettingsLocal(6, 14, 15, 30), QStringLiteral("note-14")));
    Setting row = storedSettings(f);
    EXPECT_EQ(row.weeklyPlannedWeek, weeklyPlanningSettingsLocal(6, 14));
    EXPECT_EQ(row.weeklyIntentionNoteId, QStringLiteral("note-14"));

    test::await(markWeekPlanned(dao, weeklyPlanningSettingsLocal(6, 7), QStringLiteral("note-7")));
    row = storedSettings(f);
    EXPECT_EQ(row.weeklyPlannedWeek, weeklyPlanningSettingsLocal(6, 14)) << "an older week changes nothing";
    EXPECT_EQ(row.weeklyIntentionNoteId, QStringLiteral("note-14"));

    test::await(markWeekPlanned(dao, weeklyPlanningSettingsLocal(6, 14), QStringLiteral("note-14b")));
    EXPECT_EQ(storedSettings(f).weeklyIntentionNoteId, QStringLiteral("note-14b"));
    test::await(markWeekPlanned(dao, weeklyPlanningSettingsLocal(6, 14)));
    EXPECT_FALSE(storedSettings(f).weeklyIntentionNoteId) << "marking again without a note clears it";

    // Undo of a skip puts back exactly what was read before it.
    test::await(markWeekPlanned(dao, weeklyPlanningSettingsLocal(6, 21)));
    test::await(restoreWeekPlanned(dao, weeklyPlanningSettingsLocal(6, 14), QStringLiteral("note-14b")));
    row = storedSettings(f);
    EXPECT_EQ(row.weeklyPlannedWeek, weeklyPlanningSettingsLocal(6, 14));
    EXPECT_EQ(row.weeklyIntentionNoteId, QStringLiteral("note-14b"));
    test::await(restoreWeekPlanned(dao, std::nullopt, std::nullopt));
    row = storedSettings(f);
    EXPECT_FALSE(row.weeklyPlannedWeek);
    EXPECT_FALSE(row.weeklyIntentionNoteId);
}
