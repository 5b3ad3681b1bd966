// The note body in the editor's text document: stored form in and out, offsets, inserts and undo,
// formats and their state, paste, checklists and lists.
#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"
#include "app/core/theme/fonts.h"
#include "app/features/notes/note_editor_controller.h"
#include "app/features/notes/note_outline.h"
#include "tests/app/features/notes/note_insert_cases.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextList>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const QJsonObject h1{{"header", 1}}, h2{{"header", 2}}, bold{{"bold", true}};

QJsonArray exampleBody() {
    return {textOp("Plan"),  textOp("\n", h1),
            textOp("Ship "), textOp("today", bold),
            textOp("\n"),    embedOp("code", NoteCodeBlock{"python", "print(1)", false}.encode()),
            textOp("\n")};
}

// Every line kind, every inline kind, three embeds and attributes this app does not interpret.
QJsonArray everyKindBody() {
    return {
        textOp("Title"),
        textOp("\n", h1),
        textOp("Deep"),
        textOp("\n", {{"header", 6}}),
        textOp("plain "),
        textOp("b", bold),
        textOp(" "),
        textOp("i", {{"italic", true}}),
        textOp(" "),
        textOp("c", {{"code", true}}),
        textOp(" "),
        textOp("site", {{"link", "https://example.com"}}),
        textOp(" "),
        textOp("all", {{"bold", true}, {"italic", true}, {"link", "mailto:a@b.co"}}),
        textOp(" "),
        textOp("odd", {{"color", "#ff0000"}, {"bold", false}}),
        textOp("\n", {{"align", "center"}}),
        textOp("one"),
        textOp("\n", {{"list", "bullet"}}),
        textOp("two"),
        textOp("\n", {{"list", "bullet"}, {"indent", 1}}),
        textOp("first"),
        textOp("\n", {{"list", "ordered"}}),
        textOp("done"),
        textOp("\n", {{"list", "checked"}}),
        textOp("todo"),
        textOp("\n", {{"list", "unchecked"}}),
        textOp("x = 1"),
        textOp("\n", {{"code-block", true}}),
        textOp("strange"),
        textOp("\n", {{"header", "big"}, {"list", "dashed"}}),
        embedOp("image", "note-images/a.png"),
        textOp("\n"),
        embedOp("table", NoteTable{{{"a", "b"}, {"1", "2"}}}.encode()),
        textOp("\n"),
        embedOp("code", NoteCodeBlock{"cpp", "int x;", true}.encode()),
        textOp("\n"),
        QJsonObject{{"insert", QJsonObject{{"video", QJsonObject{{"src", "v.mp4"}}}}},
                    {"attributes", QJsonObject{{"width", "100"}}}},
        textOp("\n"),
    };
}

std::unique_ptr<NoteEditorController> controllerWith(const QJsonArray& body, NoteSelection selection = {}) {
    auto controller = std::make_unique<NoteEditorController>();
    controller->load(documentOf(body));
    if (selection.isValid()) controller->setSelection(selection);
    return controller;
}

std::string opsOf(const NoteEditorController& controller) {
    return jsonOf(controller.document().toOperations());
}

QByteArray pngBytes() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(NoteEditorController, StoredBodiesRoundTripThroughTheTextDocument) {
    for (const auto& [name, body] : std::vector<std::pair<const char*, QJsonArray>>{
             {"the heading, bold word and code block", exampleBody()},
             {"every kind of line, run and embed", everyKindBody()},
             {"the empty body", {textOp("\n")}},
             {"an embed inside a line", {textOp("a"), embedOp("image", "p.png"), textOp("b\n")}},
         }) {
        SCOPED_TRACE(name);
        auto controller = controllerWith(body);
        EXPECT_EQ(opsOf(*controller), jsonOf(body));
        EXPECT_EQ(controller->length(), documentOf(body).length());
    }
    EXPECT_EQ(controllerWith(exampleBody())->document().operations().size(), 7u);
}

TEST(NoteEditorController, StoredCarriageReturnsEndLinesLikeLineFeeds) {
    const struct {
        const char* name;
        QJsonArray body;
    } cases[] = {
        {"\\r\\n", {textOp("one\r\ntwo\r\n")}},
        {"a lone \\r", {textOp("one\rtwo\n")}},
        {"\\r before the line's own \\n", {textOp("one\r"), textOp("\n"), textOp("two\n")}},
    };
    for (const auto& c : cases) {
        auto controller = controllerWith(c.body);
        EXPECT_EQ(opsOf(*controller), jsonOf({textOp("one\ntwo\n")})) << c.name;
        EXPECT_FALSE(controller->isModified()) << c.name << ": opening is no edit";
    }
}

