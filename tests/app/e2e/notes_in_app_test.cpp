// A note written in the running app from "/notes", key by key and through the toolbar and the block
// dialogs, then found in the list, reopened as typed, and exported from the editor's menu as Markdown,
// HTML and PDF to files the save dialog (overridden) names.
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_document.h"
#include "app/core/notes/note_table.h"
#include "app/core/platform/file_chooser.h"
#include "app/core/platform/file_chooser_portal.h"
#include "app/core/router/router.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/theme/theme.h"
#include "app/features/notes/note_editor_controller.h"
#include "app/features/notes/note_editor_screen_model.h"
#include "app/features/notes/note_export_flows.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shell/app_provider_container.h"
#include "tests/app/core/notes/note_ops.h"
#include "tests/support/app_window.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

// Under a loaded machine the database's first reads can take a while.
constexpr int notesLoadingTimeoutMs = 20000;

const QString fixtures = orvel::test::testsSourceDir() + QStringLiteral("/app/e2e/fixtures/");

// The save dialog answers with the suggested name in the exports folder, as if the user pressed Save.
struct SaveDialog {
    QString folder;
    QStringList suggested;
};

QCoro::Task<std::optional<QString>> answerSave(std::shared_ptr<SaveDialog> dialog, QString name) {
    dialog->suggested << name;
    std::optional<QString> path = QDir(dialog->folder).filePath(name); // co_return moves from it
    co_return path;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tool's standard output; empty with a failure recorded when it does not run through.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

class NotesInApp : public ::testing::Test {
protected:
    QmlWarnings warnings;
    QTemporaryDir dir{scratchTemplate()};
    QTemporaryDir exports{scratchTemplate()};
    QTemporaryDir home{scratchTemplate()};
    std::shared_ptr<SaveDialog> saveDialog = std::make_shared<SaveDialog>(SaveDialog{exports.path(), {}});
    std::shared_ptr<test::FakeLinkOpener> opener = std::make_shared<test::FakeLinkOpener>();
    ProviderContainer container{appOverrides()};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    // Tests named "...ThroughTheAppsDialog..." meet the app's own file dialog (no portal answers here), in
    // a home folder of their own; the others have their save dialog answered.
    static bool realDialogs() {
        return QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
            .contains(QStringLiteral("ThroughTheAppsDialog"));
    }

    std::vector<Override> appOverrides() {
        std::vector<Override> overrides{
            appDataDirectoryProvider.overrideWithValue(dir.path()),
            urlOpenerProvider.overrideWithValue(opener->asUrlOpener()),
        };
        if (realDialogs()) {
            overrides.push_back(
                fileChooserPortalProvider.overrideWithValue(std::make_shared<FileChooserPortal>()));
            overrides.push_back(fileChooserFoldersProvider.overrideWithValue(
                std::make_shared<FileChooserFolders>(home.path())));
        } else {
            overrides.push_back(noteSaveLocationPickerProvider.overrideWithValue(
                NoteSaveLocationPicker([d = saveDialog](QString name, NoteExportFormat) {
                    return answerSave(d, std::move(name));
                })));
        }
        for (auto& o : shellOverrides())
            overrides.push_back(std::move(o));
        return overrides;
    }

    void open() {
        QString error;
        window = showAppWindow(engine, container, QSize(1280, 860), &error);
        ASSERT_TRUE(window && error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return find("sidebar-item-Notes"); }));
        drainEvents();
    }

    void TearDown() override {
        closeAppWindow(window);
        drainEvents();
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
    }

    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    void settle() {
        drainEvents();
        window->grabWindow();
        drainEvents();
    }
    void clickAt(QPointF scenePoint) {
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, scenePoint.toPoint());
        settle();
    }
    void click(const QString& name) {
        QQuickItem* item = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (item = find(name)) != nullptr; })) << name.toStdString();
        clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
    }
    void type(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(window.get(), c.toLatin1());
        settle();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(window.get(), key, modifiers);
        settle();
    }
    void shot(const QString& name) {
        settle();
        EXPECT_TRUE(saveScreenshot(window.get(), name));
    }

    QString location() { return container.read(routerProvider)->location(); }
    QQuickItem* bodyItem() const { return find(QStringLiteral("note-editor-body")); }
    NoteEditorController* body() const {
        QQuickItem* item = bodyItem();
        return item ? item->property("controller").value<NoteEditorController*>() : nullptr;
    }
    // The page comes from a Loader's tree, whose items have no QObject parent: walk the item tree.
    static NoteEditorScreenModel* modelUnder(QQuickItem* item) {
        if (auto* found = item->findChild<NoteEditorScreenModel*>(QString(), Qt::FindDirectChildrenOnly))
            return found;
        for (QQuickItem* child : item->childItems())
            if (auto* found = modelUnder(child)) return found;
        return nullptr;
    }
    NoteEditorScreenModel* editor() const { return modelUnder(window->contentItem()); }
    bool editorReady() const {
        NoteEditorScreenModel* model = editor();
        return model && model->isLoaded() && !model->isLoading() && body();
    }

    // Clicks to the right of the text on the line that holds the offset, which puts the caret at that
    // line's end, as a user goes back to the body after a toolbar button.
    void clickLineEnd(int offset) {
        QQuickItem* item = bodyItem();
        ASSERT_TRUE(item);
        const QRectF caret = body()->caretRectAt(offset);
        const QPointF inBody(item->width() - 4, item->property("topPadding").toReal() + caret.center().y());
        clickAt(item->mapToScene(inBody));
    }
    int caret() const { return body()->selection().end; }

    // Opens the app on an empty notes list, starts a note from it, titles it and puts the focus in its body.
    void startNote(const QString& title) {
        open();
        click(QStringLiteral("sidebar-item-Notes"));
        ASSERT_TRUE(waitUntil([&] { return find("notes-empty-new-note"); }, notesLoadingTimeoutMs));
        click(QStringLiteral("notes-empty-new-note"));
        ASSERT_TRUE(waitUntil([&] { return editorReady(); }, notesLoadingTimeoutMs));
        click(QStringLiteral("note-editor-title"));
        type(title);
        click(QStringLiteral("note-editor-body"));
    }

    QObject* dialog(const QString& name) const {
        QQuickItem* loader = find(QStringLiteral("root-dialog-") + name);
        auto* popup = loader ? loader->property("item").value<QObject*>() : nullptr;
        return popup && popup->property("opened").toBool() ? popup : nullptr;
    }
    void waitForDialog(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return dialog(name) != nullptr; })) << name.toStdString();
        settle();
    }
    void waitForDialogGone(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return !find(QStringLiteral("root-dialog-") + name); }))
            << name.toStdString();
        settle();
    }

    // Exports through the editor's menu and waits for the file and the page's message.
    QString exportFromMenu(const QString& format, const QString& label, const QString& extension) {
        const QString path = exports.filePath(QStringLiteral("launch-plan.") + extension);
        click(QStringLiteral("note-editor-export"));
        click(QStringLiteral("note-editor-export-") + format);
        EXPECT_TRUE(waitUntil([&] { return !find(QStringLiteral("note-editor-export-") + format); }));
        EXPECT_TRUE(
            waitUntil([&] { return QFile::exists(path) && !editor()->isExporting(); }, notesLoadingTimeoutMs))
            << format.toStdString();
        EXPECT_TRUE(waitUntil([&] {
            QQuickItem* bar = find(QStringLiteral("snack-bar"));
            QQuickItem* link = find(QStringLiteral("snack-bar-link"));
            return bar && link && link->property("text").toString() == QFileInfo(path).fileName() &&
                   showsText(bar, QStringLiteral("Exported ") + label + QStringLiteral(" to "));
        })) << label.toStdString();
        return path;
    }
};

