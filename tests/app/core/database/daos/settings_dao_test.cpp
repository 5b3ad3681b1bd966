#include "app/core/database/daos/settings_dao.h"
#include "tests/support/live_values.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::DatabaseFixture;
using test::defaultsStampedLike;
using test::LiveValues;
using test::storedSettings;

TEST(SettingsDao, LiveSettingsAreTheDefaultsUntilTheFirstWriteThenTheStoredRow) {
    DatabaseFixture f;
    LiveValues<Setting> live(f.db->settingsDao().watchSettings());
    test::settle(f);
    ASSERT_EQ(live.values.size(), 1u);
    EXPECT_EQ(live.last(), defaultsStampedLike(live.last()));
    EXPECT_EQ(f.count(QStringLiteral("settings")), 0) << "reading creates no row";
    // A screen opened later shares the app's live query and starts from its latest row.
    LiveValues<Setting> later(f.db->settingsDao().watchSettings());
    test::settle(f);
    ASSERT_EQ(later.values.size(), 1u);
    EXPECT_EQ(later.last(), live.last());
    EXPECT_EQ(live.values.size(), 1u) << "the first listener hears nothing twice";

    SettingsCompanion quiet;
    quiet.nudgesQuiet = true;
    test::await(f.db->settingsDao().update(quiet));
    test::settle(f);
    ASSERT_EQ(live.values.size(), 2u);
    Setting expected = defaultsStampedLike(live.last());
    expected.nudgesQuiet = true;
    EXPECT_EQ(live.last(), expected);
    ASSERT_EQ(later.values.size(), 2u);
    EXPECT_EQ(later.last(), expected);
    EXPECT_TRUE(live.errors.empty());
}

TEST(SettingsDao, ARowWrittenWithADefaultValueEqualsTheDefaultsAndLaterWritesKeepOtherColumns) {
    DatabaseFixture f;
    auto& dao = f.db->settingsDao();
    SettingsCompanion away;
    away.awayThresholdMinutes = qint64(10);
    test::await(dao.update(away));
    const Setting first = storedSettings(f);
    EXPECT_EQ(first, defaultsStampedLike(first));

    test::await(dao.setThemeMode(ThemeMode::dark));
    SettingsCompanion capture;
    capture.captureLastMode = QStringLiteral("readLater");
    test::await(dao.update(capture));
    test::await(dao.setBusinessHours(9, 18));
    const Setting later = storedSettings(f);
    EXPECT_EQ(later.themeMode, QStringLiteral("dark"));
    EXPECT_EQ(later.captureLastMode, QStringLiteral("readLater"));
    EXPECT_EQ(later.businessDayStartHour, 9);
    EXPECT_EQ(later.businessDayEndHour, 18);
    EXPECT_EQ(later.createdAt, first.createdAt);
    EXPECT_EQ(f.count(QStringLiteral("settings")), 1);
}

TEST(SettingsDao, RangeChecksNameTheArgumentAndWriteNothing) {
    test::expectSettingsRangeChecks({
        {"hours 9 to 9", [](SettingsDao& d) { return d.setBusinessHours(9, 9); }, nullptr, nullptr, nullptr},
        {"hours 0 to 23", [](SettingsDao& d) { return d.setBusinessHours(0, 23); }, nullptr, nullptr,
         nullptr},
        {"start 24, end also wrong", [](SettingsDao& d) { return d.setBusinessHours(24, 30); }, "startHour",
         "Must be 0 through 23", "24"},
        {"start -1", [](SettingsDao& d) { return d.setBusinessHours(-1, 5); }, "startHour",
         "Must be 0 through 23", "-1"},
        {"end 24", [](SettingsDao& d) { return d.setBusinessHours(5, 24); }, "endHour",
         "Must be 0 through 23", "24"},
        {"end before start, end also out of range", [](SettingsDao& d) { return d.setBusinessHours(10, -1); },
         "endHour", "Must be 0 through 23", "-1"},
        {"end before start", [](SettingsDao& d) { return d.setBusinessHours(10, 9); }, "endHour",
         "Must be greater than or equal to startHour", "9"},
        {"weekday 0 (never)", [](SettingsDao& d) { return d.setWeeklyPlanningPromptWeekday(0); }, nullptr,
         nullptr, nullptr},
        {"weekday 7 (Sunday)", [](SettingsDao& d) { return d.setWeeklyPlanningPromptWeekday(7); }, nullptr,
         nullptr, nullptr},
        {"weekday 8", [](SettingsDao& d) { return d.setWeeklyPlanningPromptWeekday(8); }, "weekday",
         "Must be 0 through 7", "8"},
        {"a feature's own check",
         [](SettingsDao& d) { return d.update({}, [] { checkSettingRange(61, 0, 60, "minutes"); }); },
         "minutes", "Must be 0 through 60", "61"},
    });
}

TEST(SettingsDao, ThemeModeFromNameMatchesExactly) {
    const std::pair<std::optional<QString>, ThemeMode> cases[] = {
        {QStringLiteral("light"), ThemeMode::light},
        {QStringLiteral("dark"), ThemeMode::dark},
        {QStringLiteral("system"), ThemeMode::system},
        {QStringLiteral("Dark"), ThemeMode::system},
        {QString(), ThemeMode::system},
        {std::nullopt, ThemeMode::system},
    };
    for (const auto& [name, mode] : cases)
        EXPECT_EQ(themeModeFromName(name), mode) << (name ? name->toStdString() : "(none)");
}
