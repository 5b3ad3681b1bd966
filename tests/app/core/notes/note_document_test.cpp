#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_document.h"
#include "app/core/notes/note_editing.h"
#include "app/core/notes/note_table.h"
#include "tests/app/core/notes/note_ops.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace orvel;
using test::embedOp;
using test::jsonOf;
using test::textOp;

namespace {
QJsonArray parse(const char* json) {
    return QJsonDocument::fromJson(json).array();
}

Note noteWith(const QString& content, const QString& plain = {}) {
    Note note;
    note.id = QStringLiteral("n1");
    note.content = content;
    note.contentPlain = plain;
    return note;
}

// The document's lines with their line attributes, for readable expectations.
QStringList linesOf(const NoteDocument& document) {
    QStringList lines;
    QString line;
    for (const auto& op : document.operations()) {
        if (op.embed) {
            line += u'[' + op.embed->type + u']';
            continue;
        }
        for (QChar c : op.text) {
            if (c != u'\n') {
                line += c;
                continue;
            }
            if (!op.attributes.isEmpty())
                line += u' ' + QString::fromUtf8(QJsonDocument(op.attributes).toJson(QJsonDocument::Compact));
            lines << line;
            line.clear();
        }
    }
    return lines;
}
} // namespace

TEST(NoteDocument, ContentThatIsNotADocumentOpensEmpty) {
    const char* cases[] = {"",
                           "   \n ",
                           "see you",
                           "{}",
                           "42",
                           "[1, 2]",
                           R"([{"retain": 3}])",
                           R"([{"insert": 5}])",
                           R"([{"insert": {"a": 1, "b": 2}}])",
                           R"([{"insert": "x\n", "attributes": "bold"}])"};
    for (const char* content : cases)
        EXPECT_TRUE(noteDocumentFromContent(QString::fromUtf8(content)).isEmpty()) << content;
    EXPECT_EQ(NoteDocument().toJson(), QStringLiteral(R"([{"insert":"\n"}])"));
}

TEST(NoteDocument, TheStoredExampleRoundTripsAsItsSevenOperations) {
    const QString code = NoteCodeBlock{QStringLiteral("bash"), QStringLiteral("ls"), false}.encode();
    const QJsonArray stored{
        textOp("Plan"), textOp("\n", {{"header", 1}}), textOp("Ship "), textOp("today", {{"bold", true}}),
        textOp("\n"),   embedOp("code", code),         textOp("\n")};
    const NoteDocument document = noteDocumentFromContent(QJsonDocument(stored).toJson());
    EXPECT_EQ(document.operations().size(), 7u);
    EXPECT_EQ(jsonOf(document.toOperations()), jsonOf(stored));
    EXPECT_EQ(noteDocumentFromContent(document.toJson()), document);
}

TEST(NoteDocument, KeepsWhatItDoesNotKnowAndWritesCanonically) {
    // Unknown inline and line attributes and an unknown embed type survive a round trip.
    const QJsonArray unknown = parse(R"([{"insert":"u","attributes":{"underline":true}},)"
                                     R"({"insert":"\n","attributes":{"align":"center"}},)"
                                     R"({"insert":{"video":"x"}},{"insert":"\n"}])");
    EXPECT_EQ(jsonOf(noteDocumentFromContent(QJsonDocument(unknown).toJson()).toOperations()),
              jsonOf(unknown));

    // Equal neighbours merge, line ends included; embeds never merge; empty attributes are no attributes;
    // a list without a final line end gets one.
    const auto document = NoteDocument::fromOperations(
        parse(R"([{"insert":"a"},{"insert":"b","attributes":{}},{"insert":"\n"},{"insert":""},)"
              R"({"insert":{"image":"p"}},{"insert":{"image":"p"}}])"));
    ASSERT_TRUE(document);
    EXPECT_EQ(jsonOf(document->toOperations()),
              jsonOf(parse(R"([{"insert":"ab\n"},{"insert":{"image":"p"}},{"insert":{"image":"p"}},)"
                           R"({"insert":"\n"}])")));
    EXPECT_EQ(document->length(), 6);
    EXPECT_EQ(document->textIn(1, 4), QStringLiteral("b\n") + QChar(0xFFFC) + QChar(0xFFFC));
}