// What the typing below leaves in the body.
QJsonArray typedBody() {
    return {textOp("Ship the "),
            textOp("draft", {{"bold", true}}),
            textOp(" today\nNext steps"),
            textOp("\n", {{"header", 2}}),
            textOp("Write tests"),
            textOp("\n", {{"list", "bullet"}}),
            textOp("Review"),
            textOp("\n", {{"list", "bullet"}}),
            embedOp("code", NoteCodeBlock{"python", "print(\"hi\")", false}.encode()),
            textOp("\n"),
            embedOp("table", NoteTable{{{"Name", "Qty"}, {"Pens", "2"}}}.encode()),
            textOp("\n")};
}

} // namespace

TEST_F(NotesInApp, ANoteTypedFromTheListIsListedReopenedAsTypedAndExportedInEveryFormat) {
    open();
    click(QStringLiteral("sidebar-item-Notes"));
    ASSERT_TRUE(waitUntil([&] { return find("notes-empty-new-note"); }, notesLoadingTimeoutMs));
    shot(QStringLiteral("notes-in-app-empty"));

    // A new note, typed.
    click(QStringLiteral("notes-empty-new-note"));
    ASSERT_TRUE(
        waitUntil([&] { return location().startsWith("/notes/") && editorReady(); }, notesLoadingTimeoutMs));
    const QString noteId = editor()->noteId();
    EXPECT_EQ(location(), "/notes/" + noteId);
    click(QStringLiteral("note-editor-title"));
    type(QStringLiteral("Launch plan"));
    EXPECT_EQ(editor()->title(), "Launch plan");

    click(QStringLiteral("note-editor-body"));
    ASSERT_TRUE(bodyItem()->hasActiveFocus());
    type(QStringLiteral("Ship the draft today"));
    press(Qt::Key_Left, {}, 6);
    press(Qt::Key_Left, Qt::ShiftModifier, 5);
    ASSERT_EQ(body()->textIn(body()->selection().start, 5), "draft");
    click(QStringLiteral("note-format-bold"));
    EXPECT_TRUE(body()->isBold());
    clickLineEnd(0);
    press(Qt::Key_Return);

    type(QStringLiteral("Next steps"));
    click(QStringLiteral("note-style-selector"));
    click(QStringLiteral("note-style-2"));
    EXPECT_EQ(body()->headerLevel(), 2);
    clickLineEnd(caret());
    press(Qt::Key_Return);

    type(QStringLiteral("Write tests"));
    click(QStringLiteral("note-list-bullet"));
    clickLineEnd(caret());
    press(Qt::Key_Return);
    type(QStringLiteral("Review"));
    // The empty bullet line that Return opens, left again by the second Return.
    press(Qt::Key_Return, {}, 2);
    EXPECT_EQ(body()->listKind(), "");

    click(QStringLiteral("note-insert-code"));
    waitForDialog(QStringLiteral("NoteCodeEditor"));
    click(QStringLiteral("note-code-editor-language"));
    click(QStringLiteral("note-code-language-python"));
    ASSERT_TRUE(waitUntil([&] { return !find("note-code-language-python"); }));
    EXPECT_EQ(find("note-code-editor-language-label")->property("text").toString(), "Python");
    click(QStringLiteral("note-code-editor-field"));
    type(QStringLiteral("print(\"hi\")"));
    shot(QStringLiteral("notes-in-app-code-editor"));
    click(QStringLiteral("note-code-editor-done"));
    waitForDialogGone(QStringLiteral("NoteCodeEditor"));

    click(QStringLiteral("note-insert-table"));
    waitForDialog(QStringLiteral("NoteTableEditor"));
    const QStringList cells{"Name", "Qty", "Pens", "2"};
    for (int i = 0; i < cells.size(); ++i) {
        click(QStringLiteral("note-table-cell-%1-%2").arg(i / 2).arg(i % 2));
        type(cells[i]);
    }
    shot(QStringLiteral("notes-in-app-table-editor"));
    click(QStringLiteral("note-table-editor-done"));
    waitForDialogGone(QStringLiteral("NoteTableEditor"));
    ASSERT_TRUE(waitUntil([&] { return find("note-embed-table") && find("note-embed-code"); }));
    EXPECT_EQ(jsonOf(body()->document().toOperations()), jsonOf(typedBody()));
    shot(QStringLiteral("notes-in-app-typed"));

    // Back in the list, the note's row, once the page's last write on leaving has reached it.
    click(QStringLiteral("note-editor-back"));
    const QString rowName = QStringLiteral("note-row-") + noteId;
    const QString preview =
        QStringLiteral("Ship the draft today Next steps Write tests Review print(\"hi\") Name Qty Pens 2");
    QQuickItem* row = nullptr;
    EXPECT_TRUE(waitUntil(
        [&] {
            row = find(rowName);
            return row && row->property("title").toString() == "Launch plan" &&
                   row->property("preview").toString() == preview;
        },
        notesLoadingTimeoutMs))
        << (row ? row->property("preview").toString().toStdString() : "no row");
    ASSERT_TRUE(row);
    EXPECT_TRUE(showsText(row, "Launch plan"));
    EXPECT_TRUE(showsText(row, row->property("preview").toString()));
    EXPECT_EQ(find("notes-subtitle")->property("text").toString(), "1 note");
    shot(QStringLiteral("notes-in-app-list"));

    // Reopened: the body as typed.
    click(rowName);
    ASSERT_TRUE(
        waitUntil([&] { return location() == "/notes/" + noteId && editorReady(); }, notesLoadingTimeoutMs));
    ASSERT_TRUE(waitUntil([&] { return find("note-embed-table") && find("note-embed-code"); }));
    EXPECT_EQ(find("note-editor-title")->property("text").toString(), "Launch plan");
    EXPECT_EQ(jsonOf(body()->document().toOperations()), jsonOf(typedBody()));
    shot(QStringLiteral("notes-in-app-reopened"));

    // Exported from the menu, each to the name the save dialog suggests.
    const QString markdown = exportFromMenu("markdown", "Markdown", "md");
    EXPECT_EQ(QString::fromUtf8(readFile(markdown)).toStdString(),
              QString::fromUtf8(readFile(fixtures + "launch-plan.md")).toStdString());

    const QString html = QString::fromUtf8(readFile(exportFromMenu("html", "HTML", "html")));
    for (const char* part :
         {"<h1>Launch plan</h1>", "<strong>draft</strong>", "<h3>Next steps</h3>", "<ul><li>Write tests</li>",
          "<table>", "<td>Pens</td>", "<code class=\"language-python\">"})
        EXPECT_TRUE(html.contains(QLatin1String(part))) << part << "\n" << html.toStdString();

    const QString pdf = exportFromMenu("pdf", "PDF", "pdf");
    shot(QStringLiteral("notes-in-app-exported"));
    EXPECT_EQ(saveDialog->suggested, QStringList({"launch-plan.md", "launch-plan.html", "launch-plan.pdf"}));
    click(QStringLiteral("snack-bar-link"));
    EXPECT_EQ(opener->opened, QList<QUrl>{QUrl::fromLocalFile(pdf)}) << "the file name opens the file";
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));

    // Reading the PDF back needs poppler-utils (scripts/setup.sh installs them).
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        GTEST_SKIP() << "pdftotext or pdfinfo is not installed (poppler-utils): the PDF's text and page "
                        "size are not checked";
    const QString text = runTool(pdftotext, {pdf, QStringLiteral("-")});
    for (const char* words : {"Launch plan", "Ship the draft today", "Next steps", "Write tests", "Review",
                              "Python", "print(\"hi\")", "Name", "Pens"})
        EXPECT_TRUE(text.contains(QLatin1String(words))) << words << "\n" << text.toStdString();
    const QString info = runTool(pdfinfo, {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))))
        << info.toStdString();
}