TEST(NoteEditorController, OpeningANoteIsNotAnEdit) {
    auto controller = controllerWith(everyKindBody());
    EXPECT_FALSE(controller->canUndo());
    EXPECT_FALSE(controller->isModified());
    controller->replaceText(0, 0, "x");
    EXPECT_TRUE(controller->canUndo());
    EXPECT_TRUE(controller->isModified());
    controller->loadContent(controllerWith(exampleBody())->contentJson());
    EXPECT_FALSE(controller->canUndo());
    EXPECT_FALSE(controller->isModified());
}

// The body is read back once and kept until the text changes: every way the text changes drops it.
TEST(NoteEditorController, TheReadBackBodyFollowsEveryChange) {
    auto controller = controllerWith(exampleBody());
    const QString loaded = controller->contentJson();
    EXPECT_EQ(controller->contentJson(), loaded);

    QTextCursor typing(controller->textDocument()); // as the text field types
    typing.insertText("A ");
    EXPECT_EQ(controller->document().textIn(0, 6), "A Plan");
    EXPECT_NE(controller->contentJson(), loaded);

    // Inside a group the text document reports its changes only at the end: reads in between see them.
    controller->beginEditGroup();
    controller->replaceText(0, 2, "");
    EXPECT_EQ(controller->document().textIn(0, 4), "Plan");
    controller->formatText(0, 4, "italic", true);
    EXPECT_EQ(controller->document().operations().front().attributes, QJsonObject({{"italic", true}}));
    controller->endEditGroup();

    controller->undo();
    EXPECT_EQ(controller->document().textIn(0, 6), "A Plan");
    controller->loadContent(loaded);
    EXPECT_EQ(controller->contentJson(), loaded);
    EXPECT_EQ(controller->plainText(), "Plan\nShip today\nprint(1)");
}

TEST(NoteEditorController, OffsetsMatchTheStoredForm) {
    auto controller = controllerWith(
        {textOp("Plan"), textOp("\n", h1), textOp("intro text\n"), textOp("  Risks "), textOp("\n", h2)});
    EXPECT_EQ(buildNoteOutline(controller->document()),
              (QList<NoteOutlineEntry>{{1, "Plan", 0}, {2, "Risks", 16}}));
    EXPECT_EQ(controller->textDocument()->findBlockByNumber(2).position(), 16);

    // An emoji is two code units here as in the stored form.
    controller->replaceText(0, 0, QStringLiteral("😀"));
    EXPECT_EQ(buildNoteOutline(controller->document()).value(1).offset, 18);

    // The outline read straight from the text document is the one of the body read back.
    auto headings = controllerWith({textOp("Plan"), textOp("\n", h1), embedOp("image", "note-images/a.png"),
                                    textOp("\n", h2), textOp("Five"), textOp("\n", {{"header", 5}}),
                                    textOp(" End "), textOp("\n", {{"header", 4}})});
    headings->replaceText(2, 0, QStringLiteral("😀"));
    EXPECT_EQ(buildNoteOutline(*headings->textDocument()), buildNoteOutline(headings->document()));
    EXPECT_EQ(buildNoteOutline(*headings->textDocument()),
              (QList<NoteOutlineEntry>{{1, "Pl😀an", 0}, {2, "", 7}, {4, "End", 14}}));

    auto withCode = controllerWith(exampleBody());
    EXPECT_EQ(withCode->embedAt(16)->type, "code");
    EXPECT_EQ(NoteCodeBlock::decode(withCode->embedAt(16)->data).code, "print(1)");
    EXPECT_FALSE(withCode->embedAt(15));
    EXPECT_EQ(withCode->textIn(14, 3), QStringLiteral("y\n\uFFFC"));
}

TEST(NoteEditorController, InsertsAndLinkDropsMatchThePlainEditor) {
    expectNoteInsertCases([](const NoteDocument& document, NoteSelection selection) {
        auto controller = std::make_unique<NoteEditorController>();
        controller->load(document);
        controller->setSelection(selection);
        return std::unique_ptr<NoteEditingController>(std::move(controller));
    });
}

