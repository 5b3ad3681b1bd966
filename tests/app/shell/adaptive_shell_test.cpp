#include "app/core/calendar/calendar_accounts_providers.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/theme/icons.h"
#include "app/shell/adaptive_shell.h"
#include "app/shell/app_features.h"
#include "tests/support/app_intents.h"
#include "tests/support/stop_recorder.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QAbstractItemModelTester>
#include <QRawFont>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

CalendarAccount account(const QString& email, std::optional<QString> displayName = std::nullopt) {
    CalendarAccount row;
    row.id = email;
    row.email = email;
    row.displayName = std::move(displayName);
    return row;
}

MeetingRecording recording(const QString& id, RecordingStatus status, const QDateTime& startedAt) {
    MeetingRecording row;
    row.id = id;
    row.meetingId = QStringLiteral("m-1");
    row.status = status;
    row.startedAt = startedAt;
    return row;
}

using test::StopRecorder;

// Test-held stand-ins for the shell's live inputs.
class ActiveRecording : public Notifier<std::optional<MeetingRecording>> {
public:
    std::optional<MeetingRecording> build() override { return std::nullopt; }
    void set(std::optional<MeetingRecording> r) { setState(std::move(r)); }
};
inline const NotifierProvider<ActiveRecording> testRecordingProvider{"testRecordingProvider"};

class Accounts : public Notifier<std::vector<CalendarAccount>> {
public:
    std::vector<CalendarAccount> build() override { return {}; }
    void set(std::vector<CalendarAccount> a) { setState(std::move(a)); }
};
inline const NotifierProvider<Accounts> testAccountsProvider{"testAccountsProvider"};

// A shell model on its own container, with every live input in the test's hands.
struct Shell {
    std::shared_ptr<StopRecorder> service = std::make_shared<StopRecorder>();
    ProviderContainer container{{
        test::appIntentsOverride(),
        routeTableProvider.overrideWithValue(appRouteTable()),
        activeRecordingProvider.overrideWith([](Ref& ref) {
            return Stream<std::optional<MeetingRecording>>(
                [value = ref.watch(testRecordingProvider)](
                    std::shared_ptr<StreamSink<std::optional<MeetingRecording>>> sink)
                    -> std::function<void()> {
                    sink->add(value);
                    return {};
                });
        }),
        calendarAccountsProvider.overrideWith([](Ref& ref) {
            return Stream<std::vector<CalendarAccount>>(
                [value = ref.watch(testAccountsProvider)](
                    std::shared_ptr<StreamSink<std::vector<CalendarAccount>>> sink) -> std::function<void()> {
                    sink->add(value);
                    return {};
                });
        }),
        meetingTranscriptionServiceProvider.overrideWithValue(service),
    }};
    AdaptiveShellModel model;

    explicit Shell(qreal width = 1200) {
        model.setWindowWidth(width);
        model.attach(container);
    }
    void go(const QString& location) { model.go(location); }
    void settle() {
        container.flush();
        test::drainEvents();
    }
};

} // namespace

TEST(AdaptiveShell, WidthBelow600IsThePhoneForm) {
    const struct {
        double width;
        bool phone;
    } cases[] = {{0, true}, {320, true}, {599, true}, {599.5, true}, {600, false}, {1440, false}};
    for (const auto& c : cases)
        EXPECT_EQ(isPhoneWidth(c.width), c.phone) << c.width;

    Shell shell(599);
    EXPECT_TRUE(shell.model.isPhone());
    QSignalSpy phone(&shell.model, &AdaptiveShellModel::phoneChanged);
    shell.model.setWindowWidth(600);
    EXPECT_FALSE(shell.model.isPhone());
    EXPECT_EQ(phone.count(), 1);
}