// Note titles, previews, headings and links are shown as written: markup in them fetches nothing. A note
// titled with an image on a local server is listed, searched for and opened without one request to it.
TEST_F(NotesInApp, MarkupInANoteFetchesNothingWhereverItShows) {
    TestHttpServer images;
    images.on("GET", "/title.png", Reply::json(200, QJsonObject{}));
    const QString image = QStringLiteral("<img src=\"%1\">").arg(images.url("/title.png").toString());
    const auto dao = container.read(notesDaoProvider);
    auto addNote = [&](const QString& title, const QJsonArray& body) {
        auto note = NotesCompanion::insert(title);
        const QString id = genId();
        note.id = id;
        const NoteDocument document = documentOf(body);
        note.content = document.toJson();
        note.contentPlain = notePlainText(document);
        await(dao->upsertNote(note));
        return id;
    };
    const QString plan = addNote(image + " Plan", {textOp(image + " Heading"), textOp("\n", {{"header", 1}}),
                                                   textOp(image + " preview\n")});
    const QString other = addNote(image + " Other", {textOp("See the plan\n")});
    await(dao->addLink(plan, other));
    await(dao->addLink(other, plan));

    open();
    click(QStringLiteral("sidebar-item-Notes"));
    ASSERT_TRUE(waitUntil([&] { return find("note-row-" + plan); }, notesLoadingTimeoutMs));
    shot(QStringLiteral("notes-in-app-markup-listed"));

    click(QStringLiteral("notes-search-field"));
    type(QStringLiteral("<img src=x>"));
    ASSERT_TRUE(waitUntil([&] { return find("notes-message"); }, notesLoadingTimeoutMs));
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    type(QStringLiteral("Plan"));
    ASSERT_TRUE(waitUntil([&] { return find("note-row-" + plan); }, notesLoadingTimeoutMs));

    click(QStringLiteral("note-row-") + plan);
    ASSERT_TRUE(waitUntil([&] { return editorReady(); }, notesLoadingTimeoutMs));
    ASSERT_TRUE(waitUntil([&] { return find("note-outline-row-0") && find("note-link-" + other); },
                          notesLoadingTimeoutMs));
    shot(QStringLiteral("notes-in-app-markup-opened"));
    // Any fetch would have been on its way by now.
    drainEvents();
    QTest::qWait(300);
    drainEvents();
    EXPECT_TRUE(images.requests().empty()) << images.requests().size() << " requests for the title's image";
}

