// The Today screen drawn with data: wide, narrow and in the shell's phone form, light and dark, without a
// QML warning. With ORVEL_SCREENSHOT_DIR set it saves what it drew.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/router/shown_sidebar.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/core/time/local_day.h"
#include "app/core/timer/timer_controller.h"
#include "tests/app/features/today/day_planner_screen_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_paths.h"

#include <QDir>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const screenHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets
import Orvel.Today

ApplicationWindow {
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Material.theme: Theme.dark ? Material.Dark : Material.Light

    DayPlannerScreen {
        anchors.fill: parent
    }
}
)";

// The app's images come with the shell, which a feature's tests do not load: read them from the tree.
class AssetsFromSource : public QQmlAbstractUrlInterceptor {
public:
    QUrl intercept(const QUrl& url, DataType) override {
        if (url.scheme() != u"qrc" || !url.path().startsWith(u"/assets/")) return url;
        return QUrl::fromLocalFile(orvel::test::testsSourceDir() + QStringLiteral("/../app") + url.path());
    }
};

QDateTime at(int hour, int minute = 0) {
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute), Qt::LocalTime);
}

} // namespace

TEST(DayPlannerScreenView, RendersEachLayoutInBothThemes) {
    const struct {
        const char* name;
        int width;
        int height;
        bool phone;
        const char* layout;
    } cases[] = {
        {"wide", 1280, 800, false, "today-wide"},
        {"narrow", 559, 900, false, "today-narrow"},
        {"phone", 900, 900, true, "today-narrow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlWarnings warnings;
        DayPlannerScreenFixture f("Europe/Berlin", at(10, 20));
        const QDateTime today = localMidnight(QDate(2026, 3, 10));
        const QString report = f.addTask("Write report", [&](TasksCompanion& t) { t.scheduledDate = today; });
        f.addTask("Plan the sprint", [&](TasksCompanion& t) {
            t.scheduledDate = today;
            t.status = TaskStatus::done;
            t.completedAt = at(9, 40);
        });
        f.addTask("Renew the certificate", [&](TasksCompanion& t) { t.dueDate = today.addDays(-2); });
        f.addTask("Tidy the backlog");
        f.addTask("Old draft", [&](TasksCompanion& t) { t.scheduledDate = today.addDays(-3); });
        f.addMeeting("Standup", at(9, 30), at(9, 45));
        f.addMeeting("Design review", at(13), at(14));
        f.addMeeting("Office", today, today.addDays(1), MeetingEventType::workingLocation, true);
        f.addWorkSession(at(9, 5));
        await(f.c().notifier(timerControllerProvider).start(report));
        f.c().notifier(shownPhoneFormProvider).set(c.phone);

        AssetsFromSource assets;
        QQmlEngine engine;
        engine.addUrlInterceptor(&assets);
        QString error;
        std::unique_ptr<QQuickWindow> window =
            showQmlWindow(engine, f.c(), screenHost, &error, QSize(c.width, c.height));
        ASSERT_TRUE(window) << error.toStdString();
        Theme* theme = themeOf(engine);
        f.settle();
        EXPECT_TRUE(findVisibleItem(window.get(), c.layout));
        EXPECT_TRUE(findVisibleItem(window.get(), "task-row-" + report));

        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            await(f.c().read(settingsDaoProvider)->setThemeMode(mode));
            ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
            f.settle();
            EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral("today-%1-%2")
                                                         .arg(QString::fromLatin1(c.name),
                                                              mode == ThemeMode::dark ? "dark" : "light")));
        }
        window->grabWindow();
        window.reset();
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }
}
