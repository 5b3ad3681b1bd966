// The morning briefing card on screen, in New York on Tuesday 10 March 2026: every section in its order
// in both themes at two widths with no QML warning, its buttons and the follow-up menu reaching their
// writes, and a long briefing building only the rows near what its scroller shows. With
// ORVEL_SCREENSHOT_DIR set it saves what it drew.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/theme/theme.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/app/features/morning_briefing/briefing_day_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvel.Theme
import Orvel.Widgets
import Orvel.MorningBriefing

ApplicationWindow {
    width: 1280
    height: 900
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background

    SnackBarMessenger {
        id: messenger
    }

    // Hidden while the cards have no height, as Today's wide layout hides its cards' scroller.
    Flickable {
        objectName: "cards-scroller"
        anchors.fill: parent
        visible: column.implicitHeight > 0
        contentHeight: column.implicitHeight + 24

        ColumnLayout {
            id: column
            x: 12
            y: 12
            width: parent.width - 24

            MorningBriefingCard {
                messenger: messenger
            }
        }
    }

    SnackBarHost {
        messenger: messenger
    }
}
)";

class MorningBriefingCardView : public ScheduleDataTest {
protected:
    QmlWarnings warnings_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    BriefingDayIds ids_;

    void SetUp() override {
        clock_.set(local(2026, 3, 10, 8));
        makeContainer();
    }
    void TearDown() override {
        window_.reset();
        drainEvents();
        EXPECT_TRUE(warnings_.messages().isEmpty()) << warnings_.messages().join(u'\n').toStdString();
    }

    void show(QSize size = {1280, 900}) {
        ids_ = writeBriefingDay(db(), local(2026, 3, 10), true);
        QString error;
        window_ = showQmlWindow(engine_, c(), host, &error, size);
        ASSERT_TRUE(window_) << error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return find("morning-briefing-panel"); }));
        settle();
        window_->grabWindow();
        drainEvents();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window_.get(), name); }
    QString textIn(const QString& parent, const QString& name) const {
        QQuickItem* item = findVisibleItem(find(parent), name);
        return item ? item->property("text").toString() : QString();
    }
    void click(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return find(name); })) << name.toStdString();
        clickCentre(window_.get(), find(name));
        drainEvents();
    }
    Task task(const QString& id) { return *await(db().tasksDao().getTaskById(id)); }
};

} // namespace

TEST_F(MorningBriefingCardView, EverySectionShowsInItsOrderInBothThemesAndWidths) {
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(find("morning-briefing-title")->property("text"), "Morning briefing");
    EXPECT_EQ(find("morning-briefing-day")->property("text"), "Tuesday, March 10");
    EXPECT_TRUE(showsText(find("morning-briefing-accept"), "Accept plan"));
    EXPECT_TRUE(find("morning-briefing-capacity"));

    // Top to bottom in the card's order.
    const QStringList order = {"meetings", "carriedOver", "planned", "deadlines", "followUps", "agentWork"};
    qreal above = -1;
    for (const QString& key : order) {
        QQuickItem* section = find("briefing-section-" + key);
        ASSERT_TRUE(section) << key.toStdString();
        const qreal y = section->mapToScene({0, 0}).y();
        EXPECT_GT(y, above) << key.toStdString();
        above = y;
    }
    const QString row = QStringLiteral("briefing-row-");
    EXPECT_EQ(textIn(row + ids_.meeting, "briefing-row-subtitle"), "9:00 AM – 9:30 AM");
    EXPECT_EQ(textIn(row + ids_.carried, "briefing-row-subtitle"), "From Sat, Mar 7");
    EXPECT_EQ(textIn(row + ids_.planned, "briefing-row-subtitle"), "1h 30m · Overdue · was due Mon, Mar 9");
    EXPECT_EQ(textIn(row + ids_.deadline, "briefing-row-subtitle"), "Due Fri, Mar 20, scheduled Mon, Mar 23");
    EXPECT_EQ(textIn(row + ids_.waiting, "briefing-row-subtitle"), "Waiting on Dana · follow-up 1 day late");
    EXPECT_EQ(textIn(row + ids_.delegated, "briefing-row-subtitle"), "Build bot · Running tests");
    // Project colours mark the Website rows only.
    EXPECT_TRUE(findVisibleItem(find(row + ids_.carried), "briefing-row-color"));
    EXPECT_FALSE(findVisibleItem(find(row + ids_.deadline), "briefing-row-color"));
    // Wide, the actions read as words.
    EXPECT_TRUE(showsText(find("briefing-today-" + ids_.carried), "Do today"));

    Theme* theme = themeOf(engine_);
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        await(c().read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        for (const int width : {1280, 500}) {
            window_->resize(width, 900);
            drainEvents();
            window_->grabWindow();
            // Nothing runs past the card's right edge.
            QQuickItem* card = find("morning-briefing-panel");
            const qreal right = card->mapToScene({card->width(), 0}).x();
            for (const QString& key : {"briefing-backlog-" + ids_.carried, "briefing-done-" + ids_.waiting,
                                       QStringLiteral("morning-briefing-skip")}) {
                QQuickItem* button = find(key);
                ASSERT_TRUE(button) << key.toStdString();
                EXPECT_LE(button->mapToScene({button->width(), 0}).x(), right) << key.toStdString() << width;
            }
            EXPECT_TRUE(saveScreenshot(window_.get(), QStringLiteral("morning_briefing_card_%1_%2")
                                                          .arg(mode == ThemeMode::dark ? "dark" : "light")
                                                          .arg(width)));
        }
    }
}

