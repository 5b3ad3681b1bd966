// The shared widgets on screen: the note picker over the live notes, a snack bar, the segmented toggle
// and the slot selector render without a QML warning.
#include "app/core/database/daos/notes_dao.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/settings_store.h"

#include <QColor>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

const char* const widgetsHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets

ApplicationWindow {
    width: 900
    height: 700
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property alias picker: picker
    property alias messenger: messenger
    property string picked
    property string breakdown: "day"

    Column {
        spacing: 12
        padding: 24

        SegmentedToggle {
            options: [{ value: "day", label: "By day" }, { value: "project", label: "By project" }]
            selected: breakdown
            onPicked: value => breakdown = value
        }

        OverflowTooltipText {
            width: 120
            text: "A label far too long to fit in its chip"
        }

        BlankSlotSelector {
            width: 300
            height: 240
            day: new Date(2026, 2, 10)
            startHour: 8
            hourCount: 2
            hourHeight: 120
        }
    }

    NotePickerDialog {
        id: picker
        excludeIds: ["none"]
        onPicked: (noteId, title) => picked = title
    }

    SnackBarMessenger {
        id: messenger
    }

    SnackBarHost {
        messenger: messenger
    }
}
)";

} // namespace

TEST(SharedWidgetsView, RenderWithoutWarnings) {
    test::QmlWarnings warnings;
    {
        test::SettingsStore store;
        test::await(store.container.read(notesDaoProvider)->createNote(QStringLiteral("Design review")));
        QQmlEngine engine;
        QString error;
        std::unique_ptr<QQuickWindow> window =
            test::showQmlWindow(engine, store.container, widgetsHost, &error);
        ASSERT_TRUE(window) << error.toStdString();

        // The toggle draws the bound value as selected, and a click reports the other one.
        const auto selected = [&](const char* value) {
            QQuickItem* segment = test::findVisibleItem(window.get(), QStringLiteral("segment-") + value);
            return segment && segment->property("isSelected").toBool();
        };
        const auto fill = [&](const char* value) {
            QQuickItem* segment = test::findVisibleItem(window.get(), QStringLiteral("segment-") + value);
            return test::findVisibleItem(segment, QStringLiteral("segment-background"))
                ->property("color")
                .value<QColor>();
        };
        ASSERT_TRUE(test::waitUntil([&] { return selected("day"); }));
        EXPECT_FALSE(selected("project"));
        EXPECT_NE(fill("day"), fill("project"));
        test::clickCentre(window.get(),
                          test::findVisibleItem(window.get(), QStringLiteral("segment-project")));
        EXPECT_EQ(window->property("breakdown").toString(), "project");
        EXPECT_TRUE(selected("project"));
        EXPECT_FALSE(selected("day"));
        EXPECT_EQ(fill("project").alpha(), 255);
        EXPECT_EQ(fill("day").alpha(), 0);

        auto* picker = window->property("picker").value<QObject*>();
        QMetaObject::invokeMethod(picker, "open");
        ASSERT_TRUE(test::waitUntil([&] { return picker->property("opened").toBool(); }));

        auto* messenger = window->property("messenger").value<SnackBarMessenger*>();
        ASSERT_TRUE(messenger);
        messenger->showSelfDismissing(QStringLiteral("Moved 3 tasks to today"), QStringLiteral("Undo"));
        ASSERT_TRUE(test::waitUntil(
            [&] { return test::findVisibleItem(window.get(), QStringLiteral("snack-bar")) != nullptr; }));
        test::drainEvents();
        EXPECT_TRUE(test::saveScreenshot(window.get(), QStringLiteral("shared-widgets")));
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
