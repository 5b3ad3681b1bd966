// The calendar accounts section on screen, in light and dark, with its dialogs shown on the root
// navigator as the app shows them: every state renders without a QML warning, and the controls reach the
// model. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/theme/theme.h"
#include "app/features/calendar_sync/calendar_accounts_section_model.h"
#include "tests/app/features/calendar_sync/calendar_section_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.CalendarSync

ApplicationWindow {
    id: root

    width: 620
    height: 640
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.surface
    property RootNavigator navigator

    SnackBarMessenger { id: messenger }
    CalendarAccountsSection {
        x: 24
        y: 18
        width: parent.width - 48
        messenger: messenger
    }
    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
    SnackBarHost {
        messenger: messenger
    }
}
)";

class CalendarAccountsSectionView : public CalendarSectionFixture {
protected:
    QmlWarnings warnings_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;

    void SetUp() override {
        QString error;
        window_ = showQmlWindow(engine_, container_, host, &error, {},
                                {{"navigator", QVariant::fromValue(navigator_.get())}});
        ASSERT_TRUE(window_) << error.toStdString();
    }
    void TearDown() override {
        navigator_->dismissAll();
        if (model()) await(model()->settled());
        drainEvents();
        window_.reset();
        drainEvents();
        setProviderContainer(engine_, nullptr);
        EXPECT_TRUE(warnings_.messages().isEmpty()) << warnings_.messages().join('\n').toStdString();
    }

    CalendarAccountsSectionModel* model() const {
        return window_ ? window_->findChild<CalendarAccountsSectionModel*>() : nullptr;
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window_.get(), name); }
    bool enabled(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isEnabled();
    }
    QString textOf(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        ASSERT_TRUE(item->isEnabled()) << name.toStdString();
        QTest::mouseClick(window_.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        drainEvents();
    }
    void useTheme(ThemeMode mode) {
        await(container_.read(settingsDaoProvider)->setThemeMode(mode));
        Theme* theme = themeOf(engine_);
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
    // Both themes' pictures of what is on screen now.
    void picture(const QString& name) {
        QTest::qWait(200); // the chevron's quarter turn
        for (const auto& [mode, suffix] :
             {std::pair{ThemeMode::light, "-light"}, std::pair{ThemeMode::dark, "-dark"}}) {
            useTheme(mode);
            window_->grabWindow();
            EXPECT_TRUE(saveScreenshot(window_.get(), name + QString::fromLatin1(suffix)));
        }
    }
    bool dialogOpen(const char* name) const {
        QQuickItem* loader = find(QStringLiteral("root-dialog-") + QString::fromLatin1(name));
        auto* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
        return popup && popup->property("opened").toBool();
    }
    void waitForDialog(const char* name) {
        ASSERT_TRUE(waitUntil([&] { return dialogOpen(name); })) << name;
        drainEvents();
    }
};

} // namespace

