// The code, table and image views over the note body and their dialogs on screen, in both themes and
// without a QML warning: what they show, the dialogs they open and what comes back into the body, the
// image's delete control and zoom, the drop overlay, and code blocks and tables inserted from the editor
// page. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/theme/theme.h"
#include "app/features/notes/note_block_editors.h"
#include "app/features/notes/note_block_views.h"
#include "tests/app/features/notes/note_editor_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const char* const bodyHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.Notes

ApplicationWindow {
    id: root

    width: 820
    height: 980
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property RootNavigator navigator
    property bool dropHovering: false

    Rectangle {
        id: paper

        anchors.fill: parent
        color: Theme.palette.paper
        NotePaperColor.color: color

        NoteBodyEditor {
            objectName: "body"
            x: 30
            y: 10
            width: 760
        }

        NoteDropOverlay {
            objectName: "drop-overlay"
            anchors.fill: parent
            hovering: root.dropHovering
        }
    }

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)";

const char* const pageHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.Notes

ApplicationWindow {
    id: root

    width: 1000
    height: 860
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property RootNavigator navigator

    NoteEditorScreen {
        anchors.fill: parent
    }

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)";

class NoteBlockViewsView : public NoteEditorFixture {
protected:
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;
    NoteEditorController* body = nullptr;

    void SetUp() override { hooks->dialogs = navigator(); }
    void TearDown() override { close(); }

    void open(const char* host) {
        QString error;
        window = showQmlWindow(engine, container, host, &error, {},
                               {{"navigator", QVariant::fromValue(navigator().get())}});
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
        if (QQuickItem* item = find("body"))
            body = item->property("controller").value<NoteEditorController*>();
    }
    void openBody(const QJsonArray& operations) {
        open(bodyHost);
        ASSERT_TRUE(body);
        body->load(documentOf(operations));
        settle();
    }
    void close() {
        navigator()->dismissAll();
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        if (window) window->grabWindow();
        window.reset();
        body = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }
    void settle() {
        drainEvents();
        if (window) window->grabWindow();
        drainEvents();
    }
    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        settle();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    QString textOf(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(item));
        settle();
    }
    // Key by key into the focused field, as the user types.
    void typeText(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(window.get(), c.toLatin1());
        settle();
    }
    QObject* dialog(const QString& name) const {
        QQuickItem* loader = find(QStringLiteral("root-dialog-") + name);
        auto* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
        return popup && popup->property("opened").toBool() ? popup : nullptr;
    }
    void waitForDialog(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return dialog(name); })) << name.toStdString();
        settle();
    }
    bool dialogGone(const QString& name) {
        return waitUntil([&] { return !find(QStringLiteral("root-dialog-") + name); });
    }
    void shot(const QString& name) {
        settle();
        EXPECT_TRUE(saveScreenshot(window.get(), name));
    }
    QJsonValue embedDataAt(int offset) const {
        const auto embed = body->embedAt(offset);
        return embed ? embed->data : QJsonValue();
    }
    QString savePicture(const QString& name, QSize size) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor("#4A7B4C"));
        for (int y = 0; y < size.height(); y += 40)
            for (int x = (y / 40) % 2 * 40; x < size.width(); x += 80)
                for (int dy = 0; dy < 40 && y + dy < size.height(); ++dy)
                    for (int dx = 0; dx < 40 && x + dx < size.width(); ++dx)
                        picture.setPixel(x + dx, y + dy, qRgb(0xE8, 0xD8, 0xB8));
        QDir(dir.path()).mkpath("note-images");
        EXPECT_TRUE(picture.save(dir.filePath("note-images/" + name)));
        return "note-images/" + name;
    }
};

} // namespace

