#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/ai_assist/on_device_decision_client.h"
#include "app/core/backup/backup_sync_status.h"
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/github_connections_dao.h"
#include "app/features/backup/backup_feature.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "app/shell/app_features.h"
#include "app/shell/settings/settings_sheet_model.h"
#include "tests/support/settings_store.h"
#include "tests/support/test_support.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The rail as text: headings in capitals, categories by label.
QStringList railLines(const QAbstractItemModel& rail) {
    QStringList lines;
    for (int row = 0; row < rail.rowCount(); ++row)
        lines << rail.index(row, 0).data(SettingsRailModel::LabelRole).toString();
    return lines;
}

QString markOf(const SettingsRailModel& rail, const QString& name) {
    for (int row = 0; row < rail.rowCount(); ++row) {
        const QModelIndex index = rail.index(row, 0);
        if (index.data(SettingsRailModel::NameRole).toString() != name) continue;
        const QString kind = index.data(SettingsRailModel::MarkKindRole).toString();
        if (kind == "count") return index.data(SettingsRailModel::MarkCountRole).toString();
        if (kind == "dot")
            return index.data(SettingsRailModel::MarkColorRole).value<QColor>().name(QColor::HexArgb);
        return kind;
    }
    return QStringLiteral("missing");
}

} // namespace

TEST(SettingsSearch, KeepsTheMatchingCategoriesUnderTheirGroupHeadings) {
    struct Case {
        const char* query;
        QStringList rail;
    };
    const Case cases[] = {
        {" GIT ", {"CONNECTIONS", "Source Control"}},
        {"token", {"CONNECTIONS", "Source Control", "AI Agents"}},
        {"nothing like it", {}},
        {"",
         {"PLANNER", "General", "Calendars", "Meetings", "Nudges", "Quick Capture", "CONNECTIONS",
          "Source Control", "AI Assist", "AI Agents", "DATA", "Backup & Restore"}},
        {"   ",
         {"PLANNER", "General", "Calendars", "Meetings", "Nudges", "Quick Capture", "CONNECTIONS",
          "Source Control", "AI Assist", "AI Agents", "DATA", "Backup & Restore"}},
        // Labels and keywords are plain substring tests.
        {"Capt", {"PLANNER", "Quick Capture"}},
        {"pull req", {"CONNECTIONS", "Source Control"}},
        {"e",
         {"PLANNER", "General", "Calendars", "Meetings", "Nudges", "Quick Capture", "CONNECTIONS",
          "Source Control", "AI Assist", "AI Agents", "DATA", "Backup & Restore"}},
        {"ai", {"CONNECTIONS", "AI Assist", "AI Agents"}},
        {"restore", {"DATA", "Backup & Restore"}},
    };
    for (const Case& c : cases) {
        QStringList lines;
        for (const SettingsRailEntry& entry : settingsRail(settingsPanes(), QString::fromUtf8(c.query)))
            lines << (entry.kind == SettingsRailEntry::Kind::heading ? entry.heading
                                                                     : settingsPaneNamed(entry.pane)->label);
        EXPECT_EQ(lines, c.rail) << '"' << c.query << "\" gave " << lines.join(", ").toStdString();
    }
}