TEST_F(CalendarAccountsSectionView, EveryStateAndDialogRendersInBothThemes) {
    ASSERT_TRUE(waitUntil([&] { return find("calendar-accounts-empty"); }));
    EXPECT_EQ(textOf("calendar-accounts-empty"), "No accounts connected.");
    EXPECT_TRUE(enabled("calendar-connect"));
    EXPECT_TRUE(enabled("calendar-sync"));
    picture("calendar-accounts-none");

    const auto ann = account("a@x.com", QStringLiteral("Ann Lee"));
    const auto bo = account("bo@x.com");
    const auto work = calendar(ann, "Work");
    calendar(ann, "Team");
    calendar(ann, "Holidays", false);
    ASSERT_TRUE(
        waitUntil([&] { return textOf("calendar-account-subtitle-" + ann.id) == "2 of 3 selected"; }));
    EXPECT_FALSE(find("calendar-accounts-empty"));
    picture("calendar-accounts-two");

    click("calendar-account-" + ann.id);
    click("calendar-account-" + bo.id);
    ASSERT_TRUE(waitUntil([&] { return find("calendar-enabled-" + work.id); }));
    EXPECT_EQ(textOf("calendar-account-subtitle-" + ann.id), "a@x.com");
    EXPECT_TRUE(find("calendar-none-" + bo.id)) << "an open account without calendars";
    picture("calendar-accounts-open");

    // Unticking the calendar that holds a recording asks first.
    const QString review = meeting(work, "review");
    recording(review, RecordingStatus::failed, QStringLiteral("/rec/1.caf"), QStringLiteral("Hello."));
    click("calendar-enabled-" + work.id);
    waitForDialog(CalendarAccountsSectionModel::questionDialog);
    EXPECT_EQ(textOf("calendar-question-title"), "Stop mirroring Work?");
    EXPECT_EQ(textOf("calendar-question-message"),
              "Its meetings leave Orvel with 1 recording and 1 transcript. Notes stay.");
    picture("calendar-untick-question");
    click("calendar-question-cancel");
    await(model()->settled());
    ASSERT_TRUE(waitUntil([&] { return !dialogOpen(CalendarAccountsSectionModel::questionDialog); }));
    EXPECT_TRUE(find("calendar-enabled-" + work.id)->property("checked").toBool())
        << "the box shows the calendar still mirrored";

    click("calendar-account-disconnect-" + ann.id);
    waitForDialog(CalendarAccountsSectionModel::questionDialog);
    EXPECT_EQ(textOf("calendar-question-title"), "Disconnect a@x.com?");
    picture("calendar-disconnect-recordings");
    click("calendar-question-cancel");
    await(model()->settled());

    click("calendar-account-disconnect-" + bo.id);
    waitForDialog(CalendarAccountsSectionModel::questionDialog);
    EXPECT_EQ(textOf("calendar-question-message"),
              "Its calendars and meetings leave Orvel, with their attendance answers and project links. "
              "Notes stay.");
    picture("calendar-disconnect");
    click("calendar-question-cancel");
    await(model()->settled());

    // While the sign-in waits, every control is off and the section's spinner turns.
    SharedFuture<void> gate;
    auth_->hold = gate;
    click("calendar-connect");
    waitForDialog(CalendarAccountsSectionModel::signInDialog);
    EXPECT_TRUE(find("calendar-accounts-working"));
    EXPECT_FALSE(enabled("calendar-sync"));
    EXPECT_FALSE(enabled("calendar-account-refresh-" + ann.id));
    EXPECT_FALSE(enabled("calendar-optional-" + work.id));
    picture("calendar-sign-in-waiting");
    click("calendar-sign-in-cancel");
    gate.resolve();
    await(model()->settled());
    drainEvents();
    EXPECT_FALSE(find("calendar-accounts-working"));
    EXPECT_TRUE(enabled("calendar-sync"));
}

TEST_F(CalendarAccountsSectionView, TheSwitchesAndButtonsReachTheirOperations) {
    const auto ann = account("a@x.com");
    const auto work = calendar(ann, "Work");
    ASSERT_TRUE(waitUntil([&] { return find("calendar-account-" + ann.id); }));
    click("calendar-account-" + ann.id);
    ASSERT_TRUE(waitUntil([&] { return find("calendar-optional-" + work.id); }));

    click("calendar-optional-" + work.id);
    await(model()->settled());
    EXPECT_TRUE(await(db_.calendarSubscriptionsDao().getById(work.id))->optionalAttendanceDefault);
    EXPECT_TRUE(
        waitUntil([&] { return find("calendar-optional-" + work.id)->property("checked").toBool(); }));

    click("calendar-sync");
    await(model()->settled());
    EXPECT_EQ(sync_->syncs, 1);
    drainEvents();
    EXPECT_TRUE(waitUntil([&] { return findVisibleItem(window_.get(), "snack-bar") != nullptr; }));
}
