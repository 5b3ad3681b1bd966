#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"
#include "tests/support/database_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace orvel;

TEST(NoteCodeBlock, EncodesInItsKeyOrderWithLineNumbersOnlyWhenOn) {
    EXPECT_EQ(NoteCodeBlock().encode(), QStringLiteral(R"({"version":1,"language":"plaintext","code":""})"));
    EXPECT_EQ((NoteCodeBlock{QStringLiteral("cpp"), QStringLiteral("a \"b\"\n\tc"), true}.encode()),
              QStringLiteral(R"({"version":1,"language":"cpp","code":"a \"b\"\n\tc","lineNumbers":true})"));
}

TEST(NoteCodeBlock, DecodesWhatItCanAndFallsBackToThePlainTextBlock) {
    const NoteCodeBlock plain;
    const struct {
        const char* name;
        QJsonValue raw;
        NoteCodeBlock expected;
    } cases[] = {
        {"a number", 42, plain},
        {"the text of a number", "42", plain},
        {"an array", "[1]", plain},
        {"invalid JSON", "{\"language\":", plain},
        {"an empty language", R"({"language":"","code":"x"})", {"plaintext", "x", false}},
        {"lineNumbers as text", R"({"language":"go","lineNumbers":"yes"})", {"go", "", false}},
        {"code not text", R"({"code":7,"lineNumbers":true})", {"plaintext", "", true}},
        {"an id off the list stays",
         R"({"version":9,"language":"haskell","code":"main"})",
         {"haskell", "main", false}},
        {"round trip",
         NoteCodeBlock{"rust", "fn main() {}\n", true}.encode(),
         {"rust", "fn main() {}\n", true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteCodeBlock::decode(c.raw), c.expected) << c.name;
}

TEST(NoteCodeBlock, LanguageListAndLabels) {
    ASSERT_EQ(noteCodeLanguages().size(), 22);
    EXPECT_EQ(noteCodeLanguages().first(), (NoteCodeLanguage{"plaintext", "Plain text"}));
    EXPECT_EQ(noteCodeLanguages().last(), (NoteCodeLanguage{"yaml", "YAML"}));
    EXPECT_EQ(noteCodeLanguageLabel(QStringLiteral("xml")), QStringLiteral("HTML / XML"));
    EXPECT_EQ(noteCodeLanguageLabel(QStringLiteral("csharp")), QStringLiteral("C#"));
    EXPECT_EQ(noteCodeLanguageLabel(QStringLiteral("haskell")), QStringLiteral("haskell"));
    EXPECT_EQ(noteCodeLanguageLabel(QString()), QStringLiteral("Plain text"));
}

TEST(NoteTable, DecodesTolerantly) {
    const NoteTable initial = NoteTable::initial();
    const struct {
        const char* name;
        QJsonValue raw;
        QList<QStringList> rows;
    } cases[] = {
        {"not json", "not json", initial.rows},
        {"a number", 3, initial.rows},
        {"an array", "[[\"a\"]]", initial.rows},
        {"no rows", R"({"version":1})", initial.rows},
        {"empty rows", R"({"rows":[]})", initial.rows},
        {"no row is an array", R"({"rows":["x"]})", initial.rows},
        {"one empty row", R"({"rows":[[]]})", {{""}}},
        {"short rows padded, a bare string skipped",
         R"({"rows":[["a"],["b","c","d"],"x"]})",
         {{"a", "", ""}, {"b", "c", "d"}}},
        {"cells of other kinds", R"({"rows":[[null,42,true,1.5]]})", {{"", "42", "true", "1.5"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteTable::decode(c.raw).rows, c.rows) << c.name;
}

TEST(NoteTable, EncodesAndGivesItsPlainText) {
    EXPECT_EQ(NoteTable::initial().encode(), QStringLiteral(R"({"version":1,"rows":[["",""],["",""]]})"));
    const NoteTable table{{{"Name", "Qty"}, {"Pen", " "}, {" ", ""}}};
    EXPECT_EQ(NoteTable::decode(table.encode()), table);
    EXPECT_EQ(table.plainText(), QStringLiteral("Name Qty\nPen"));
    EXPECT_EQ((NoteTable{{{" a ", "b"}}}.plainText()), QStringLiteral(" a  b"))
        << "kept cells are not trimmed";
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.columnCount(), 2);
}
