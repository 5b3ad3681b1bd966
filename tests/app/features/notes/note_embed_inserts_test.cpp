#include "tests/app/features/notes/note_insert_cases.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(NoteEmbedInserts, EveryInsertAndLinkDropOverAPlainDocument) {
    test::expectNoteInsertCases([](const NoteDocument& document, NoteSelection selection) {
        return std::make_unique<NoteDocumentEditor>(document, selection);
    });
}