TEST_F(NotesInApp, ANoteTakesAnImageAndExportsMarkdownAndPdfThroughTheAppsDialog) {
    QImage picture(QSize(120, 80), QImage::Format_RGB32);
    picture.fill(QColor(0x2d, 0x7d, 0xa0));
    const QString imagePath = exports.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(picture.save(imagePath));

    ASSERT_NO_FATAL_FAILURE(startNote(QStringLiteral("Launch plan")));
    type(QStringLiteral("Chart below"));

    // Insert image: the dialog starts in the home folder; the picture's absolute path is typed.
    click(QStringLiteral("note-insert-image"));
    waitForDialog(QStringLiteral("FileChooserDialog"));
    EXPECT_EQ(find("file-chooser-folder")->property("text").toString(), home.path());
    EXPECT_EQ(find("file-chooser-accept")->property("text").toString(), "Insert");
    shot(QStringLiteral("notes-in-app-image-dialog"));
    type(imagePath);
    press(Qt::Key_Return);
    waitForDialogGone(QStringLiteral("FileChooserDialog"));
    ASSERT_TRUE(waitUntil([&] { return find("note-embed-image"); }, notesLoadingTimeoutMs));

    // Export: "Save", the suggested name in the folder the image came from; Return writes the file.
    const QStringList formats{"markdown", "pdf"};
    for (const QString& format : formats) {
        click(QStringLiteral("note-editor-export"));
        click(QStringLiteral("note-editor-export-") + format);
        waitForDialog(QStringLiteral("FileChooserDialog"));
        EXPECT_EQ(find("file-chooser-accept")->property("text").toString(), "Save");
        EXPECT_EQ(find("file-chooser-folder")->property("text").toString(), exports.path())
            << "the last folder used";
        shot(QStringLiteral("notes-in-app-save-dialog-") + format);
        press(Qt::Key_Return);
        waitForDialogGone(QStringLiteral("FileChooserDialog"));
        const QString path = exports.filePath(format == u"pdf" ? QStringLiteral("launch-plan.pdf")
                                                               : QStringLiteral("launch-plan.md"));
        EXPECT_TRUE(
            waitUntil([&] { return QFile::exists(path) && !editor()->isExporting(); }, notesLoadingTimeoutMs))
            << path.toStdString();
    }
    EXPECT_TRUE(QString::fromUtf8(readFile(exports.filePath("launch-plan.md"))).contains("Chart below"));
    EXPECT_TRUE(readFile(exports.filePath("launch-plan.pdf")).startsWith("%PDF"));

    // A folder that cannot be written says why.
    click(QStringLiteral("note-editor-export"));
    click(QStringLiteral("note-editor-export-markdown"));
    waitForDialog(QStringLiteral("FileChooserDialog"));
    press(Qt::Key_A, Qt::ControlModifier);
    type(exports.filePath(QStringLiteral("missing/plan.md")));
    press(Qt::Key_Return);
    EXPECT_EQ(find("file-chooser-error")->property("text").toString(),
              "The folder “" + exports.filePath("missing") + "” does not exist.");
    press(Qt::Key_Escape);
    waitForDialogGone(QStringLiteral("FileChooserDialog"));
}