TEST(NoteEditorController, UndoGivesBackTheOperationsBeforeAnEmbedAndRedoReappliesThem) {
    auto controller = controllerWith({textOp("Hello "), textOp("world", bold), textOp("\n", h1)}, {2, 2});
    const std::string before = opsOf(*controller);
    insertTableEmbed(*controller);
    const std::string after = opsOf(*controller);
    ASSERT_NE(after, before);
    controller->undo();
    EXPECT_EQ(opsOf(*controller), before);
    EXPECT_TRUE(controller->canRedo());
    controller->redo();
    EXPECT_EQ(opsOf(*controller), after);
}

TEST(NoteEditorController, StyleStateFollowsTheSelection) {
    auto controller = controllerWith({textOp("Top"), textOp("\n", h1), textOp("Scope"), textOp("\n", h2),
                                      textOp("body "), textOp("bold", bold), textOp("\n")});
    controller->setSelection({6, 6});
    EXPECT_EQ(controller->headerLevel(), 2);
    controller->setHeader(0);
    EXPECT_EQ(controller->headerLevel(), 0);
    EXPECT_FALSE(controller->document().lineAttributesAt(6).contains("header"));

    controller->setSelection({15, 19});
    EXPECT_TRUE(controller->isBold());
    controller->setSelection({10, 19});
    EXPECT_FALSE(controller->isBold()) << "mixed runs are not bold";
    controller->toggleBold();
    EXPECT_TRUE(controller->isBold());

    const std::string beforeCode = opsOf(*controller);
    controller->toggleCode();
    EXPECT_TRUE(controller->isCode());
    controller->toggleCode();
    EXPECT_FALSE(controller->isCode());
    EXPECT_EQ(opsOf(*controller), beforeCode);

    controller->setSelection({0, 3});
    controller->toggleCode();
    controller->textDocument()->setTextWidth(600);
    controller->textDocument()->documentLayout()->documentSize();
    EXPECT_EQ(controller->displayFormatAt(1).property(QTextFormat::FontPixelSize).toReal(), 28);
    EXPECT_EQ(controller->displayFormatAt(1).fontFamilies().toStringList().value(0), monoFontFamily());
    EXPECT_EQ(controller->displayFormatAt(12).property(QTextFormat::FontPixelSize).toReal(), 16);

    controller->setSelection({8, 8});
    controller->toggleList("ordered");
    EXPECT_EQ(controller->listKind(), "ordered");
    controller->setSelection({1, 1});
    controller->setLink("https://example.com");
    EXPECT_EQ(controller->link(), "") << "a collapsed selection links nothing";
}

TEST(NoteEditorController, AToggleWithNothingSelectedFormatsTheTextTypedNext) {
    auto controller = controllerWith({textOp("ab"), textOp("\n")}, {2, 2});
    controller->toggleBold();
    EXPECT_TRUE(controller->isBold()) << "the toolbar shows what typing will take";
    EXPECT_EQ(opsOf(*controller), jsonOf({textOp("ab\n")})) << "nothing changes until text is typed";
    controller->toggleItalic();
    controller->typeText("cd");
    controller->typeText("e"); // typing on continues the format before the caret
    EXPECT_EQ(opsOf(*controller),
              jsonOf({textOp("ab"), textOp("cde", {{"bold", true}, {"italic", true}}), textOp("\n")}));

    // Toggled off inside bold text, the next text is plain; moving the caret forgets the toggle.
    controller->toggleBold();
    EXPECT_FALSE(controller->isBold());
    controller->setSelection({1, 1});
    controller->setSelection({5, 5});
    EXPECT_TRUE(controller->isBold());
    controller->toggleBold();
    controller->typeText("f");
    EXPECT_EQ(opsOf(*controller), jsonOf({textOp("ab"), textOp("cde", {{"bold", true}, {"italic", true}}),
                                          textOp("f", {{"italic", true}}), textOp("\n")}));
}

TEST(NoteEditorController, InlineCodeFollowsTheTheme) {
    auto controller = controllerWith({textOp("x", {{"code", true}}), textOp("\n")});
    controller->textDocument()->documentLayout()->documentSize();
    EXPECT_EQ(controller->displayFormatAt(0).foreground().color(), QColor("#1C4F6B"));
    controller->setDark(true);
    EXPECT_EQ(controller->displayFormatAt(0).foreground().color(), QColor("#6FB1D4"));
    EXPECT_EQ(controller->displayFormatAt(0).background().color(), QColor("#15303D"));
    EXPECT_FALSE(controller->canUndo()) << "a theme change is not an edit";
}

