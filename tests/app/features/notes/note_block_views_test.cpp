// The rules of the code, table and image views in the body and of the code and table editors, without
// QML: what they show, what they write back into the body, the delete control's confirmation, the grid's
// edits and the code field's delayed highlighting.
#include "app/features/notes/note_block_editors.h"
#include "app/features/notes/note_block_views.h"
#include "app/features/notes/note_code_highlight.h"
#include "tests/app/features/notes/note_editor_fixture.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QTextBlock>
#include <QTextLayout>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

class NoteBlockViews : public NoteEditorFixture {
protected:
    NoteEditorController body;

    // A body of an intro line and the embed, the caret in the intro: the embed sits at offset 6.
    void loadWith(const QString& type, const QJsonValue& data) {
        body.load(documentOf({textOp("Intro\n"), embedOp(type, data), textOp("\nafter\n")}));
        body.setSelection({1, 3});
    }
    template <typename Model> std::unique_ptr<Model> viewOf(const QJsonValue& data, int offset = 6) {
        auto model = std::make_unique<Model>();
        model->attach(container);
        model->setController(&body);
        model->setOffset(offset);
        model->setEmbedData(data.toVariant());
        return model;
    }
    QJsonValue embedDataAt(int offset) const {
        const auto embed = body.embedAt(offset);
        return embed ? embed->data : QJsonValue();
    }
};

QString colourAt(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (position - block.position() >= range.start &&
            position - block.position() < range.start + range.length)
            return range.format.foreground().color().name().toUpper();
    return {};
}

} // namespace

TEST_F(NoteBlockViews, TheCodeViewShowsItsBlockAndGutter) {
    struct Case {
        const char* code;
        const char* gutter;
    };
    for (const Case& c : {Case{"", "1"}, Case{"one", "1"}, Case{"a\nb", "1\n2"}, Case{"a\nb\n", "1\n2\n3"}}) {
        auto view = viewOf<NoteCodeBlockModel>(NoteCodeBlock{"cpp", c.code, true}.encode());
        EXPECT_EQ(view->gutter(), c.gutter) << c.code;
        EXPECT_EQ(view->isEmpty(), QString(c.code).isEmpty()) << c.code;
    }
    auto cpp = viewOf<NoteCodeBlockModel>(NoteCodeBlock{"cpp", "x", false}.encode());
    EXPECT_EQ(cpp->languageLabel(), "C++");
    EXPECT_EQ(cpp->lineNumbersTip(), "Show line numbers");
    EXPECT_EQ(viewOf<NoteCodeBlockModel>(NoteCodeBlock{"cpp", "x", true}.encode())->lineNumbersTip(),
              "Hide line numbers");
    EXPECT_EQ(viewOf<NoteCodeBlockModel>(NoteCodeBlock{"haskell", "x", false}.encode())->languageLabel(),
              "haskell");
    // Data that is not a block shows the empty plain-text block.
    auto broken = viewOf<NoteCodeBlockModel>(QJsonValue(42));
    EXPECT_EQ(broken->languageLabel(), "Plain text");
    EXPECT_TRUE(broken->isEmpty());

    cpp->copyCode();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x");
}

TEST_F(NoteBlockViews, TheLineNumberSwitchWritesTheBlockBackAndKeepsTheSelection) {
    const NoteCodeBlock block{"python", "print(1)", false};
    loadWith("code", block.encode());
    auto view = viewOf<NoteCodeBlockModel>(block.encode());
    view->toggleLineNumbers();
    EXPECT_EQ(NoteCodeBlock::decode(embedDataAt(6)), (NoteCodeBlock{"python", "print(1)", true}));
    EXPECT_EQ(body.selection(), (NoteSelection{1, 3}));
    EXPECT_TRUE(body.canUndo());
}

TEST_F(NoteBlockViews, EditingWritesBackOnlyWhatTheDialogReturns) {
    const NoteCodeBlock block{"plaintext", "a", true};
    loadWith("code", block.encode());
    auto view = viewOf<NoteCodeBlockModel>(block.encode());

    std::optional<NoteCodeBlock> asked;
    hooks->editCode = [&](NoteCodeBlock shown) {
        asked = shown;
        return std::nullopt;
    };
    await(view->editBlock());
    EXPECT_EQ(asked, block);
    EXPECT_EQ(embedDataAt(6), QJsonValue(block.encode())) << "a cancelled dialog writes nothing";
    EXPECT_FALSE(body.canUndo());

    hooks->editCode = [](NoteCodeBlock shown) {
        shown.language = "go";
        shown.code = "func main() {}";
        return std::optional(shown);
    };
    await(view->editBlock());
    EXPECT_EQ(NoteCodeBlock::decode(embedDataAt(6)), (NoteCodeBlock{"go", "func main() {}", true}));
    EXPECT_EQ(body.selection(), (NoteSelection{1, 3}));

    // A table returned from its editor replaces the table the same way.
    loadWith("table", NoteTable::initial().encode());
    auto table = viewOf<NoteTableBlockModel>(NoteTable::initial().encode());
    hooks->editTable = [](NoteTable) { return std::optional(NoteTable{{{"Name", "Qty"}, {"Pen", "2"}}}); };
    await(table->editTable());
    EXPECT_EQ(NoteTable::decode(embedDataAt(6)), (NoteTable{{{"Name", "Qty"}, {"Pen", "2"}}}));
    EXPECT_EQ(body.selection(), (NoteSelection{1, 3}));
}

