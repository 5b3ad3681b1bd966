// The settings sheet on screen: it opens on General, follows the rail, and renders in the light and the
// dark theme without a single QML warning. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/shell/settings/settings_sheet_model.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/settings_store.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

const char* const settingsSheetViewSheetHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel

ApplicationWindow {
    width: 1200
    height: 800
    visible: true
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    color: Theme.palette.background
    property alias sheet: sheet

    SettingsSheet {
        id: sheet
    }
}
)";

struct SheetWindow {
    test::SettingsStore store;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    explicit SheetWindow(QSize size = {1200, 800}) {
        QString error;
        window = test::showQmlWindow(engine, store.container, settingsSheetViewSheetHost, &error, size);
        if (!window) ADD_FAILURE() << error.toStdString();
    }

    QObject* sheet() const { return window->property("sheet").value<QObject*>(); }
    SettingsSheetModel* model() const { return sheet()->property("model").value<SettingsSheetModel*>(); }
    QQuickItem* find(const QString& name) const { return test::findVisibleItem(window.get(), name); }

    bool open() {
        QMetaObject::invokeMethod(sheet(), "open");
        return test::waitUntil([&] {
            return sheet()->property("opened").toBool() && model() &&
                   find(QStringLiteral("settings-category-general")) &&
                   find(QStringLiteral("settings-away-enabled"));
        });
    }

    void screenshot(const QString& name) const {
        EXPECT_TRUE(test::saveScreenshot(window.get(), name)) << name.toStdString();
    }
};

// The first visible item under `item` that shows `text`.
QQuickItem* findText(QQuickItem* item, const QString& text) {
    if (!item || !item->isVisible()) return nullptr;
    if (item->property("text").toString() == text) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findText(child, text)) return found;
    return nullptr;
}

QQuickItem* findText(QQuickWindow* window, const QString& text) {
    QQuickItem* root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    return findText(root, text);
}

} // namespace