TEST_F(NotesInApp, TypingGoesOnInTheBodyAfterEachToolbarActionAndTextAfterBlocksShowsWhenReopened) {
    ASSERT_NO_FATAL_FAILURE(startNote(QStringLiteral("Typed")));
    const QString noteId = editor()->noteId();

    // No click back into the body after a button, a menu or a dialog: the keys go on at the caret.
    const qreal imageX = find(QStringLiteral("note-insert-image"))->mapToScene(QPointF()).x();
    type(QStringLiteral("one "));
    click(QStringLiteral("note-format-bold"));
    type(QStringLiteral("two"));
    click(QStringLiteral("note-format-bold"));
    press(Qt::Key_Return);
    click(QStringLiteral("note-style-selector"));
    click(QStringLiteral("note-style-1"));
    EXPECT_EQ(find(QStringLiteral("note-insert-image"))->mapToScene(QPointF()).x(), imageX)
        << "the toolbar keeps its place when the style's name changes";
    type(QStringLiteral("Heading"));
    press(Qt::Key_Return);
    click(QStringLiteral("note-insert-table"));
    waitForDialog(QStringLiteral("NoteTableEditor"));
    click(QStringLiteral("note-table-cell-0-0"));
    type(QStringLiteral("Cell"));
    click(QStringLiteral("note-table-editor-done"));
    waitForDialogGone(QStringLiteral("NoteTableEditor"));
    // The caret waits just after the block, on its line: Return opens the line below.
    press(Qt::Key_Return);
    type(QStringLiteral("after the table"));
    press(Qt::Key_Return);
    click(QStringLiteral("note-insert-code"));
    waitForDialog(QStringLiteral("NoteCodeEditor"));
    click(QStringLiteral("note-code-editor-field"));
    type(QStringLiteral("x = 1"));
    click(QStringLiteral("note-code-editor-done"));
    waitForDialogGone(QStringLiteral("NoteCodeEditor"));
    press(Qt::Key_Return);
    type(QStringLiteral("after the code"));
    const QString typed = body()->plainText();
    for (const char* part : {"one two", "Heading", "after the table", "after the code"})
        EXPECT_TRUE(typed.contains(QLatin1String(part))) << part << " in: " << typed.toStdString();
    EXPECT_EQ(body()->headerLevel(), 0);

    // Reopened: the lines after the table and the code block lie inside the body as drawn.
    click(QStringLiteral("note-editor-back"));
    const QString rowName = QStringLiteral("note-row-") + noteId;
    ASSERT_TRUE(waitUntil([&] { return find(rowName); }, notesLoadingTimeoutMs));
    click(rowName);
    ASSERT_TRUE(
        waitUntil([&] { return editorReady() && find("note-embed-table") && find("note-embed-code"); },
                  notesLoadingTimeoutMs));
    settle();
    shot(QStringLiteral("notes-in-app-text-after-blocks"));
    QQuickItem* item = bodyItem();
    const QString laidOut = body()->textDocument()->toPlainText();
    for (const char* line : {"after the table", "after the code"}) {
        const int offset = int(laidOut.indexOf(QLatin1String(line)));
        ASSERT_GE(offset, 0) << line;
        const QRectF caret = body()->caretRectAt(offset);
        const qreal bottom = item->property("topPadding").toReal() + caret.bottom();
        EXPECT_LE(bottom, item->height()) << line << " lies below the body's end";
        const QPointF inScene = item->mapToScene(QPointF(0, bottom));
        QQuickItem* embed = find(
            QLatin1String(line == std::string("after the table") ? "note-embed-table" : "note-embed-code"));
        ASSERT_TRUE(embed) << line;
        EXPECT_GE(inScene.y(), embed->mapToScene(QPointF(0, embed->height())).y())
            << line << " is under its block";
    }
}
