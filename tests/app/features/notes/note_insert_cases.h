#pragma once

// The inserts and link drops of the notes feature as one table, run against any NoteEditingController:
// the plain document editor here, the editor screen's controller over its text document elsewhere.

#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_editing.h"
#include "app/core/notes/note_table.h"
#include "app/features/notes/note_drop.h"
#include "app/features/notes/note_embed_inserts.h"
#include "tests/app/core/notes/note_ops.h"
#include "tests/support/test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace orvel::test {

struct NoteInsertCase {
    const char* name;
    QJsonArray before;
    NoteSelection selection;
    // The insert; returns the embed's offset, or -1 for an edit that has none.
    std::function<int(NoteEditingController&)> insert;
    QJsonArray after;
    int offset;
    NoteSelection selectionAfter;
};

inline int dropLink(NoteEditingController& controller, const QString& url, std::optional<QString> name) {
    await(applyNoteDrop(controller, DroppedLink{url, std::move(name)}, nullptr));
    return -1;
}

inline std::vector<NoteInsertCase> noteInsertCases() {
    const QString code = QStringLiteral("code"), table = QStringLiteral("table"),
                  image = QStringLiteral("image");
    const QJsonObject h1{{"header", 1}}, bullet{{"list", "bullet"}};
    auto codeOf = [](const QString& text) {
        return NoteCodeBlock{QStringLiteral("plaintext"), text, false}.encode();
    };
    const QString newTable = NoteTable::initial().encode();
    const QString png = QStringLiteral("note-images/a.png");
    return {
        {"a code block over 'ab' and an image takes the text and drops both",
         {textOp("ab"), embedOp(image, "p.png"), textOp("\n")},
         {0, 3},
         insertCodeEmbed,
         {embedOp(code, codeOf("ab")), textOp("\n")},
         0,
         {1, 1}},
        {"a table drops the selected text",
         {textOp("Hello world\n")},
         {0, 5},
         insertTableEmbed,
         {embedOp(table, newTable), textOp("\n world\n")},
         0,
         {1, 1}},
        {"an invalid selection inserts at 0",
         {textOp("Hello\n")},
         {-1, -1},
         [png](NoteEditingController& c) { return insertImageEmbed(c, png); },
         {embedOp(image, png), textOp("\nHello\n")},
         0,
         {1, 1}},
        {"mid-line: a line break before and after",
         {textOp("Hello\n")},
         {2, 2},
         insertCodeEmbed,
         {textOp("He\n"), embedOp(code, codeOf("")), textOp("\nllo\n")},
         3,
         {4, 4}},
        {"at the end of a heading: the heading keeps its format, the embed's line is plain",
         {textOp("Plan"), textOp("\n", h1), textOp("next\n")},
         {4, 4},
         [png](NoteEditingController& c) { return insertImageEmbed(c, png); },
         {textOp("Plan"), textOp("\n", h1), embedOp(image, png), textOp("\nnext\n")},
         5,
         {6, 6}},
        {"on an empty line: no further line breaks",
         {textOp("a\n\nb\n")},
         {2, 2},
         insertTableEmbed,
         {textOp("a\n"), embedOp(table, newTable), textOp("\nb\n")},
         2,
         {3, 3}},
        {"on an empty list line: the embed's line leaves the list",
         {textOp("a"), textOp("\n", bullet), textOp("\n", bullet)},
         {2, 2},
         [png](NoteEditingController& c) { return insertImageEmbed(c, png); },
         {textOp("a"), textOp("\n", bullet), embedOp(image, png), textOp("\n")},
         2,
         {3, 3}},
        {"a dropped link with a padded name: the trimmed name, linked, and a space",
         {textOp("See \n")},
         {4, 4},
         [](NoteEditingController& c) { return dropLink(c, "https://example.com/plan", "  Plan  "); },
         {textOp("See "), textOp("Plan", {{"link", "https://example.com/plan"}}), textOp(" \n")},
         -1,
         {9, 9}},
        {"a dropped link without a name replaces the selection with the linked URL",
         {textOp("abc\n")},
         {0, 3},
         [](NoteEditingController& c) { return dropLink(c, "mailto:a@b.co", std::nullopt); },
         {textOp("mailto:a@b.co", {{"link", "mailto:a@b.co"}}), textOp(" \n")},
         -1,
         {14, 14}},
        {"a link dropped behind an image starts a line of its own",
         {embedOp(image, png), textOp("\n")},
         {1, 1},
         [](NoteEditingController& c) { return dropLink(c, "https://x.org", "  "); },
         {embedOp(image, png), textOp("\n"), textOp("https://x.org", {{"link", "https://x.org"}}),
          textOp(" \n")},
         -1,
         {16, 16}},
    };
}

using NoteControllerFactory =
    std::function<std::unique_ptr<NoteEditingController>(const NoteDocument&, NoteSelection)>;

inline void expectNoteInsertCases(const NoteControllerFactory& make) {
    for (const auto& c : noteInsertCases()) {
        SCOPED_TRACE(c.name);
        auto controller = make(documentOf(c.before), c.selection);
        EXPECT_EQ(c.insert(*controller), c.offset);
        EXPECT_EQ(jsonOf(controller->document().toOperations()), jsonOf(c.after));
        EXPECT_EQ(controller->selection(), c.selectionAfter);
    }
}

} // namespace orvel::test