TEST(SettingsSheetView, RendersInLightAndDarkWithoutWarnings) {
    test::QmlWarnings warnings;
    {
        SheetWindow view;
        ASSERT_TRUE(view.window);
        ASSERT_TRUE(view.open());
        Theme* theme = test::themeOf(view.engine);
        EXPECT_TRUE(view.find(QStringLiteral("settings-pane-general")));
        EXPECT_TRUE(view.find(QStringLiteral("settings-start-hour")));
        EXPECT_TRUE(view.find(QStringLiteral("settings-away-enabled")));

        // A later start narrows the end picker's options; it still shows the stored end.
        QQuickItem* endPicker = view.find(QStringLiteral("settings-end-hour"));
        ASSERT_TRUE(endPicker);
        ASSERT_EQ(endPicker->property("displayText").toString(), "5 pm");
        QMetaObject::invokeMethod(view.find(QStringLiteral("settings-start-hour")), "chosen", Q_ARG(int, 10));
        EXPECT_TRUE(test::waitUntil([&] {
            return view.find(QStringLiteral("settings-start-hour"))->property("displayText").toString() ==
                   "10 am";
        }));
        EXPECT_EQ(endPicker->property("displayText").toString(), "5 pm");

        test::await(view.store.dao().setThemeMode(ThemeMode::light));
        ASSERT_TRUE(test::waitUntil([&] { return theme->mode() == "light"; }));
        EXPECT_FALSE(theme->isDark());
        view.screenshot(QStringLiteral("settings-sheet-light"));

        test::await(view.store.dao().setThemeMode(ThemeMode::dark));
        ASSERT_TRUE(test::waitUntil([&] { return theme->isDark(); }));
        auto* sheetBackground = view.sheet()->property("background").value<QQuickItem*>();
        ASSERT_TRUE(sheetBackground);
        EXPECT_TRUE(test::waitUntil([&] {
            return sheetBackground->property("color").value<QColor>() == OrvelPalette::dark().surface;
        })) << "the open sheet re-themes";
        view.screenshot(QStringLiteral("settings-sheet-dark"));

        view.model()->setQuery(QStringLiteral("token"));
        test::drainEvents();
        view.screenshot(QStringLiteral("settings-sheet-search"));
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST(SettingsSheetView, TheRailSelectsThePaneAndEachOpeningStartsOnGeneral) {
    test::QmlWarnings warnings;
    {
        SheetWindow view;
        ASSERT_TRUE(view.window);
        ASSERT_TRUE(view.open());
        QQuickItem* backup = view.find(QStringLiteral("settings-category-backup"));
        ASSERT_TRUE(backup);
        QMetaObject::invokeMethod(backup, "clicked");
        ASSERT_TRUE(test::waitUntil([&] { return view.find(QStringLiteral("settings-pane-backup")); }));
        EXPECT_EQ(view.model()->title(), "Backup & Restore");

        view.model()->setQuery(QStringLiteral("git"));
        test::drainEvents();
        EXPECT_TRUE(view.find(QStringLiteral("settings-pane-backup"))) << "filtering keeps the pane";

        QMetaObject::invokeMethod(view.sheet(), "close");
        ASSERT_TRUE(test::waitUntil([&] { return !view.sheet()->property("visible").toBool(); }));
        ASSERT_TRUE(view.open());
        EXPECT_EQ(view.model()->selected(), "general");
        EXPECT_EQ(view.model()->query(), "");
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

// What a new user sees around the edges: a search that finds nothing, a narrow window, the bottom of a
// long pane, a tooltip and a snack bar, in both variants.
TEST(SettingsSheetView, HoldsItsShapeAtEveryWindowSizeInLightAndDark) {
    const struct {
        const char* name;
        QSize window;
        bool narrow;
    } sizes[] = {{"wide", {1200, 800}, false}, {"narrow", {640, 460}, true}};
    const ThemeMode themes[] = {ThemeMode::light, ThemeMode::dark};
    for (const auto& size : sizes) {
        for (const ThemeMode mode : themes) {
            const QString name = QString::fromLatin1(size.name) + u'-' + themeModeName(mode);
            SCOPED_TRACE(name.toStdString());
            test::QmlWarnings warnings;
            {
                SheetWindow view(size.window);
                ASSERT_TRUE(view.window);
                Theme* theme = test::themeOf(view.engine);
                test::await(view.store.dao().setThemeMode(mode));
                ASSERT_TRUE(test::waitUntil([&] { return theme->themeMode() == mode; }));
                ASSERT_TRUE(view.open());
                ASSERT_TRUE(
                    test::waitUntil([&] { return view.find(QStringLiteral("settings-away-enabled")); }));
                test::drainEvents();

                // A search that finds nothing leaves the field where it was.
                QQuickItem* search = view.find(QStringLiteral("settings-search"));
                ASSERT_TRUE(search);
                const QPointF fieldAt = search->mapToScene(QPointF());
                view.model()->setQuery(QStringLiteral("no such setting"));
                test::drainEvents();
                ASSERT_TRUE(view.model()->noMatches());
                EXPECT_EQ(search->mapToScene(QPointF()), fieldAt);
                view.screenshot(QStringLiteral("settings-sheet-no-match-") + name);
                view.model()->setQuery(QString());
                test::drainEvents();

                // A title too long for a narrow row wraps instead of being cut.
                auto* businessHours = findText(view.window.get(), QStringLiteral("Business hours"));
                ASSERT_TRUE(businessHours);
                EXPECT_FALSE(businessHours->property("truncated").toBool());
                EXPECT_EQ(businessHours->property("lineCount").toInt(), size.narrow ? 2 : 1);

                // Scrolled to the bottom, the last group keeps every edge of its border.
                auto* pane = view.find(QStringLiteral("settings-pane-general"));
                ASSERT_TRUE(pane);
                auto* flickable = pane->property("contentItem").value<QQuickItem*>();
                ASSERT_TRUE(flickable);
                const qreal bottom =
                    std::max(0.0, flickable->property("contentHeight").toReal() - flickable->height());
                flickable->setProperty("contentY", bottom);
                test::drainEvents();
                view.screenshot(QStringLiteral("settings-sheet-bottom-") + name);

                const QImage frame = view.window->grabWindow();
                const QColor surface = theme->palette().surface;
                const QRectF paneRect = pane->mapRectToScene(QRectF(0, 0, pane->width(), pane->height()));
                int groupsChecked = 0;
                for (QQuickItem* item = view.find(QStringLiteral("settings-group-frame")); item;) {
                    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                    if (paneRect.contains(box)) {
                        const int right = qFloor(box.right() - 0.5);
                        // In the first row, clear of the hairlines between rows.
                        const int middleY = qRound(box.top() + 26);
                        const int bottomRow = qFloor(box.bottom() - 0.5);
                        const int middleX = qRound(box.center().x());
                        EXPECT_NE(frame.pixelColor(right, middleY), surface) << "right edge of a group";
                        EXPECT_EQ(frame.pixelColor(right - 3, middleY), surface);
                        EXPECT_NE(frame.pixelColor(middleX, bottomRow), surface) << "bottom edge of a group";
                        ++groupsChecked;
                    }
                    // The next group frame, in the pane's tree order.
                    item->setObjectName(QStringLiteral("settings-group-frame-checked"));
                    item = view.find(QStringLiteral("settings-group-frame"));
                }
                EXPECT_GT(groupsChecked, 0);

                // The pane, and so its scroll bar, ends above the sheet's rounded corner.
                auto* sheetFrame = view.sheet()->property("background").value<QQuickItem*>();
                ASSERT_TRUE(sheetFrame);
                EXPECT_LE(paneRect.bottom(),
                          sheetFrame->mapToScene(QPointF(0, sheetFrame->height())).y() - 16);

                // The close button's tooltip, as hovering shows it.
                QQuickItem* close = view.find(QStringLiteral("settings-close"));
                ASSERT_TRUE(close);
                QQmlExpression showTip(qmlContext(close), close,
                                       QStringLiteral("ToolTip.show(\"Close\", 10000)"));
                showTip.evaluate();
                ASSERT_FALSE(showTip.hasError()) << showTip.error().toString().toStdString();
                // Shown once it has faded in.
                EXPECT_TRUE(test::waitUntil([&] {
                    qreal opacity = 1;
                    QQuickItem* tip = findText(view.window.get(), QStringLiteral("Close"));
                    for (QQuickItem* item = tip; item; item = item->parentItem())
                        opacity *= item->opacity();
                    return tip && opacity == 1;
                }));
                if (QQuickItem* tip = findText(view.window.get(), QStringLiteral("Close"))) {
                    EXPECT_EQ(tip->property("font").value<QFont>().family(), Theme::fontFamily());
                }
                view.screenshot(QStringLiteral("settings-sheet-tooltip-") + name);

                // A snack bar over the pane, with its action in mixed case.
                QQuickItem* snackBarHost = view.find(QStringLiteral("snack-bar-host"));
                ASSERT_TRUE(snackBarHost);
                auto* messenger = snackBarHost->property("messenger").value<QObject*>();
                ASSERT_TRUE(messenger);
                QMetaObject::invokeMethod(messenger, "showSelfDismissing",
                                          Q_ARG(QString, QStringLiteral("Token copied")),
                                          Q_ARG(QString, QStringLiteral("Undo")));
                ASSERT_TRUE(test::waitUntil([&] { return view.find(QStringLiteral("snack-bar")); }));
                QQuickItem* undo = findText(view.window.get(), QStringLiteral("Undo"));
                ASSERT_TRUE(undo);
                EXPECT_EQ(undo->property("font").value<QFont>().capitalization(), QFont::MixedCase);
                view.screenshot(QStringLiteral("settings-sheet-snack-bar-") + name);
            }
            EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
        }
    }
}