TEST_F(NoteBlockViewsView, EveryViewRendersOverTheBodyInBothThemes) {
    QmlWarnings warnings;
    const QString photo = savePicture("photo.png", {900, 500});
    openBody(
        {textOp("Blocks"), textOp("\n", {{"header", 1}}),
         embedOp("code", NoteCodeBlock{"cpp", "int main() {\n    return 0; // done\n}\n", true}.encode()),
         textOp("\n"), embedOp("code", NoteCodeBlock{"python", "", false}.encode()), textOp("\n"),
         embedOp("table", NoteTable{{{"Name", "Qty"}, {"Pen", ""}, {"Paper", "500"}}}.encode()),
         textOp("\nBetween\n"), embedOp("image", photo), textOp("\n"),
         embedOp("image", "note-images/missing.png"), textOp("\nThe end\n")});

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        const QString suffix = mode == ThemeMode::dark ? "-dark" : "-light";
        EXPECT_EQ(textOf("note-code-language"), "C++");
        EXPECT_EQ(textOf("note-code-gutter"), "1\n2\n3\n4");
        EXPECT_EQ(textOf("note-code-empty"), "Empty code block — tap to edit");
        EXPECT_EQ(find("note-code-line-numbers")->property("tip").toString(), "Hide line numbers");
        EXPECT_TRUE(find("note-image"));
        EXPECT_EQ(textOf("note-image-unavailable"), "Image unavailable");
        EXPECT_FALSE(find("note-drop-overlay"));
        // The header row is shaded from the paper the body sits on.
        const QColor paper = theme->palette().paper;
        EXPECT_EQ(find("note-table-cell")->property("color").value<QColor>(),
                  shiftedLightness(paper, -0.045));
        shot("note-blocks" + suffix);
    }

    // The text makes room for each view: the line after the table starts below it.
    QQuickItem* table = find("note-embed-table");
    ASSERT_TRUE(table);
    const int between = body->plainText().indexOf("Between");
    EXPECT_GE(body->caretRectAt(between).top() + 10, table->y() + table->height() - 1);
    EXPECT_GT(table->height(), 3 * 30);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(NoteBlockViewsView, TheCodeDialogEditsTheBlockAndTheViewsButtonsWork) {
    QmlWarnings warnings;
    const NoteCodeBlock block{"plaintext", "echo hi", true};
    openBody({textOp("Intro\n"), embedOp("code", block.encode()), textOp("\nafter\n")});
    body->setSelection({1, 3});

    click("note-code-line-numbers");
    EXPECT_EQ(NoteCodeBlock::decode(embedDataAt(6)).lineNumbers, false);
    EXPECT_EQ(find("note-code-line-numbers")->property("tip").toString(), "Show line numbers");
    EXPECT_FALSE(find("note-code-gutter"));
    EXPECT_EQ(body->selection(), (NoteSelection{1, 3}));

    // Cancel writes nothing; a tap on the code opens the dialog too and leaves the body's caret alone.
    click("note-code-edit");
    waitForDialog("NoteCodeEditor");
    EXPECT_EQ(textOf("note-code-editor-title"), "Code");
    EXPECT_EQ(textOf("note-code-editor-language-label"), "Plain text");
    EXPECT_EQ(textOf("note-code-editor-field"), "echo hi");
    click("note-code-editor-cancel");
    ASSERT_TRUE(dialogGone("NoteCodeEditor"));
    EXPECT_EQ(NoteCodeBlock::decode(embedDataAt(6)), (NoteCodeBlock{"plaintext", "echo hi", false}));

    click("note-code-text");
    waitForDialog("NoteCodeEditor");
    EXPECT_EQ(body->selection(), (NoteSelection{1, 3}));
    click("note-code-editor-language");
    ASSERT_TRUE(waitUntil([&] { return find("note-code-language-bash"); }));
    settle();
    EXPECT_EQ(textOf("note-code-language-plaintext"), "Plain text");
    EXPECT_EQ(textOf("note-code-language-yaml"), "YAML");
    click("note-code-language-bash");
    ASSERT_TRUE(waitUntil([&] { return !find("note-code-language-bash"); })) << "the menu closes";
    EXPECT_EQ(textOf("note-code-editor-language-label"), "Bash");
    QQuickItem* field = find("note-code-editor-field");
    field->forceActiveFocus();
    field->setProperty("cursorPosition", 7);
    typeText(" # done");
    clock_.advance(150ms); // typing paused: highlighted again
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        shot(QStringLiteral("note-code-editor-") + (mode == ThemeMode::dark ? "dark" : "light"));
    }
    click("note-code-editor-done");
    ASSERT_TRUE(dialogGone("NoteCodeEditor"));
    EXPECT_EQ(NoteCodeBlock::decode(embedDataAt(6)), (NoteCodeBlock{"bash", "echo hi # done", false}));
    EXPECT_TRUE(waitUntil([&] { return textOf("note-code-language") == "Bash"; }));
    EXPECT_EQ(body->selection(), (NoteSelection{1, 3}));

    // Dismissing (Escape) writes nothing either.
    click("note-code-edit");
    waitForDialog("NoteCodeEditor");
    typeText("zzz");
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(dialogGone("NoteCodeEditor"));
    EXPECT_EQ(NoteCodeBlock::decode(embedDataAt(6)).code, "echo hi # done");
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(NoteBlockViewsView, TheTableDialogGrowsShrinksAndReturnsTheCellsOnScreen) {
    QmlWarnings warnings;
    openBody({textOp("Intro\n"), embedOp("table", NoteTable{{{"Name"}, {"Pen"}}}.encode()), textOp("\n")});

    click("note-table-edit");
    waitForDialog("NoteTableEditor");
    EXPECT_EQ(textOf("note-table-editor-title"), "Table");
    click("note-table-cell-0-0");
    EXPECT_FALSE(find("note-table-remove-column-0")) << "one column is never removed";
    click("note-table-cell-1-0");
    ASSERT_TRUE(find("note-table-remove-row-1"));
    EXPECT_EQ(find("note-table-remove-row-1")->opacity(), 1);
    click("note-table-remove-row-1");
    EXPECT_FALSE(find("note-table-cell-1-0"));
    click("note-table-cell-0-0");
    EXPECT_FALSE(find("note-table-remove-row-0")) << "the header row is never removed";
    EXPECT_FALSE(find("note-table-remove-row-1"));

    click("note-table-add-row");
    click("note-table-add-column");
    click("note-table-add-column");
    EXPECT_TRUE(find("note-table-cell-1-2"));
    click("note-table-cell-0-1");
    ASSERT_TRUE(find("note-table-remove-column-1"));
    click("note-table-remove-column-1");
    click("note-table-cell-0-1");
    typeText("Qty");
    click("note-table-cell-1-0");
    typeText("Pencil");
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        shot(QStringLiteral("note-table-editor-") + (mode == ThemeMode::dark ? "dark" : "light"));
    }
    // The cell still being typed in counts.
    click("note-table-cell-1-1");
    typeText("12");
    click("note-table-editor-done");
    ASSERT_TRUE(dialogGone("NoteTableEditor"));
    EXPECT_EQ(NoteTable::decode(embedDataAt(6)), (NoteTable{{{"Name", "Qty"}, {"Pencil", "12"}}}));

    // A tap on the table opens the dialog as well; Cancel keeps the table.
    click("note-table-grid");
    waitForDialog("NoteTableEditor");
    click("note-table-add-row");
    click("note-table-editor-cancel");
    ASSERT_TRUE(dialogGone("NoteTableEditor"));
    EXPECT_EQ(NoteTable::decode(embedDataAt(6)).rowCount(), 2);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(NoteBlockViewsView, TheImageAsksBeforeItGoesAndZoomsOnATap) {
    QmlWarnings warnings;
    const QString photo = savePicture("photo.png", {600, 400});
    openBody({textOp("Intro\n"), embedOp("image", photo), textOp("\nafter\n")});
    QQuickItem* image = find("note-image");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height(), 360);
    const QPoint inside = centreOf(image);
    const QPoint outside = image->mapToScene(QPointF(image->width() + 20, image->height() / 2)).toPoint();

    QQuickItem* control = nullptr;
    // Over the image the control fades in; it is pressed once it shows.
    const auto pressControl = [&] {
        QTest::mouseMove(window.get(), inside);
        settle();
        control = find("note-image-delete");
        ASSERT_TRUE(control);
        ASSERT_TRUE(waitUntil([&] { return control->opacity() == 1; }));
        click("note-image-delete");
    };
    pressControl();
    EXPECT_EQ(textOf("note-image-delete-confirm"), "Delete?");
    shot("note-image-confirm");
    QTest::mouseMove(window.get(), outside);
    settle();
    EXPECT_FALSE(find("note-image-delete-confirm")) << "leaving the image cancels";

    // By keyboard: Escape cancels, Space asks, Enter removes.
    pressControl();
    ASSERT_TRUE(waitUntil([&] { return control->hasActiveFocus(); }));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(find("note-image-delete-confirm"));
    QTest::keyClick(window.get(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(find("note-image-delete-confirm"));
    EXPECT_TRUE(body->embedAt(6));

    // A tap on the picture opens the zoom, which Escape, "Close" and a tap each close.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, inside + QPoint(0, 60));
    waitForDialog("NoteImageZoom");
    EXPECT_TRUE(find("note-image-zoom-barrier"));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        shot(QStringLiteral("note-image-zoom-") + (mode == ThemeMode::dark ? "dark" : "light"));
    }
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(dialogGone("NoteImageZoom"));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, inside + QPoint(0, 60));
    waitForDialog("NoteImageZoom");
    click("note-image-zoom-close");
    ASSERT_TRUE(dialogGone("NoteImageZoom"));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, inside + QPoint(0, 60));
    waitForDialog("NoteImageZoom");
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(6, 6));
    ASSERT_TRUE(dialogGone("NoteImageZoom"));

    pressControl();
    ASSERT_TRUE(waitUntil([&] { return control->hasActiveFocus(); }));
    QTest::keyClick(window.get(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(body->embedAt(6));
    EXPECT_EQ(body->selection(), NoteSelection::caret(6));
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(NoteBlockViewsView, TheDropOverlayShowsOnlyWhileHovering) {
    QmlWarnings warnings;
    openBody({textOp("Drop a picture here\n")});
    EXPECT_FALSE(find("note-drop-overlay"));
    window->setProperty("dropHovering", true);
    settle();
    ASSERT_TRUE(find("note-drop-overlay"));
    EXPECT_EQ(textOf("note-drop-hint"), "Drop to add to this note");
    EXPECT_FALSE(find("drop-overlay")->isEnabled()) << "the pointer goes through";
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        useTheme(mode);
        shot(QStringLiteral("note-drop-overlay-") + (mode == ThemeMode::dark ? "dark" : "light"));
    }
    window->setProperty("dropHovering", false);
    settle();
    EXPECT_FALSE(find("note-drop-overlay"));
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(NoteBlockViewsView, ACodeBlockAndATableInsertedFromTheEditorAreSaved) {
    QmlWarnings warnings;
    const QString id = addNote("Snippets", {textOp("Setup\n")});
    router()->go(QStringLiteral("/notes/") + id);
    open(pageHost);
    QQuickItem* page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = find("note-editor-body");
        return page && page->isVisible();
    }));
    body = page->property("controller").value<NoteEditorController*>();
    ASSERT_TRUE(body);
    ASSERT_TRUE(waitUntil([&] { return body->plainText() == "Setup"; }));
    body->setSelection(NoteSelection::caret(5));

    click("note-insert-code");
    waitForDialog("NoteCodeEditor");
    click("note-code-editor-language");
    ASSERT_TRUE(waitUntil([&] { return find("note-code-language-python"); }));
    settle();
    click("note-code-language-python");
    ASSERT_TRUE(waitUntil([&] { return !find("note-code-language-python"); }));
    find("note-code-editor-field")->forceActiveFocus();
    typeText("print('hi')");
    click("note-code-editor-done");
    ASSERT_TRUE(dialogGone("NoteCodeEditor"));
    ASSERT_TRUE(waitUntil([&] { return textOf("note-code-language") == "Python"; }));

    click("note-insert-table");
    waitForDialog("NoteTableEditor");
    click("note-table-cell-0-0");
    typeText("Step");
    click("note-table-editor-done");
    ASSERT_TRUE(dialogGone("NoteTableEditor"));
    ASSERT_TRUE(waitUntil([&] { return find("note-embed-table"); }));
    shot("note-editor-blocks");

    clock_.advance(600ms);
    ASSERT_TRUE(waitUntil([&] {
        const auto stored = row(id);
        return stored && stored->contentPlain.contains("print('hi')") &&
               stored->contentPlain.contains("Step");
    }));
    const QString content = row(id)->content;
    EXPECT_TRUE(content.contains("python")) << content.toStdString();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
