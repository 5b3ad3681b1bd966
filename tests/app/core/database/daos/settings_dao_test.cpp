#include "app/core/database/argument_error.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/tables/projects.h"
#include "tests/support/live_values.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvel;
using test::DatabaseFixture;
using test::LiveValues;

namespace {

Setting storedSettings(DatabaseFixture& f) {
    return test::await(f.db->settingsDao().watchSettings().first());
}

// The defaults with the row's own timestamps, to compare everything else.
Setting defaultsStampedLike(const Setting& row) {
    Setting expected = defaultSettings();
    expected.createdAt = row.createdAt;
    expected.updatedAt = row.updatedAt;
    return expected;
}

QDateTime local(int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

} // namespace

TEST(SettingsDao, LiveSettingsAreTheDefaultsUntilTheFirstWriteThenTheStoredRow) {
    DatabaseFixture f;
    LiveValues<Setting> live(f.db->settingsDao().watchSettings());
    test::settle(f);
    ASSERT_EQ(live.values.size(), 1u);
    EXPECT_EQ(live.last(), defaultsStampedLike(live.last()));
    EXPECT_EQ(f.count(QStringLiteral("settings")), 0) << "reading creates no row";

    test::await(f.db->settingsDao().setNudgesQuiet(true));
    test::settle(f);
    ASSERT_EQ(live.values.size(), 2u);
    Setting expected = defaultsStampedLike(live.last());
    expected.nudgesQuiet = true;
    EXPECT_EQ(live.last(), expected);
    EXPECT_TRUE(live.errors.empty());
}

TEST(SettingsDao, ARowWrittenWithADefaultValueEqualsTheDefaultsAndLaterWritesKeepOtherColumns) {
    DatabaseFixture f;
    auto& dao = f.db->settingsDao();
    test::await(dao.setAwayThresholdMinutes(10));
    const Setting first = storedSettings(f);
    EXPECT_EQ(first, defaultsStampedLike(first));

    test::await(dao.setThemeMode(ThemeMode::dark));
    test::await(dao.setCaptureLastMode(CaptureMode::readLater));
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
    using Write = std::function<QCoro::Task<void>(SettingsDao&)>;
    struct Case {
        const char* label;
        Write write;
        const char* name; // nullptr: accepted
        const char* message;
        const char* value;
    };
    const Case cases[] = {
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
        {"lead 60", [](SettingsDao& d) { return d.setJoinOverlayLeadMinutes(60); }, nullptr, nullptr,
         nullptr},
        {"lead 61", [](SettingsDao& d) { return d.setJoinOverlayLeadMinutes(61); }, "minutes",
         "Must be 0 through 60", "61"},
        {"lead -1", [](SettingsDao& d) { return d.setJoinOverlayLeadMinutes(-1); }, "minutes",
         "Must be 0 through 60", "-1"},
        {"clock-in delay 0", [](SettingsDao& d) { return d.setNudgeClockInDelayMinutes(0); }, nullptr,
         nullptr, nullptr},
        {"clock-in delay 240", [](SettingsDao& d) { return d.setNudgeClockInDelayMinutes(240); }, nullptr,
         nullptr, nullptr},
        {"clock-in delay 241", [](SettingsDao& d) { return d.setNudgeClockInDelayMinutes(241); }, "minutes",
         "Must be 0 through 240", "241"},
        {"away 0", [](SettingsDao& d) { return d.setAwayThresholdMinutes(0); }, "minutes",
         "Must be 1 through 120", "0"},
        {"away 1", [](SettingsDao& d) { return d.setAwayThresholdMinutes(1); }, nullptr, nullptr, nullptr},
        {"away 120", [](SettingsDao& d) { return d.setAwayThresholdMinutes(120); }, nullptr, nullptr,
         nullptr},
        {"away 121", [](SettingsDao& d) { return d.setAwayThresholdMinutes(121); }, "minutes",
         "Must be 1 through 120", "121"},
        {"weekday 0 (never)", [](SettingsDao& d) { return d.setWeeklyPlanningPromptWeekday(0); }, nullptr,
         nullptr, nullptr},
        {"weekday 7 (Sunday)", [](SettingsDao& d) { return d.setWeeklyPlanningPromptWeekday(7); }, nullptr,
         nullptr, nullptr},
        {"weekday 8", [](SettingsDao& d) { return d.setWeeklyPlanningPromptWeekday(8); }, "weekday",
         "Must be 0 through 7", "8"},
    };
    for (const Case& c : cases) {
        DatabaseFixture f;
        try {
            test::await(c.write(f.db->settingsDao()));
            EXPECT_EQ(c.name, nullptr) << c.label << ": accepted";
            EXPECT_EQ(f.count(QStringLiteral("settings")), 1) << c.label;
        } catch (const ArgumentError& e) {
            ASSERT_NE(c.name, nullptr) << c.label << ": refused with " << e.what();
            EXPECT_EQ(e.name(), QString::fromLatin1(c.name)) << c.label;
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.label;
            EXPECT_EQ(e.invalidValue(), QString::fromLatin1(c.value)) << c.label;
            EXPECT_EQ(f.count(QStringLiteral("settings")), 0) << c.label << ": nothing is written";
        }
    }
}

TEST(SettingsDao, EachSuggestionFeatureAndNudgeKindWritesItsOwnColumnOnly) {
    struct Case {
        const char* label;
        std::function<QCoro::Task<void>(SettingsDao&)> write;
        std::function<void(Setting&)> expect;
    };
    const Case cases[] = {
        {"projectRouting",
         [](SettingsDao& d) { return d.setAiFeatureEnabled(AiFeature::projectRouting, true); },
         [](Setting& s) { s.aiProjectRoutingEnabled = true; }},
        {"captureModeInference",
         [](SettingsDao& d) { return d.setAiFeatureEnabled(AiFeature::captureModeInference, true); },
         [](Setting& s) { s.aiCaptureModeInferenceEnabled = true; }},
        {"meetingAttendanceReconciliation",
         [](SettingsDao& d) {
             return d.setAiFeatureEnabled(AiFeature::meetingAttendanceReconciliation, false);
         },
         [](Setting& s) { s.aiMeetingAttendanceEnabled = false; }},
        {"backlogDayPlanProposals",
         [](SettingsDao& d) { return d.setAiFeatureEnabled(AiFeature::backlogDayPlanProposals, true); },
         [](Setting& s) { s.aiDayPlanProposalsEnabled = true; }},
        {"meetingActionItemFiltering",
         [](SettingsDao& d) { return d.setAiFeatureEnabled(AiFeature::meetingActionItemFiltering, true); },
         [](Setting& s) { s.aiActionItemFilteringEnabled = true; }},
        {"untrackedGapClassification",
         [](SettingsDao& d) { return d.setAiFeatureEnabled(AiFeature::untrackedGapClassification, false); },
         [](Setting& s) { s.aiGapClassificationEnabled = false; }},
        {"overEstimate", [](SettingsDao& d) { return d.setNudgeEnabled(NudgeKind::overEstimate, true); },
         [](Setting& s) { s.nudgeOverEstimateEnabled = true; }},
        {"preStandup", [](SettingsDao& d) { return d.setNudgeEnabled(NudgeKind::preStandup, true); },
         [](Setting& s) { s.nudgePreStandupEnabled = true; }},
        {"endOfDay", [](SettingsDao& d) { return d.setNudgeEnabled(NudgeKind::endOfDay, true); },
         [](Setting& s) { s.nudgeEndOfDayEnabled = true; }},
        {"clockIn", [](SettingsDao& d) { return d.setNudgeEnabled(NudgeKind::clockIn, true); },
         [](Setting& s) { s.nudgeClockInEnabled = true; }},
        {"read-later hint", [](SettingsDao& d) { return d.setReadLaterAutomationHintShown(); },
         [](Setting& s) { s.readLaterAutomationHintShown = true; }},
        {"agent server", [](SettingsDao& d) { return d.setMcpServerEnabled(true); },
         [](Setting& s) { s.mcpServerEnabled = true; }},
        {"agent writes", [](SettingsDao& d) { return d.setMcpAllowWrites(true); },
         [](Setting& s) { s.mcpAllowWrites = true; }},
    };
    for (const Case& c : cases) {
        DatabaseFixture f;
        test::await(c.write(f.db->settingsDao()));
        const Setting row = storedSettings(f);
        Setting expected = defaultsStampedLike(row);
        c.expect(expected);
        EXPECT_EQ(row, expected) << c.label;
    }
}

TEST(SettingsDao, MarkWeekPlannedIgnoresAnOlderWeekAndReplacesTheNoteForTheSameWeek) {
    test::ScopedTimeZone zone("America/New_York");
    DatabaseFixture f;
    auto& dao = f.db->settingsDao();
    test::await(dao.markWeekPlanned(local(6, 14, 15, 30), QStringLiteral("note-14")));
    Setting row = storedSettings(f);
    EXPECT_EQ(row.weeklyPlannedWeek, local(6, 14));
    EXPECT_EQ(row.weeklyIntentionNoteId, QStringLiteral("note-14"));

    test::await(dao.markWeekPlanned(local(6, 7), QStringLiteral("note-7")));
    row = storedSettings(f);
    EXPECT_EQ(row.weeklyPlannedWeek, local(6, 14)) << "an older week changes nothing";
    EXPECT_EQ(row.weeklyIntentionNoteId, QStringLiteral("note-14"));

    test::await(dao.markWeekPlanned(local(6, 14), QStringLiteral("note-14b")));
    EXPECT_EQ(storedSettings(f).weeklyIntentionNoteId, QStringLiteral("note-14b"));
    test::await(dao.markWeekPlanned(local(6, 14)));
    EXPECT_FALSE(storedSettings(f).weeklyIntentionNoteId) << "marking again without a note clears it";

    // Undo of a skip puts back exactly what was read before it.
    test::await(dao.markWeekPlanned(local(6, 21)));
    test::await(dao.restoreWeekPlanned(local(6, 14), QStringLiteral("note-14b")));
    row = storedSettings(f);
    EXPECT_EQ(row.weeklyPlannedWeek, local(6, 14));
    EXPECT_EQ(row.weeklyIntentionNoteId, QStringLiteral("note-14b"));
    test::await(dao.restoreWeekPlanned(std::nullopt, std::nullopt));
    row = storedSettings(f);
    EXPECT_FALSE(row.weeklyPlannedWeek);
    EXPECT_FALSE(row.weeklyIntentionNoteId);
}

TEST(SettingsDao, MorningBriefingDismissalStoresTheLocalDayAndRestoreClearsIt) {
    test::ScopedTimeZone zone("America/New_York");
    DatabaseFixture f;
    auto& dao = f.db->settingsDao();
    // 23:59 in New York is already the next day in UTC.
    test::await(dao.dismissMorningBriefing(local(6, 14, 23, 59)));
    EXPECT_EQ(storedSettings(f).morningBriefingDismissedOn, local(6, 14));
    test::await(dao.restoreMorningBriefing());
    EXPECT_FALSE(storedSettings(f).morningBriefingDismissedOn);
}

TEST(SettingsDao, CaptureProjectMustNameAProjectAndIsClearedWithIt) {
    DatabaseFixture f;
    auto& dao = f.db->settingsDao();
    EXPECT_EQ(test::sqliteErrorOf([&] { test::await(dao.setCaptureLastProjectId(QStringLiteral("nope"))); }),
              SQLITE_CONSTRAINT_FOREIGNKEY);
    f.run([&](SqlConnection& c) {
        auto project = ProjectsCompanion::insert(QStringLiteral("P"));
        project.id = QStringLiteral("p");
        c.insert(f.db->projects(), project);
    });
    test::await(dao.setCaptureLastProjectId(QStringLiteral("p")));
    EXPECT_EQ(storedSettings(f).captureLastProjectId, QStringLiteral("p"));
    test::await(dao.setCaptureLastProjectId(std::nullopt));
    EXPECT_FALSE(storedSettings(f).captureLastProjectId);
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