TEST(NoteDocument, PlainTextTakesTextsAndEmbedTextsTrimmed) {
    const QString table = NoteTable{{{"a", " "}, {"", ""}}}.encode();
    const QString code = NoteCodeBlock{QStringLiteral("bash"), QStringLiteral("ls -la"), false}.encode();
    const struct {
        const char* name;
        QJsonArray operations;
        QString plain;
    } cases[] = {
        {"image only", {embedOp("image", "note-images/a.png"), textOp("\n")}, ""},
        {"text then code", {textOp("Intro\n"), embedOp("code", code), textOp("\n")}, "Intro\nls -la"},
        {"a table's blank row left out", {embedOp("table", table), textOp("\n")}, "a"},
        {"unknown embed and undecodable data give nothing",
         {textOp(" x "), embedOp("video", "v"), embedOp("code", 42), embedOp("table", "not json"),
          textOp("\n")},
         "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notePlainText(test::documentOf(c.operations)), c.plain) << c.name;
}

TEST(NoteDocument, ReadingANoteFallsBackToItsTextButNeverOpensItEmpty) {
    const QString stored = QStringLiteral(R"([{"insert":"Kept\n"}])");
    const struct {
        const char* name;
        Note note;
        QStringList lines;
        QJsonArray delta;
    } cases[] = {
        {"a document", noteWith(stored, "ignored"), {"Kept"}, parse(R"([{"insert":"Kept\n"}])")},
        {"plain content", noteWith("Call Ana"), {"Call Ana"}, parse(R"([{"insert":"Call Ana\n"}])")},
        {"plain column first",
         noteWith("{}", " one\ntwo "),
         {"one", "two"},
         parse(R"([{"insert":"one\ntwo\n"}])")},
        {"blank", noteWith(" ", " "), {""}, {}},
        // The exporters' raw list: any array, unchecked.
        {"an array that is no document", noteWith("[1]", "p"), {"p"}, parse("[1]")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linesOf(readNoteDocument(c.note)), c.lines) << c.name;
        EXPECT_EQ(jsonOf(decodeNoteDelta(c.note)), jsonOf(c.delta)) << c.name;
    }
    // The Part's own reader of content stays strict.
    EXPECT_TRUE(noteDocumentFromContent(QStringLiteral("Call Ana")).isEmpty());
}

TEST(NoteDocument, EditsKeepLinesAndTheFinalLineEnd) {
    NoteDocument document =
        test::documentOf({textOp("Title"), textOp("\n", {{"header", 2}}), textOp("body\n")});
    // A line break splits a heading into two headings; inline attributes stay off line ends.
    document.insertText(2, QStringLiteral("x\ny"), {{"bold", true}});
    EXPECT_EQ(linesOf(document), (QStringList{R"(Tix {"header":2})", R"(ytle {"header":2})", "body"}));
    document.formatText(0, 20, QStringLiteral("italic"), true);
    for (const auto& op : document.operations())
        EXPECT_EQ(op.text.contains(u'\n'), !op.attributes.contains(QStringLiteral("italic")))
            << op.text.toStdString();
    document.formatText(0, 20, QStringLiteral("italic"), QJsonValue::Null);
    document.setLineAttributes(3, 3, {{"list", "bullet"}}); // touches the first two lines
    EXPECT_EQ(linesOf(document),
              (QStringList{R"(Tix {"list":"bullet"})", R"(ytle {"list":"bullet"})", "body"}));
    document.remove(0, 1000);
    EXPECT_EQ(document.toJson(), QStringLiteral(R"([{"insert":"\n"}])")) << "the last line end stays";
}
