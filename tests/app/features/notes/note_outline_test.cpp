#include "app/features/notes/note_outline.h"
#include "tests/app/core/notes/note_ops.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::documentOf;
using test::embedOp;
using test::textOp;

namespace {
QJsonObject header(const QJsonValue& level) {
    return {{"header", level}};
}
} // namespace

TEST(NoteOutline, ListsHeadingsOneToFourWithTheirLineOffsets) {
    const auto outline = buildNoteOutline(documentOf({
        textOp("Plan"),
        textOp("\n", header(1)), // 0
        textOp("intro "),
        textOp("text", {{"bold", true}}),
        textOp("\n"), // 5
        textOp("  Risks "),
        textOp("\n", header(2)), // 16
        embedOp("image", "note-images/a.png"),
        textOp("\n", header(3)), // 25
        textOp("Five"),
        textOp("\n", header(5)), // 27
        textOp("Six"),
        textOp("\n", header(6)),
        textOp("Text"),
        textOp("\n", header("2")),
        textOp("Half"),
        textOp("\n", header(2.5)),
        textOp("😀 Four"),
        textOp("\n", header(4)), // 46
        textOp("End"),
        textOp("\n", header(1)), // 54: the emoji counts two
    }));
    EXPECT_EQ(outline,
              (QList<NoteOutlineEntry>{
                  {1, "Plan", 0}, {2, "Risks", 16}, {3, "", 25}, {4, "😀 Four", 46}, {1, "End", 54}}));
    EXPECT_EQ(outline[1].toString(), QStringLiteral(R"(NoteOutlineEntry(h2, "Risks", @16))"));
    EXPECT_TRUE(buildNoteOutline(documentOf({textOp("no headings\n")})).isEmpty());
}

TEST(NoteOutline, KeysCountEqualHeadingsAndIgnoreOffsets) {
    const QList<NoteOutlineEntry> entries{{2, "Notes", 0}, {1, "Notes", 6}, {2, "Notes", 12}};
    EXPECT_EQ(noteOutlineKeys(entries), (QStringList{"h2:Notes#0", "h1:Notes#0", "h2:Notes#1"}));
    const QList<NoteOutlineEntry> typedBefore{{2, "Notes", 10}, {1, "Notes", 16}, {2, "Notes", 22}};
    EXPECT_EQ(noteOutlineKeys(typedBefore), noteOutlineKeys(entries));
    const QList<NoteOutlineEntry> renamed{{2, "Notes", 0}, {1, "Notes", 6}, {2, "Later", 12}};
    EXPECT_EQ(noteOutlineKeys(renamed).last(), QStringLiteral("h2:Later#0"));
}

TEST(NoteOutline, FoldingHidesDeeperEntriesUpToTheNextOfTheSameLevel) {
    QList<NoteOutlineEntry> entries;
    for (int level : {1, 2, 3, 2, 1})
        entries << NoteOutlineEntry{level, "h", 0};
    const struct {
        QSet<int> folded;
        QList<int> visible;
    } cases[] = {
        {{}, {0, 1, 2, 3, 4}},  {{1}, {0, 1, 3, 4}},
        {{0}, {0, 4}},          {{2, 0}, {0, 4}}, // a fold inside a hidden section does nothing
        {{4}, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visibleNoteOutlineIndices(entries, c.folded), c.visible) << c.folded.size();
}