TEST(NoteEditorController, ForeignRichTextPastesAsPlainText) {
    auto controller = controllerWith({textOp("ab\n")}, {1, 1});
    QMimeData html;
    html.setHtml("<span style='color:red;font-family:Comic Sans MS'>red</span><table><tr><td>cell</td></tr>"
                 "</table><img src='http://example.com/x.png'>");
    html.setText("red cell");
    await(controller->insertMimeData(&html));
    EXPECT_EQ(opsOf(*controller), jsonOf({textOp("ared cellb\n")}));
    EXPECT_EQ(controller->selection(), NoteSelection::caret(9));

    QMimeData onlyHtml;
    onlyHtml.setHtml("<b>bold</b><img src='http://example.com/x.png'>");
    await(controller->insertMimeData(&onlyHtml));
    EXPECT_EQ(opsOf(*controller), jsonOf({textOp("ared cellb\n")})) << "HTML without text brings nothing";

    QMimeData lines;
    lines.setText(QStringLiteral("one\r\ntwo\uFFFC"));
    await(controller->insertMimeData(&lines));
    EXPECT_EQ(opsOf(*controller), jsonOf({textOp("ared cellone\ntwob\n")}));
}

TEST(NoteEditorController, AClipboardImageGoesThroughTheHook) {
    struct Case {
        const char* name;
        std::optional<QString> stored;
        bool throws;
        QJsonArray after;
    };
    for (const Case& c : std::vector<Case>{
             {"stored",
              QString("note-images/p.png"),
              false,
              {textOp("a\n"), embedOp("image", "note-images/p.png"), textOp("\n")}},
             {"not stored", std::nullopt, false, {textOp("a\n")}},
             {"failing", std::nullopt, true, {textOp("a\n")}},
         }) {
        SCOPED_TRACE(c.name);
        auto controller = controllerWith({textOp("a\n")}, {1, 1});
        QString extension;
        QByteArray received;
        controller->setImagePasteHook(
            [&](QByteArray bytes, QString ext) -> QCoro::Task<std::optional<QString>> {
                received = bytes;
                extension = ext;
                if (c.throws) throw std::runtime_error("disk full");
                co_return c.stored;
            });
        int failures = 0;
        QObject::connect(controller.get(), &NoteEditorController::imagePasteFailed, [&] { ++failures; });
        QMimeData data;
        data.setImageData(QImage::fromData(pngBytes()));
        await(controller->insertMimeData(&data));
        EXPECT_EQ(extension, ".png");
        EXPECT_TRUE(QImage::fromData(received, "PNG").width() == 4);
        EXPECT_EQ(opsOf(*controller), jsonOf(c.after));
        EXPECT_EQ(failures, c.stored ? 0 : 1);
    }
}

TEST(NoteEditorController, ItsOwnCopyPastesWithFormatsAndEmbeds) {
    const QString table = NoteTable{{{"a", "b"}}}.encode();
    auto source = controllerWith(
        {textOp("say "), textOp("hi", bold), textOp("\n"), embedOp("table", table), textOp("\n")}, {4, 8});
    source->copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied->hasFormat(NoteEditorController::operationsMimeType));
    EXPECT_EQ(copied->text(), "hi\na b");

    auto target = controllerWith({textOp("xy\n")}, {1, 1});
    await(target->insertMimeData(copied));
    EXPECT_EQ(opsOf(*target), jsonOf({textOp("x"), textOp("hi", bold), textOp("\n"), embedOp("table", table),
                                      textOp("y\n")}));

    // Cut takes it out; the embed view's rectangle comes from the layout.
    source->cut();
    EXPECT_EQ(opsOf(*source), jsonOf({textOp("say \n")}));
    target->refreshEmbeds();
    const QModelIndex row = target->embeds()->index(0, 0);
    EXPECT_EQ(target->embeds()->rowCount(), 1);
    EXPECT_EQ(row.data(NoteEmbedListModel::OffsetRole).toInt(), 4);
    EXPECT_GT(row.data(NoteEmbedListModel::RectRole).toRectF().height(), 0);
}

TEST(NoteEditorController, ChecklistBoxesToggleOnATap) {
    auto controller =
        controllerWith({textOp("buy milk"), textOp("\n", {{"list", "unchecked"}}), textOp("plain\n")});
    controller->textDocument()->documentLayout()->documentSize();
    const QRectF caret = controller->caretRectAt(0);
    const QPointF box(caret.left() - 10, caret.center().y());
    EXPECT_FALSE(controller->toggleCheckAt(caret.center() + QPointF(30, 0))) << "a tap on the text";
    ASSERT_TRUE(controller->toggleCheckAt(box));
    EXPECT_EQ(controller->document().lineAttributesAt(0).value("list"), "checked");
    ASSERT_TRUE(controller->toggleCheckAt(box));
    EXPECT_EQ(controller->document().lineAttributesAt(0).value("list"), "unchecked");
    const QRectF plain = controller->caretRectAt(9);
    EXPECT_FALSE(controller->toggleCheckAt({plain.left() - 10, plain.center().y()}));
}