TEST_F(NoteBlockViews, TableRowsAreShadedFromThePaperElseTheSurface) {
    auto view = viewOf<NoteTableBlockModel>(NoteTable{{{"Name", ""}, {"", "2"}}}.encode());
    EXPECT_EQ(view->rows(), (QVariantList{QStringList{"Name", " "}, QStringList{" ", "2"}}));
    EXPECT_EQ(view->cells(), (QStringList{"Name", " ", " ", "2"}));

    const QColor paper("#FBF5EA");
    const QColor surface("#FFFFFF");
    view->setSurface(surface);
    view->setPaper(paper);
    EXPECT_EQ(view->headerColor(), shiftedLightness(surface, -0.045)) << "no paper: the surface";
    EXPECT_EQ(view->rowColor(), surface) << "white can grow no lighter";
    view->setHasPaper(true);
    EXPECT_NEAR(view->headerColor().toHsl().lightnessF(), paper.toHsl().lightnessF() - 0.045, 0.005);
    EXPECT_NEAR(view->rowColor().toHsl().lightnessF(), paper.toHsl().lightnessF() + 0.03, 0.005);
    EXPECT_NEAR(view->headerColor().toHsl().hslHueF(), paper.toHsl().hslHueF(), 0.01);

    EXPECT_EQ(shiftedLightness(QColor("#000000"), -0.045), QColor("#000000"));
    EXPECT_EQ(shiftedLightness(QColor("#FF000080"), 0).alpha(), QColor("#FF000080").alpha());
}