TEST_F(MorningBriefingCardView, TheButtonsAndTheFollowUpMenuReachTheirWrites) {
    ASSERT_NO_FATAL_FAILURE(show({500, 900}));
    // Narrow, an action is an icon that names itself in a tooltip.
    EXPECT_FALSE(showsText(find("briefing-tomorrow-" + ids_.carried), "Move to tomorrow"));

    click("briefing-push-follow-up-" + ids_.waiting);
    ASSERT_TRUE(waitUntil([&] { return find("briefing-push-follow-up-next-week-" + ids_.waiting); }));
    EXPECT_TRUE(showsText(find("briefing-push-follow-up-tomorrow-" + ids_.waiting), "Tomorrow"));
    click("briefing-push-follow-up-next-week-" + ids_.waiting);
    ASSERT_TRUE(waitUntil([&] { return task(ids_.waiting).followUpDate == local(2026, 3, 17); }));
    settle();
    EXPECT_FALSE(find("briefing-row-" + ids_.waiting)) << "a follow-up a week off is not due";

    click("briefing-tomorrow-" + ids_.carried);
    ASSERT_TRUE(waitUntil([&] { return task(ids_.carried).scheduledDate == local(2026, 3, 11); }));

    click("morning-briefing-skip");
    ASSERT_TRUE(waitUntil([&] { return !find("morning-briefing-card"); }));
    EXPECT_TRUE(waitUntil([&] { return showsText(find("snack-bar"), "Briefing skipped for today"); }));
    EXPECT_EQ(await(db().settingsDao().watchSettings().first()).morningBriefingDismissedOn,
              local(2026, 3, 10));
}

TEST_F(MorningBriefingCardView, ALongBriefingBuildsOnlyTheRowsNearWhatItsScrollerShows) {
    // Years of tasks left open on earlier days, as a real user's planner has them.
    QStringList carried;
    write([&](SqlConnection& conn) {
        for (int i = 0; i < 400; ++i) {
            const QString id = genId();
            auto t = TasksCompanion::insert(QStringLiteral("Left over %1").arg(i));
            t.id = id;
            t.scheduledDate = local(2026, 3, 9);
            t.sortOrder = i;
            conn.insert(db().tasks(), t);
            carried << id;
        }
    });
    ASSERT_NO_FATAL_FAILURE(show());
    QQuickItem* scroller = find("cards-scroller");
    ASSERT_TRUE(scroller);
    QQuickItem* card = find("morning-briefing-card");
    const qreal height = card->implicitHeight();
    EXPECT_GT(height, 400 * 30) << "every row takes its room";
    EXPECT_TRUE(find("briefing-row-" + carried.first()));
    EXPECT_FALSE(find("briefing-row-" + carried.last())) << "a row far below is not built";

    // At the bottom the last rows are built and the first ones let go; the rows that stood in had the
    // very height the built ones have, so nothing moved.
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    drainEvents();
    window_->grabWindow();
    ASSERT_TRUE(waitUntil([&] { return find("briefing-row-" + carried.last()); }));
    EXPECT_FALSE(find("briefing-row-" + carried.first())) << "a row far above is let go";
    EXPECT_EQ(card->implicitHeight(), height);
    EXPECT_EQ(textIn("briefing-row-" + carried.last(), "briefing-row-title"), "Left over 399");
    EXPECT_TRUE(showsText(find("briefing-today-" + carried.last()), "Do today"));
}
