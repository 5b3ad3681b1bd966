// The note body editor on screen: a TextArea over a body of every kind renders in both themes without a
// QML warning. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/database/database_provider.h"
#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/theme/theme.h"
#include "app/features/notes/note_editor_controller.h"
#include "tests/app/core/notes/note_ops.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Notes

ApplicationWindow {
    width: 760
    height: 900
    visible: true
    color: Theme.palette.paper
    font.family: Theme.fontFamily

    NoteBodyEditor {
        objectName: "body"
        x: 24
        width: 712
    }
}
)";

QJsonArray everyKind() {
    const QJsonObject bold{{"bold", true}};
    return {textOp("Launch plan"),
            textOp("\n", {{"header", 1}}),
            textOp("Ship "),
            textOp("today", bold),
            textOp(", read "),
            textOp("the plan", {{"link", "https://example.com"}}),
            textOp(", run "),
            textOp("make test", {{"code", true}}),
            textOp(" and "),
            textOp("relax", {{"italic", true}}),
            textOp("\n"),
            textOp("Risks"),
            textOp("\n", {{"header", 2}}),
            textOp("one"),
            textOp("\n", {{"list", "bullet"}}),
            textOp("two"),
            textOp("\n", {{"list", "bullet"}}),
            textOp("first"),
            textOp("\n", {{"list", "ordered"}}),
            textOp("second"),
            textOp("\n", {{"list", "ordered"}}),
            textOp("done"),
            textOp("\n", {{"list", "checked"}}),
            textOp("todo"),
            textOp("\n", {{"list", "unchecked"}}),
            textOp("x = 1"),
            textOp("\n", {{"code-block", true}}),
            embedOp("code", NoteCodeBlock{"python", "def f():\n    return 1", false}.encode()),
            textOp("\n"),
            embedOp("table", NoteTable{{{"Name", "Qty"}, {"Pen", "2"}}}.encode()),
            textOp("\n"),
            embedOp("image", "note-images/missing.png"),
            textOp("\n"),
            textOp("The end\n")};
}

} // namespace

TEST(NoteBodyEditorView, ABodyOfEveryKindRendersInBothThemes) {
    QmlWarnings warnings;
    {
        // The embeds' views open their dialogs and find their images through the providers.
        QTemporaryDir dir;
        ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
        QQmlEngine engine;
        QString error;
        std::unique_ptr<QQuickWindow> window = showQmlWindow(engine, container, host, &error);
        ASSERT_TRUE(window) << error.toStdString();
        auto* theme = themeOf(engine);
        // The theme follows the stored settings row; once it has arrived, a mode set here stays.
        ASSERT_TRUE(waitUntil([&] { return !container.read(settingsProvider).isLoading(); }));
        QQuickItem* body = findVisibleItem(window.get(), QStringLiteral("body"));
        ASSERT_TRUE(body);
        auto* controller = body->property("controller").value<NoteEditorController*>();
        ASSERT_TRUE(controller);
        ASSERT_EQ(controller->editor(), body);

        controller->load(documentOf(everyKind()));
        EXPECT_EQ(controller->document(), documentOf(everyKind()));
        EXPECT_FALSE(controller->canUndo());
        drainEvents();
        EXPECT_GT(body->height(), 500) << "the body grows with its embeds";
        EXPECT_FALSE(window->grabWindow().isNull());
        saveScreenshot(window.get(), QStringLiteral("note-body-light"));

        theme->setMode(ThemeMode::dark);
        drainEvents();
        EXPECT_TRUE(controller->isDark());
        EXPECT_FALSE(window->grabWindow().isNull());
        saveScreenshot(window.get(), QStringLiteral("note-body-dark"));

        // The editor's selection is the controller's.
        controller->setSelection({0, 6});
        EXPECT_EQ(body->property("selectedText").toString(), "Launch");
        EXPECT_EQ(controller->headerLevel(), 1);
        window->grabWindow();
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
