#include "app/core/platform/platform_providers.h"
#include "app/features/time_tracking/away_settings.h"
#include "app/shell/settings/general_settings.h"
#include "engine/binary_messenger.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/settings_store.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

QStringList labels(const OptionListModel& options) {
    QStringList labels;
    for (const auto& option : options.options())
        labels << option.label;
    return labels;
}

} // namespace

TEST(GeneralSettings, FormatsHoursOnTheTwelveHourClock) {
    const std::pair<int, const char*> cases[] = {{0, "12 am"},  {1, "1 am"},  {9, "9 am"},  {11, "11 am"},
                                                 {12, "12 pm"}, {13, "1 pm"}, {17, "5 pm"}, {23, "11 pm"}};
    for (const auto& [hour, text] : cases)
        EXPECT_EQ(formatHour(hour), text) << hour;
}

TEST(GeneralSettings, ChoosingAStartAfterTheEndMovesTheEndUpToIt) {
    test::SettingsStore store;
    GeneralSettingsModel general;
    general.attach(store.container);
    QAbstractItemModelTester startTester(general.startHourOptions(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester endTester(general.endHourOptions(),
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(general.startHour(), 8);
    EXPECT_EQ(general.endHour(), 17);
    EXPECT_EQ(general.startHourOptions()->values(), startHourChoices());
    EXPECT_EQ(general.startHourOptions()->values().constFirst(), 0);
    EXPECT_EQ(general.startHourOptions()->values().constLast(), 23) << "no picker offers 24";
    EXPECT_EQ(labels(*general.startHourOptions()).constFirst(), "12 am");

    general.chooseStartHour(18);
    ASSERT_TRUE(test::waitUntil([&] { return general.startHour() == 18; }));
    EXPECT_EQ(general.endHour(), 18);
    EXPECT_EQ(store.row().businessDayStartHour, 18);
    EXPECT_EQ(store.row().businessDayEndHour, 18) << "the end moves up to the new start";
    EXPECT_EQ(general.endHourOptions()->values(), (QList<int>{18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(labels(*general.endHourOptions()),
              (QStringList{"6 pm", "7 pm", "8 pm", "9 pm", "10 pm", "11 pm"}));

    general.chooseEndHour(21);
    ASSERT_TRUE(test::waitUntil([&] { return general.endHour() == 21; }));
    general.chooseStartHour(9);
    ASSERT_TRUE(test::waitUntil([&] { return general.startHour() == 9; }));
    EXPECT_EQ(general.endHour(), 21) << "an end after the new start stays";
    EXPECT_EQ(store.row().businessDayEndHour, 21);
    EXPECT_EQ(general.endHourOptions()->values().constFirst(), 9);
    EXPECT_EQ(general.endHourOptions()->values().constLast(), 23);
}

TEST(GeneralSettings, ThePlanWeekPickerListsSundayToSaturdayThenNever) {
    test::SettingsStore store;
    GeneralSettingsModel general;
    general.attach(store.container);
    QAbstractItemModelTester tester(general.planWeekdayOptions(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(
        labels(*general.planWeekdayOptions()),
        (QStringList{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Never"}));
    EXPECT_EQ(general.planWeekdayOptions()->values(), (QList<int>{7, 1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(general.planWeekday(), 1);

    general.choosePlanWeekday(0);
    ASSERT_TRUE(test::waitUntil([&] { return general.planWeekday() == 0; }));
    EXPECT_EQ(store.row().weeklyPlanningPromptWeekday, 0) << "Never stores 0";
}

TEST(GeneralSettings, TheThemeSelectorStoresTheMode) {
    test::SettingsStore store;
    GeneralSettingsModel general;
    general.attach(store.container);
    EXPECT_EQ(general.themeMode(), "system");
    general.chooseTheme(QStringLiteral("dark"));
    ASSERT_TRUE(test::waitUntil([&] { return general.themeMode() == "dark"; }));
    EXPECT_EQ(store.row().themeMode, "dark");
    general.chooseTheme(QStringLiteral("light"));
    ASSERT_TRUE(test::waitUntil([&] { return general.themeMode() == "light"; }));
}

TEST(AwaySettings, OffersTheUsualThresholdsAndTheCurrentOne) {
    const std::pair<int, QList<int>> cases[] = {
        {10, {5, 10, 15, 20, 30, 45, 60}},
        {25, {5, 10, 15, 20, 25, 30, 45, 60}},
        {1, {1, 5, 10, 15, 20, 30, 45, 60}},
        {120, {5, 10, 15, 20, 30, 45, 60, 120}},
    };
    for (const auto& [current, choices] : cases)
        EXPECT_EQ(awayThresholdChoices(current), choices) << current;

    // Switching detection on asks the host to notify, so the store talks to a fake host.
    engine::MessengerPair pair;
    test::FakeNativeChannel nudges(pair.first(), u"nudges");
    nudges.answer(QStringLiteral("requestPermission"), true);
    test::SettingsStore store({binaryMessengerProvider.overrideWithValue(&pair.second())});
    AwaySettingsModel away;
    away.attach(store.container);
    QAbstractItemModelTester tester(away.thresholdOptions(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(away.isReady()) << "nothing shows before the row arrives";
    ASSERT_TRUE(test::waitUntil([&] { return away.isReady(); }));
    EXPECT_FALSE(away.detectionEnabled());
    EXPECT_EQ(labels(*away.thresholdOptions()).constFirst(), "5 min");

    away.setDetectionEnabled(true);
    away.chooseThreshold(45);
    ASSERT_TRUE(test::waitUntil([&] { return away.thresholdMinutes() == 45 && away.detectionEnabled(); }));
    EXPECT_TRUE(store.row().awayDetectionEnabled);
    EXPECT_EQ(store.row().awayThresholdMinutes, 45);
}
