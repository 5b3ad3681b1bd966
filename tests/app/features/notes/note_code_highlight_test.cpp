// Code highlighting: highlight.js markup into runs, the themes, the fallbacks to plain text and the
// document highlighter of the code view and dialog.
#include "app/core/notes/note_code_block.h"
#include "app/features/notes/note_code_highlight.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

QString noteCodeHighlightColourAt(const QList<NoteCodeSpan>& spans, qsizetype offset) {
    for (const NoteCodeSpan& span : spans)
        if (offset >= span.offset && offset < span.offset + span.length)
            return span.format.foreground().color().name(QColor::HexRgb).toUpper();
    return {};
}

} // namespace

TEST(NoteCodeHighlight, MarkupBecomesRunsOverTheUnescapedText) {
    const auto markup = parseHighlightedCode(
        "<span class=\"hljs-meta\">#<span class=\"hljs-meta-keyword\">include</span> "
        "<span class=\"hljs-meta-string\">&lt;a&gt;</span></span>\nx &amp;&amp; y &quot;&#x27;");
    ASSERT_TRUE(markup.has_value());
    EXPECT_EQ(markup->text, "#include <a>\nx && y \"'");
    EXPECT_EQ(markup->runs, (QList<NoteCodeRun>{{0, 1, {"meta"}},
                                                {1, 7, {"meta-keyword", "meta"}},
                                                {8, 1, {"meta"}},
                                                {9, 3, {"meta-string", "meta"}},
                                                {12, 10, {}}}));
    for (const char* broken : {"<span class=\"hljs-x\">open", "</span>", "<b>x</b>", "a &nbsp; b", "a & b"})
        EXPECT_FALSE(parseHighlightedCode(broken).has_value()) << broken;
}

TEST(NoteCodeHighlight, KeywordsTakeTheThemeColourOfThePalette) {
    NoteCodeHighlighter highlighter;
    EXPECT_FALSE(highlighter.hasEngine());
    const QString code = "int main() { return 0; }";
    EXPECT_EQ(noteCodeHighlightColourAt(highlightedCodeSpans(code, "cpp", false, highlighter), 0), "#D73A49");
    EXPECT_EQ(noteCodeHighlightColourAt(highlightedCodeSpans(code, "cpp", true, highlighter), 0), "#FF7B72");
    EXPECT_TRUE(highlighter.hasEngine());
    // Text outside tokens takes the base colour; a section is bold as well.
    EXPECT_EQ(noteCodeHighlightColourAt(highlightedCodeSpans(code, "cpp", true, highlighter), 3), "#C9D1D9");
    EXPECT_TRUE(NoteCodeTheme::of(false).format({"section"}).font().bold());
    EXPECT_EQ(NoteCodeTheme::of(true).format({"deletion"}).background().color(), QColor("#67060C"));
}

TEST(NoteCodeHighlight, EveryMenuLanguageClassifiesATokenOfASample) {
    const QHash<QString, QString> samples{
        {"bash", "echo $HOME # home"},
        {"c", "int x = 1;"},
        {"cpp", "int x = 1;"},
        {"csharp", "public class A { int x = 1; }"},
        {"css", "a { color: red; }"},
        {"dart", "void main() { var x = 1; }"},
        {"go", "func main() { x := 1 }"},
        {"xml", "<a href=\"x\">t</a>"},
        {"java", "public class A { int x; }"},
        {"javascript", "const x = 1;"},
        {"json", "{\"a\": 1}"},
        {"kotlin", "fun main() { val x = 1 }"},
        {"markdown", "# Title"},
        {"php", "<?php echo 1; ?>"},
        {"python", "def f(): return 1"},
        {"ruby", "def f; end"},
        {"rust", "fn main() { let x = 1; }"},
        {"sql", "SELECT * FROM t;"},
        {"swift", "func f() { let x = 1 }"},
        {"typescript", "const x: number = 1;"},
        {"yaml", "a: 1"},
    };
    NoteCodeHighlighter highlighter;
    for (const NoteCodeLanguage& language : noteCodeLanguages()) {
        if (language.id == u"plaintext") continue;
        ASSERT_TRUE(samples.contains(language.id)) << language.id.toStdString();
        const QList<NoteCodeRun> runs = highlighter.highlight(samples[language.id], language.id);
        EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [](const NoteCodeRun& run) {
            return !run.classes.isEmpty();
        })) << language.id.toStdString();
    }
}

TEST(NoteCodeHighlight, UnhighlightedCodeIsOnePlainSpanInTheBaseColour) {
    QTemporaryDir folder;
    const QString throwing = folder.filePath("throwing.js");
    QFile script(throwing);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("var hljs = { highlight: function () { throw new Error('broken'); } };");
    script.close();
    NoteCodeHighlighter failing(throwing);
    NoteCodeHighlighter highlighter;

    struct Case {
        const char* name;
        QString code;
        QString language;
        NoteCodeHighlighter* engine;
    };
    const QString tooManyLines = QString("int x;\n").repeated(int(maxHighlightedCodeLines));
    const QString tooLong = QString(int(maxHighlightedCodeCharacters) + 1, u'x');
    const std::vector<Case> cases{
        {"plain text", "int x;", "plaintext", &highlighter},
        {"a language off the menu", "main = print 1", "haskell", &highlighter},
        {"empty code", "", "cpp", &highlighter},
        {"a script that throws", "int x;", "cpp", &failing},
        {"a missing script", "int x;", "cpp", nullptr},
        {"more lines than shown highlighted", tooManyLines + "int x;", "cpp", &highlighter},
        {"more characters than shown highlighted", tooLong, "cpp", &highlighter},
    };
    NoteCodeHighlighter missing(folder.filePath("none.js"));
    for (const Case& c : cases) {
        const QList<NoteCodeSpan> spans =
            highlightedCodeSpans(c.code, c.language, false, c.engine ? *c.engine : missing);
        ASSERT_EQ(spans.size(), 1) << c.name;
        EXPECT_EQ(spans[0].offset, 0) << c.name;
        EXPECT_EQ(spans[0].length, c.code.size()) << c.name;
        EXPECT_EQ(spans[0].format.foreground().color(), QColor("#24292E")) << c.name;
    }
    // Just under the limits is still highlighted.
    EXPECT_GT(highlightedCodeSpans(tooManyLines.chopped(1), "cpp", false, highlighter).size(), 1);
}

TEST(NoteCodeHighlight, TheDocumentHighlighterColoursTokensAcrossLinesAndFollowsEdits) {
    NoteCodeHighlighter engine;
    QTextDocument document("int a;\nint b;");
    document.documentLayout(); // a document reports changes once it is laid out, as every view's is
    NoteCodeSyntaxHighlighter highlighter(&document, engine);
    auto colourOf = [&document](int block, int position) {
        for (const QTextLayout::FormatRange& range : document.findBlockByNumber(block).layout()->formats())
            if (position >= range.start && position < range.start + range.length)
                return range.format.foreground().color().name().toUpper();
        return QString();
    };
    QCoreApplication::processEvents();    // the first pass runs from the event loop
    EXPECT_EQ(colourOf(1, 0), "#24292E"); // plain until a language is set
    highlighter.setLanguage("cpp");
    EXPECT_EQ(colourOf(1, 0), "#D73A49");
    // Opening a comment on the first line recolours the second.
    QTextCursor cursor(&document);
    cursor.insertText("/* ");
    EXPECT_EQ(colourOf(1, 0), "#6A737D");
    highlighter.setDark(true);
    EXPECT_EQ(colourOf(1, 0), "#8B949E");
}