TEST_F(NoteBlockViews, AnImageShowsOnlyAFileThatDecodes) {
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QDir(dir.path()).mkpath("note-images");
    ASSERT_TRUE(picture.save(dir.filePath("note-images/photo.png")));
    QFile junk(dir.filePath("note-images/junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image at all");
    junk.close();

    struct Case {
        const char* name;
        QJsonValue data;
        bool available;
    };
    for (const Case& c :
         {Case{"stored", "note-images/photo.png", true},
          Case{"absolute", dir.filePath("note-images/photo.png"), true},
          Case{"missing", "note-images/gone.png", false}, Case{"undecodable", "note-images/junk.png", false},
          Case{"not a string", QJsonValue(7), false}, Case{"empty", "", false}}) {
        auto view = viewOf<NoteImageBlockModel>(c.data);
        EXPECT_EQ(view->isAvailable(), c.available) << c.name;
        EXPECT_EQ(view->source().isEmpty(), !c.data.isString() || c.data.toString().isEmpty()) << c.name;
    }
    auto view = viewOf<NoteImageBlockModel>("note-images/photo.png");
    EXPECT_EQ(view->source(), QUrl::fromLocalFile(dir.filePath("note-images/photo.png")));
    EXPECT_EQ(view->displaySize(400), QSizeF(400, 300));
    EXPECT_EQ(view->displaySize(700), QSizeF(480, 360)) << "at most 360 high";
    EXPECT_EQ(view->displaySize(2000), QSizeF(480, 360));
    picture = picture.scaled(200, 100);
    ASSERT_TRUE(picture.save(dir.filePath("note-images/small.png")));
    EXPECT_EQ(viewOf<NoteImageBlockModel>("note-images/small.png")->displaySize(700), QSizeF(200, 100))
        << "never enlarged";
}

TEST_F(NoteBlockViews, TheDeleteControlAsksBeforeItRemovesTheImage) {
    loadWith("image", "note-images/photo.png");
    auto view = viewOf<NoteImageBlockModel>("note-images/photo.png");
    EXPECT_FALSE(view->isControlShown());
    view->setHovered(true);
    EXPECT_TRUE(view->isControlShown());
    EXPECT_EQ(view->controlLabel(), "Remove image");

    // Each way out of a pending confirmation cancels it and removes nothing.
    const std::vector<std::pair<const char*, std::function<void()>>> cancels{
        {"pointer leaves", [&] { view->setHovered(false); }},
        {"focus leaves", [&] { view->setControlFocused(false); }},
        {"escape", [&] { view->cancelDelete(); }},
    };
    for (const auto& [name, cancel] : cancels) {
        view->setHovered(true);
        int focusAsked = 0;
        auto asked =
            QObject::connect(view.get(), &NoteImageBlockModel::focusControlRequested, [&] { ++focusAsked; });
        view->pressDelete();
        QObject::disconnect(asked);
        EXPECT_TRUE(view->isConfirming()) << name;
        EXPECT_EQ(view->controlLabel(), "Confirm removing image") << name;
        EXPECT_EQ(focusAsked, 1) << name;
        view->setControlFocused(true);
        cancel();
        EXPECT_FALSE(view->isConfirming()) << name;
        EXPECT_TRUE(body.embedAt(6)) << name;
    }

    view->setHovered(true);
    view->pressDelete();
    EXPECT_TRUE(view->isControlShown()) << "shown while confirming, hovered or not";
    view->pressDelete();
    EXPECT_FALSE(body.embedAt(6));
    EXPECT_EQ(body.selection(), NoteSelection::caret(6));
    EXPECT_EQ(body.plainText(), "Intro\n\nafter");
}

TEST_F(NoteBlockViews, TheCodeEditorClosesWithTheChosenLanguageAndTheFieldsText) {
    NoteCodeEditorModel editor;
    EXPECT_EQ(
        editor.languageLabels(),
        (QStringList{"Plain text", "Bash", "C",          "C++",   "C#",         "CSS",      "Dart", "Go",
                     "HTML / XML", "Java", "JavaScript", "JSON",  "Kotlin",     "Markdown", "PHP",  "Python",
                     "Ruby",       "Rust", "SQL",        "Swift", "TypeScript", "YAML"}));
    EXPECT_EQ(editor.languageIds().size(), 22);
    editor.setBlockData(NoteCodeBlock{"rust", "fn a() {}", true}.encode());
    EXPECT_EQ(editor.initialCode(), "fn a() {}");
    EXPECT_EQ(editor.languageLabel(), "Rust");
    editor.setLanguage("ruby");
    EXPECT_EQ(NoteCodeBlock::decode(editor.result("puts 1")), (NoteCodeBlock{"ruby", "puts 1", true}));
    editor.setBlockData(QString("not json"));
    EXPECT_EQ(editor.language(), "plaintext");
    EXPECT_EQ(NoteCodeBlock::decode(editor.result("")), NoteCodeBlock{});
}

TEST_F(NoteBlockViews, TheGridGrowsShrinksToOneByOneAndReturnsWhatIsOnScreen) {
    NoteTableGridModel grid;
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setTableData(NoteTable{{{"Name", "Qty"}, {"Pen", "2"}}}.encode());
    EXPECT_EQ(grid.rowCount(), 6) << "two rows of two cells and a row end each";
    EXPECT_EQ(grid.index(2).data(NoteTableGridModel::RowEndRole), true);
    EXPECT_EQ(grid.index(3).data(NoteTableGridModel::TextRole), "Pen");
    EXPECT_EQ(grid.index(1).data(NoteTableGridModel::HeaderRole), true);

    grid.setCell(1, 0, "Pencil");
    grid.addRow();
    grid.addColumn();
    grid.setCell(2, 2, "new");
    EXPECT_EQ(NoteTable::decode(grid.result()),
              (NoteTable{{{"Name", "Qty", ""}, {"Pencil", "2", ""}, {"", "", "new"}}}));

    grid.deleteRow(0);
    EXPECT_EQ(grid.tableRowCount(), 3) << "the header row stays";
    grid.deleteRow(1);
    grid.deleteColumn(0);
    EXPECT_EQ(NoteTable::decode(grid.result()), (NoteTable{{{"Qty", ""}, {"", "new"}}}));
    grid.deleteRow(1);
    grid.deleteColumn(1);
    EXPECT_FALSE(grid.canRemoveRow());
    EXPECT_FALSE(grid.canRemoveColumn());
    grid.deleteRow(0);
    grid.deleteColumn(0);
    EXPECT_EQ(NoteTable::decode(grid.result()), (NoteTable{{{"Qty"}}}));

    grid.setTableData(QString("not json"));
    EXPECT_EQ(NoteTable::decode(grid.result()), NoteTable::initial());
    EXPECT_EQ(grid.paper(), QColor("#FBF5EA"));
}

TEST_F(NoteBlockViews, TheCodeFieldIsHighlightedAgainOnlyAfterTypingPauses) {
    QTextDocument document;
    document.documentLayout(); // as a text item's: a document reports its changes once it is laid out
    NoteCodeSyntaxHighlighter highlighter(&document);
    highlighter.setDelay(150ms);
    highlighter.setLanguage("cpp");
    document.setPlainText("x;");
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("\nint y;");
    EXPECT_TRUE(highlighter.isPending());
    EXPECT_NE(colourAt(document, 3), "#D73A49") << "not yet highlighted as a keyword";
    clock_.advance(149ms);
    EXPECT_TRUE(highlighter.isPending());
    cursor.insertText(" int z;");
    clock_.advance(149ms);
    EXPECT_NE(colourAt(document, 3), "#D73A49") << "each key starts the wait again";
    clock_.advance(1ms);
    EXPECT_FALSE(highlighter.isPending());
    EXPECT_EQ(colourAt(document, 3), "#D73A49");

    // A language change applies at once.
    cursor.insertText("\nfn");
    highlighter.setLanguage("rust");
    EXPECT_FALSE(highlighter.isPending());
    EXPECT_NE(colourAt(document, 3), "#D73A49");
}