TEST(AdaptiveShell, SidebarCollapseRule) {
    const struct {
        const char* location;
        double width;
        std::optional<bool> choice;
        bool before;
        bool collapsed;
    } cases[] = {
        {"/week", 1059, std::nullopt, false, true},
        {"/week", 1060, std::nullopt, true, false},
        {"/search", 600, std::nullopt, false, false},
        {"/search", 1059, std::nullopt, false, false},
        {"/search", 700, std::nullopt, true, true},
        {"/search", 1060, std::nullopt, true, false},
        {"/notes/abc", 800, std::nullopt, false, true},
        {"/plan-week/2024-03-10", 1000, std::nullopt, false, true},
        {"/week", 800, false, true, false},
        {"/search", 1400, true, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSidebarCollapsed(QString::fromUtf8(c.location), c.width, c.choice, c.before), c.collapsed)
            << c.location << " at " << c.width;
}

TEST(AdaptiveShell, SelectedItemIsTheFirstWhosePathPrefixesTheLocation) {
    const struct {
        const char* location;
        int index;
    } cases[] = {{"/today", 0},     {"/replay/2024-03-05", 1}, {"/week", 2},
                 {"/month", 3},     {"/plan-week", 4},         {"/plan-week/2024-03-10", 4},
                 {"/notes/abc", 5}, {"/reading", 6},           {"/projects/p", 7},
                 {"/search", 8},    {"/elsewhere", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(selectedNavigationIndex(QString::fromUtf8(c.location)), c.index) << c.location;

    Shell shell;
    QSignalSpy changed(&shell.model, &AdaptiveShellModel::locationChanged);
    shell.model.selectItem(5);
    EXPECT_EQ(shell.model.location(), QStringLiteral("/notes"));
    EXPECT_EQ(shell.model.selectedIndex(), 5);
    shell.model.selectItem(42); // out of range: ignored
    EXPECT_EQ(changed.count(), 1);
}

TEST(AdaptiveShell, NavigationItemsInTheirOrder) {
    NavigationItemsModel items;
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(items.rowCount(), 9);
    QStringList labels;
    QStringList paths;
    for (int row = 0; row < items.rowCount(); ++row) {
        labels << items.data(items.index(row), NavigationItemsModel::LabelRole).toString();
        paths << items.data(items.index(row), NavigationItemsModel::PathRole).toString();
    }
    EXPECT_EQ(labels, QStringList({"Today", "Replay", "Week", "Month", "Plan", "Notes", "Read", "Projects",
                                   "Search"}));
    EXPECT_EQ(paths, QStringList({"/today", "/replay", "/week", "/month", "/plan-week", "/notes", "/reading",
                                  "/projects", "/search"}));
    EXPECT_TRUE(items.data(items.index(4), NavigationItemsModel::MirrorsInRightToLeftRole).toBool());
    EXPECT_EQ(items.data(items.index(0), NavigationItemsModel::SelectedIconRole).toString(), "todaySelected");
    EXPECT_EQ(autoCollapseRoutes().size(), 8);
    EXPECT_FALSE(autoCollapseRoutes().contains(QStringLiteral("/search")));
}

TEST(AdaptiveShell, EveryNavigationItemNamesIconsTheIconTableHas) {
    QStringList known;
    for (const Icons::Entry& entry : Icons::entries())
        known << QString::fromLatin1(entry.name);
    for (const NavigationEntry& item : navigationItems()) {
        EXPECT_TRUE(known.contains(item.icon)) << item.label.toStdString() << ": " << item.icon.toStdString();
        EXPECT_TRUE(known.contains(item.selectedIcon))
            << item.label.toStdString() << ": " << item.selectedIcon.toStdString();
    }
}

// A feature's own icons are glyphs of the font too, and none hides one of the shared table's names.
TEST(AdaptiveShell, EveryFeatureIconIsInTheFontUnderANameOfItsOwn) {
    QRawFont font(
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
        16);
    ASSERT_TRUE(font.isValid()) << "install fonts-material-design-icons-iconfont";
    QStringList shared;
    for (const Icons::Entry& entry : Icons::entries())
        shared << QString::fromLatin1(entry.name);
    int featureIcons = 0;
    for (const FeatureDescriptor& feature : appFeatures())
        for (const IconEntry& entry : feature.icons) {
            ++featureIcons;
            EXPECT_TRUE(font.supportsCharacter(entry.codePoint))
                << feature.name.toStdString() << ": " << entry.name;
            EXPECT_FALSE(shared.contains(QString::fromLatin1(entry.name)))
                << feature.name.toStdString() << ": " << entry.name;
        }
    EXPECT_GT(featureIcons, 0);
}

TEST(AdaptiveShell, CtrlKOpensSearchFromEveryScreen) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool search;
    } keys[] = {
        {Qt::Key_K, Qt::ControlModifier, true},
        {Qt::Key_K, Qt::ControlModifier | Qt::KeypadModifier, true},
        {Qt::Key_K, Qt::NoModifier, false},
        {Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::Key_K, Qt::MetaModifier, false},
        {Qt::Key_J, Qt::ControlModifier, false},
    };
    for (const auto& k : keys)
        EXPECT_EQ(isSearchShortcut(k.key, k.modifiers), k.search) << k.key << " " << k.modifiers;

    Shell shell;
    QStringList from;
    for (const auto& item : navigationItems())
        from << item.path;
    from << QStringLiteral("/notes/abc") << QStringLiteral("/projects/p-1")
         << QStringLiteral("/replay/2024-03-05");
    for (const QString& location : from) {
        shell.go(location);
        EXPECT_FALSE(shell.model.handleShortcut(Qt::Key_K, Qt::ShiftModifier)) << location.toStdString();
        EXPECT_TRUE(shell.model.handleShortcut(Qt::Key_K, Qt::ControlModifier)) << location.toStdString();
        EXPECT_EQ(shell.model.location(), QStringLiteral("/search")) << location.toStdString();
    }
    EXPECT_EQ(AdaptiveShellModel::searchShortcut(), QStringLiteral("Ctrl+K"));
}

TEST(AdaptiveShell, CtrlNOpensANewTaskAndCtrlCommaTheSettingsOverThePageOnly) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        ShellShortcut shortcut;
    } keys[] = {
        {Qt::Key_N, Qt::ControlModifier, ShellShortcut::newTask},
        {Qt::Key_Comma, Qt::ControlModifier, ShellShortcut::settings},
        {Qt::Key_Q, Qt::ControlModifier, ShellShortcut::quit},
        {Qt::Key_Q, Qt::NoModifier, ShellShortcut::none},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, ShellShortcut::none},
    };
    for (const auto& k : keys)
        EXPECT_EQ(shellShortcut(k.key, k.modifiers), k.shortcut) << k.key << " " << k.modifiers;

    Shell shell;
    const auto navigator = shell.container.read(rootNavigatorKey);
    EXPECT_TRUE(shell.model.handleShortcut(Qt::Key_N, Qt::ControlModifier));
    EXPECT_EQ(navigator->openDialogs(), QStringList{"TaskDialog"});
    EXPECT_FALSE(shell.model.handleShortcut(Qt::Key_Comma, Qt::ControlModifier)) << "a dialog is open";
    navigator->dismissAll();
    test::drainEvents();
    EXPECT_TRUE(shell.model.handleShortcut(Qt::Key_Comma, Qt::ControlModifier));
    EXPECT_EQ(navigator->openDialogs(), QStringList{"SettingsSheet"});
    navigator->dismissAll();
}