TEST(NoteEditorController, ListRunsNumberFromOne) {
    const QJsonObject ordered{{"list", "ordered"}}, bullet{{"list", "bullet"}};
    auto controller = controllerWith({textOp("a"), textOp("\n", ordered), textOp("b"), textOp("\n", ordered),
                                      textOp("break\n"), textOp("c"), textOp("\n", ordered), textOp("d"),
                                      textOp("\n", bullet), textOp("e"), textOp("\n", ordered)});
    auto listOf = [&](int block) { return controller->textDocument()->findBlockByNumber(block).textList(); };
    auto numberOf = [&](int block) {
        const QTextBlock b = controller->textDocument()->findBlockByNumber(block);
        return b.textList() ? b.textList()->itemNumber(b) + 1 : 0;
    };
    EXPECT_EQ(listOf(0), listOf(1));
    EXPECT_EQ(numberOf(1), 2);
    EXPECT_EQ(numberOf(3), 1) << "after a plain line";
    EXPECT_EQ(numberOf(5), 1) << "after a bullet";

    // Turning the plain line into an ordered one joins the runs around it; back, it splits them again.
    controller->setSelection({4, 4});
    controller->toggleList("ordered");
    EXPECT_EQ(numberOf(3), 4);
    controller->toggleList("ordered");
    EXPECT_EQ(numberOf(3), 1);
    EXPECT_NE(listOf(1), listOf(3));
}

TEST(NoteEditorController, LineBreaksFollowTheEditorsRules) {
    struct Case {
        const char* name;
        QJsonArray before;
        int caret;
        QJsonArray after;
    };
    const QJsonObject unchecked{{"list", "unchecked"}}, checked{{"list", "checked"}};
    for (const Case& c : std::vector<Case>{
             {"the end of a heading starts a plain line",
              {textOp("Plan"), textOp("\n", h1)},
              4,
              {textOp("Plan"), textOp("\n", h1), textOp("\n")}},
             {"inside a heading both halves stay headings",
              {textOp("Plan"), textOp("\n", h1)},
              2,
              {textOp("Pl"), textOp("\n", h1), textOp("an"), textOp("\n", h1)}},
             {"a checked line starts an unchecked one",
              {textOp("done"), textOp("\n", checked)},
              4,
              {textOp("done"), textOp("\n", checked), textOp("\n", unchecked)}},
             {"an empty list line leaves the list",
              {textOp("a"), textOp("\n", unchecked), textOp("\n", unchecked)},
              2,
              {textOp("a"), textOp("\n", unchecked), textOp("\n")}},
         }) {
        SCOPED_TRACE(c.name);
        auto controller = controllerWith(c.before, NoteSelection::caret(c.caret));
        controller->newLine();
        EXPECT_EQ(opsOf(*controller), jsonOf(c.after));
    }
}

TEST(NoteEditorController, TypingNextToAnEmbedStartsALineOfItsOwn) {
    auto controller = controllerWith({embedOp("image", "p.png"), textOp("\n")}, NoteSelection::caret(1));
    controller->typeText("hi");
    EXPECT_EQ(opsOf(*controller), jsonOf({embedOp("image", "p.png"), textOp("\nhi\n")}));
    EXPECT_EQ(controller->selection(), NoteSelection::caret(4));
    controller->setCaret(0);
    controller->typeText("x");
    EXPECT_EQ(opsOf(*controller), jsonOf({textOp("x\n"), embedOp("image", "p.png"), textOp("\nhi\n")}));
}

TEST(NoteEditorController, ReplacingAnEmbedKeepsTheSelection) {
    auto controller = controllerWith(exampleBody(), NoteSelection::caret(3));
    const NoteCodeBlock edited{"rust", "fn main() {}", false};
    controller->replaceEmbedAt(16, NoteEmbed{"code", edited.encode()});
    EXPECT_EQ(NoteCodeBlock::decode(controller->embedAt(16)->data), edited);
    EXPECT_EQ(controller->selection(), NoteSelection::caret(3));
    controller->removeEmbedAt(16);
    EXPECT_FALSE(controller->embedAt(16));
    EXPECT_EQ(controller->selection(), NoteSelection::caret(16));
}