TEST(SettingsSheet, FilteringNeverChangesTheSelectedPane) {
    ProviderContainer container;
    SettingsSheetModel sheet;
    sheet.attach(container);
    QAbstractItemModelTester tester(sheet.rail(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(sheet.selected(), "general") << "a new sheet opens on General";
    sheet.select(QStringLiteral("backup"));
    EXPECT_EQ(sheet.title(), "Backup & Restore");
    EXPECT_EQ(sheet.description(), "Snapshots of your planner, notes, and settings");

    sheet.setQuery(QStringLiteral(" GIT "));
    EXPECT_EQ(railLines(*sheet.rail()), (QStringList{"CONNECTIONS", "Source Control"}));
    EXPECT_EQ(sheet.selected(), "backup") << "the filtered-out selection keeps its pane";
    EXPECT_FALSE(sheet.noMatches());

    sheet.setQuery(QStringLiteral("zzz"));
    EXPECT_TRUE(sheet.noMatches());
    EXPECT_EQ(sheet.rail()->rowCount(), 0);
    EXPECT_EQ(sheet.selected(), "backup");

    sheet.setQuery({});
    sheet.select(QStringLiteral("sourceControl"));
    sheet.select(QStringLiteral("no such category"));
    EXPECT_EQ(sheet.selected(), "sourceControl");
    int selectedRows = 0;
    for (int row = 0; row < sheet.rail()->rowCount(); ++row)
        if (sheet.rail()->index(row, 0).data(SettingsRailModel::SelectedRole).toBool()) {
            ++selectedRows;
            EXPECT_EQ(sheet.rail()->index(row, 0).data(SettingsRailModel::NameRole), "sourceControl");
        }
    EXPECT_EQ(selectedRows, 1);
}

TEST(SettingsSheet, SizesToTheWindow) {
    struct Case {
        QSizeF window;
        QSizeF sheet;
        qreal rail;
    };
    const Case cases[] = {
        {{500, 400}, {452, 360}, 188},  {{1600, 1000}, {800, 580}, 216}, {{300, 200}, {360, 360}, 188},
        {{747, 627}, {699, 579}, 188},  {{748, 628}, {700, 580}, 216},   {{848, 700}, {800, 580}, 216},
        {{1200, 800}, {800, 580}, 216},
    };
    for (const Case& c : cases) {
        const QSizeF sheet = settingsSheetSize(c.window);
        EXPECT_EQ(sheet, c.sheet) << c.window.width() << "×" << c.window.height();
        EXPECT_EQ(settingsRailWidth(sheet.width()), c.rail) << c.window.width() << "×" << c.window.height();
    }
}

TEST(SettingsSheet, StatusMarksShowOnlyWhenTheirConditionHolds) {
    using Freshness = BackupFreshness;
    const QColor green = QColor::fromRgba(0xFF6D9755);
    const QColor amber = QColor::fromRgba(0xFFB45309);
    struct Case {
        const char* name;
        SettingsStatusMark mark;
        SettingsStatusMark expected;
    };
    const Case cases[] = {
        {"two calendar accounts", countMark(2), SettingsStatusMark::counted(2)},
        {"no calendar accounts", countMark(0), SettingsStatusMark::none()},
        {"calendar accounts unknown", countMark(std::nullopt), SettingsStatusMark::none()},
        {"one GitHub connection", countMark(1), SettingsStatusMark::counted(1)},
        {"AI Assist on", dotMark(true, settingsStatusGreen), SettingsStatusMark::dot(green)},
        {"AI Assist off", dotMark(false, settingsStatusGreen), SettingsStatusMark::none()},
        {"backup failed", backupStatusMark(true, std::nullopt), SettingsStatusMark::dot(amber)},
        {"destination ahead", backupStatusMark(false, Freshness::destinationAhead),
         SettingsStatusMark::dot(amber)},
        {"different dataset", backupStatusMark(false, Freshness::differentDataset),
         SettingsStatusMark::dot(amber)},
        {"backup up to date", backupStatusMark(false, Freshness::upToDate), SettingsStatusMark::none()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mark, c.expected) << c.name;
    EXPECT_EQ(settingsPaneNamed(QStringLiteral("general"))->statusMark, nullptr)
        << "General never shows a mark";
}

TEST(SettingsSheet, TheAiAssistDotFollowsTheSettingsRowWhereAModelCanRun) {
    {
        test::SettingsStore store(
            {onDeviceModelAvailabilityProvider.overrideWithValue(OnDeviceModelAvailability::unsupported)});
        SettingsSheetModel sheet;
        sheet.attach(store.container);
        test::await(setAiAssistEnabled(store.dao(), true));
        test::drainEvents();
        EXPECT_EQ(markOf(*sheet.rail(), "aiAssist"), "none") << "no model here: never shown as on";
    }
    test::SettingsStore store({onDeviceModelAvailableProvider.overrideWithValue(true)});
    SettingsSheetModel sheet;
    sheet.attach(store.container);
    QAbstractItemModelTester tester(sheet.rail(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(markOf(*sheet.rail(), "aiAssist"), "none") << "no dot while the row is loading";
    ASSERT_TRUE(test::waitUntil([&] { return markOf(*sheet.rail(), "aiAssist") == "#ff6d9755"; }))
        << "the master switch is on by default";
    test::await(setAiAssistEnabled(store.dao(), false));
    ASSERT_TRUE(test::waitUntil([&] { return markOf(*sheet.rail(), "aiAssist") == "none"; }));
    EXPECT_EQ(markOf(*sheet.rail(), "calendars"), "none");
}

TEST(SettingsSheet, CountsAndDotsFollowTheirLiveSources) {
    // The AI Assist dot, once on, says the settings row is in.
    test::SettingsStore store({onDeviceModelAvailableProvider.overrideWithValue(true)});
    SettingsSheetModel sheet;
    sheet.attach(store.container);
    ASSERT_TRUE(test::waitUntil([&] { return markOf(*sheet.rail(), "aiAssist") != "none"; }));
    EXPECT_EQ(markOf(*sheet.rail(), "calendars"), "none") << "no accounts, no count";

    test::await(store.container.read(calendarAccountsDaoProvider)
                    ->upsertAccount(QStringLiteral("me@example.com"), std::nullopt, QStringLiteral("key")));
    test::await(store.container.read(githubConnectionsDaoProvider)
                    ->upsertConnection(QStringLiteral("github.com"), std::nullopt, GithubAuthMethod::pat,
                                       QStringLiteral("key")));
    EXPECT_TRUE(test::waitUntil([&] { return markOf(*sheet.rail(), "calendars") == "1"; }))
        << markOf(*sheet.rail(), "calendars").toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return markOf(*sheet.rail(), "sourceControl") == "1"; }));

    store.container.notifier(mcpServerControllerProvider).setState({McpServerState::running});
    store.container.notifier(backupSyncStatusProvider).setState({BackupSyncActivity::failed, std::nullopt});
    EXPECT_TRUE(test::waitUntil([&] { return markOf(*sheet.rail(), "agents") == "#ff6d9755"; }));
    EXPECT_TRUE(test::waitUntil([&] { return markOf(*sheet.rail(), "backup") == "#ffb45309"; }));
}