TEST(AdaptiveShell, CollapseFollowsWidthAndRouteUntilTheUserChooses) {
    Shell shell(1059);
    shell.go(QStringLiteral("/week"));
    EXPECT_TRUE(shell.model.isSidebarCollapsed());
    QSignalSpy collapsed(&shell.model, &AdaptiveShellModel::sidebarCollapsedChanged);
    shell.model.setWindowWidth(1060);
    EXPECT_FALSE(shell.model.isSidebarCollapsed());
    shell.model.setWindowWidth(800);
    EXPECT_TRUE(shell.model.isSidebarCollapsed());
    shell.go(QStringLiteral("/search"));
    EXPECT_TRUE(shell.model.isSidebarCollapsed()) << "search leaves the rail a rail";
    shell.model.setWindowWidth(1060);
    EXPECT_FALSE(shell.model.isSidebarCollapsed());
    shell.model.setWindowWidth(800);
    EXPECT_FALSE(shell.model.isSidebarCollapsed()) << "nor does it fold the sidebar";
    EXPECT_EQ(collapsed.count(), 3);
}

// Screens that fit themselves beside the sidebar (the Tasks tab) read it as drawn: with no choice the
// automatic rule collapses it on "/week" at 1000 pixels, which the stored choice alone would not tell.
TEST(AdaptiveShell, ScreensReadTheSidebarAsShown) {
    Shell shell(1000);
    shell.go(QStringLiteral("/week"));
    shell.settle();
    EXPECT_TRUE(shell.container.read(shownSidebarCollapsedProvider)) << "collapsed by the automatic rule";
    EXPECT_FALSE(shell.container.exists(sidebarCollapsedProvider) &&
                 shell.container.read(sidebarCollapsedProvider).has_value());

    shell.model.toggleSidebar();
    shell.settle();
    EXPECT_FALSE(shell.container.read(shownSidebarCollapsedProvider)) << "expanded by the user";
    shell.model.toggleSidebar();
    shell.settle();
    EXPECT_TRUE(shell.container.read(shownSidebarCollapsedProvider)) << "collapsed by the user";
}

TEST(AdaptiveShell, TheUsersChoiceSurvivesRoutesAndResizesAndEndsWithThePhoneForm) {
    Shell shell(800);
    shell.go(QStringLiteral("/week"));
    ASSERT_TRUE(shell.model.isSidebarCollapsed());
    shell.model.toggleSidebar();
    shell.settle();
    EXPECT_FALSE(shell.model.isSidebarCollapsed());

    shell.go(QStringLiteral("/notes/abc"));
    shell.model.setWindowWidth(700);
    shell.settle();
    EXPECT_FALSE(shell.model.isSidebarCollapsed());

    shell.model.setWindowWidth(500);
    shell.settle();
    EXPECT_FALSE(shell.container.exists(sidebarCollapsedProvider));
    shell.model.setWindowWidth(800);
    shell.settle();
    EXPECT_TRUE(shell.model.isSidebarCollapsed()) << "back to the automatic rule";

    // On the phone form the collapse button has nothing to act on.
    shell.model.setWindowWidth(500);
    shell.model.toggleSidebar();
    shell.model.setWindowWidth(1400);
    shell.settle();
    EXPECT_FALSE(shell.model.isSidebarCollapsed());
}

TEST(AdaptiveShell, SidebarProfileAndAvatarRules) {
    using CA = CalendarSyncActivity;
    using BA = BackupSyncActivity;
    const QString none;
    const struct Case {
        const char* name;
        std::vector<CalendarAccount> accounts;
        CalendarSyncStatus sync;
        BackupSyncStatus backup;
        QString profileName;
        std::optional<QString> subtitle;
        bool busy;
        bool failed;
        QString label;
    } cases[] = {
        {"no account", {}, {}, {}, "Orvel", QStringLiteral("No calendar connected"), false, false, "Orvel"},
        {"blank display name",
         {account("ada@example.com", QStringLiteral("  "))},
         {},
         {},
         "ada@example.com",
         std::nullopt,
         false,
         false,
         "ada@example.com"},
        {"no display name, two more",
         {account("ada@example.com"), account("b@x.org"), account("c@x.org")},
         {},
         {},
         "ada@example.com",
         QStringLiteral("+2 more"),
         false,
         false,
         "ada@example.com"},
        {"display name and one more",
         {account("ada@example.com", QStringLiteral(" Ada Lovelace ")), account("b@x.org")},
         {},
         {},
         "Ada Lovelace",
         QStringLiteral("ada@example.com · +1 more"),
         false,
         false,
         "Ada Lovelace"},
        {"display name alone",
         {account("ada@example.com", QStringLiteral("Ada"))},
         {},
         {},
         "Ada",
         QStringLiteral("ada@example.com"),
         false,
         false,
         "Ada"},
        {"sync failed with a message",
         {},
         {CA::failed, QStringLiteral("Google refused the token.")},
         {},
         "Orvel",
         QStringLiteral("No calendar connected"),
         false,
         true,
         "Google refused the token."},
        {"sync failed without one",
         {},
         {CA::failed, std::nullopt},
         {},
         "Orvel",
         QStringLiteral("No calendar connected"),
         false,
         true,
         "Couldn't sync calendars."},
        {"failure wins over a backup",
         {},
         {CA::failed, std::nullopt},
         {BA::backingUp, std::nullopt},
         "Orvel",
         QStringLiteral("No calendar connected"),
         true,
         true,
         "Couldn't sync calendars."},
        {"backing up",
         {},
         {CA::syncing, std::nullopt},
         {BA::backingUp, std::nullopt},
         "Orvel",
         QStringLiteral("No calendar connected"),
         true,
         false,
         "Backing up..."},
        {"restoring with a message",
         {},
         {},
         {BA::restoring, QStringLiteral("Restoring the snapshot")},
         "Orvel",
         QStringLiteral("No calendar connected"),
         true,
         false,
         "Restoring the snapshot"},
        {"refreshing calendars",
         {},
         {CA::refreshingCalendars, std::nullopt},
         {},
         "Orvel",
         QStringLiteral("No calendar connected"),
         true,
         false,
         "Syncing calendars..."},
        {"syncing with a message",
         {},
         {CA::syncing, QStringLiteral("Syncing 3 calendars")},
         {},
         "Orvel",
         QStringLiteral("No calendar connected"),
         true,
         false,
         "Syncing 3 calendars"},
        {"a failed backup is not the shell's",
         {account("ada@example.com")},
         {},
         {BA::failed, QStringLiteral("Disk full")},
         "ada@example.com",
         std::nullopt,
         false,
         false,
         "ada@example.com"},
    };
    for (const Case& c : cases) {
        const SidebarProfile profile = SidebarProfile::fromAccounts(c.accounts);
        EXPECT_EQ(profile.name, c.profileName) << c.name;
        EXPECT_EQ(profile.subtitle, c.subtitle) << c.name;
        const SyncAvatar avatar = syncAvatarFor(c.sync, c.backup, profile);
        EXPECT_EQ(avatar.busy, c.busy) << c.name;
        EXPECT_EQ(avatar.failed, c.failed) << c.name;
        EXPECT_EQ(avatar.label, c.label) << c.name;
    }
}

TEST(AdaptiveShell, ProfileAndSyncFollowTheirProviders) {
    Shell shell;
    shell.settle();
    EXPECT_EQ(shell.model.profileName(), QStringLiteral("Orvel"));
    EXPECT_EQ(shell.model.syncLabel(), QStringLiteral("Orvel"));
    QSignalSpy profile(&shell.model, &AdaptiveShellModel::profileChanged);
    QSignalSpy sync(&shell.model, &AdaptiveShellModel::syncChanged);

    shell.container.notifier(testAccountsProvider).set({account("ada@example.com", QStringLiteral("Ada"))});
    shell.settle();
    EXPECT_EQ(shell.model.profileName(), QStringLiteral("Ada"));
    EXPECT_EQ(shell.model.profileSubtitle(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(shell.model.syncLabel(), QStringLiteral("Ada"));

    shell.container.notifier(calendarSyncControllerProvider)
        .setState({CalendarSyncActivity::failed, std::nullopt});
    EXPECT_TRUE(shell.model.syncFailed());
    EXPECT_TRUE(shell.model.syncAnnouncementLive());
    EXPECT_EQ(shell.model.syncFailureMessage(), QStringLiteral("Couldn't sync calendars."));
    EXPECT_EQ(profile.count(), 1);
    EXPECT_EQ(sync.count(), 2);
}

TEST(AdaptiveShell, SpacesFollowTheirProvider) {
    ProviderContainer container{
        {test::appIntentsOverride(), routeTableProvider.overrideWithValue(appRouteTable()),
         spacesWithCountsProvider.overrideWithValue(
             {SidebarSpace{QStringLiteral("s1"), QStringLiteral("Work"), QStringLiteral("#2D7DA0"), 3},
              SidebarSpace{QStringLiteral("s2"), QStringLiteral("Home"), std::nullopt, 0}})}};
    AdaptiveShellModel model;
    QAbstractItemModelTester tester(model.spaces(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setWindowWidth(1200);
    model.attach(container);
    auto* spaces = model.spaces();
    ASSERT_EQ(spaces->count(), 2);
    EXPECT_EQ(spaces->data(spaces->index(0), SidebarSpacesModel::NameRole), QStringLiteral("Work"));
    EXPECT_EQ(spaces->data(spaces->index(0), SidebarSpacesModel::ProjectCountRole), 3);
    EXPECT_EQ(spaces->data(spaces->index(1), SidebarSpacesModel::ColorRole), QString());
}

TEST(AdaptiveShell, RecordingElapsedText) {
    const QDateTime start(QDate(2024, 3, 5), QTime(9, 0));
    const struct {
        qint64 milliseconds;
        const char* text;
    } cases[] = {{0, "00:00"},         {1900, "00:01"},      {309000, "05:09"},      {3599000, "59:59"},
                 {3600000, "1:00:00"}, {3723000, "1:02:03"}, {36000000, "10:00:00"}, {-5000, "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(recordingElapsedText(start, start.addMSecs(c.milliseconds)), QString::fromUtf8(c.text))
            << c.milliseconds;
}

TEST(AdaptiveShell, RecordingIndicatorTicksEverySecondAndStops) {
    TestClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    ScopedClock useClock(clock);
    Shell shell;
    shell.settle();
    EXPECT_FALSE(shell.model.recordingActive());
    EXPECT_EQ(clock.pendingTimers(), 0);

    shell.container.notifier(testRecordingProvider)
        .set(recording(QStringLiteral("r-1"), RecordingStatus::recording, clock.now().addSecs(-65)));
    shell.settle();
    EXPECT_TRUE(shell.model.recordingActive());
    EXPECT_TRUE(shell.model.recordingInProgress());
    EXPECT_EQ(shell.model.recordingElapsed(), QStringLiteral("01:05"));
    clock.advance(1s);
    EXPECT_EQ(shell.model.recordingElapsed(), QStringLiteral("01:06"));

    shell.model.stopRecording();
    shell.settle();
    EXPECT_EQ(shell.service->stopped, QStringList({"r-1"}));

    shell.container.notifier(testRecordingProvider)
        .set(recording(QStringLiteral("r-1"), RecordingStatus::processing, clock.now().addSecs(-66)));
    shell.settle();
    EXPECT_FALSE(shell.model.recordingInProgress());

    shell.container.notifier(testRecordingProvider).set(std::nullopt);
    shell.settle();
    EXPECT_FALSE(shell.model.recordingActive());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(AdaptiveShell, ARecordingThatStartsInTheFutureShowsZero) {
    TestClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    ScopedClock useClock(clock);
    Shell shell;
    shell.container.notifier(testRecordingProvider)
        .set(recording(QStringLiteral("r-2"), RecordingStatus::recording, clock.now().addSecs(90)));
    shell.settle();
    EXPECT_EQ(shell.model.recordingElapsed(), QStringLiteral("00:00"));
}

TEST(AdaptiveShell, CaptureAndSettingsOpenAboveEveryScreen) {
    Shell shell;
    shell.model.openQuickCapture();
    shell.model.openSettings();
    const auto navigator = shell.container.read(rootNavigatorKey);
    EXPECT_EQ(navigator->openDialogs(), QStringList({"QuickCapturePalette", "SettingsSheet"}));
    navigator->dismissAll();
}
