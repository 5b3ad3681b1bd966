#include "app/core/recording/transcript_note.h"
#include "tests/app/core/recording/recording_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::await;
using test::RecordingFixture;

namespace {

QString addNote(RecordingFixture& f, const QString& content, const QString& plain) {
    const Note note = await(f.notes->createNote(QStringLiteral("Standup"), std::nullopt, content, plain));
    return note.id;
}

} // namespace

TEST(TranscriptNote, TheBlockGoesAfterABlankLineWithItsSections) {
    RecordingFixture f;
    const QString noteId = addNote(f, QStringLiteral(R"([{"insert":"Agenda\n"}])"), QStringLiteral("Agenda"));

    await(appendMeetingTranscriptToNote(f.notes, noteId, test::local(2026, 3, 4, 15, 15),
                                        QStringLiteral("  Hello all.  "), QStringLiteral(" Short one. "),
                                        {"Write notes", "Book room"}, {}));

    const Note note = *await(f.notes->getNoteById(noteId));
    EXPECT_EQ(note.contentPlain, "Agenda\n\n"
                                 "Meeting recording — Mar 4, 2026 3:15 PM\n\n"
                                 "Summary\nShort one.\n\n"
                                 "Action items\n• Write notes\n• Book room\n\n"
                                 "Transcript\nHello all.");
    EXPECT_EQ(note.content,
              QStringLiteral(R"([{"insert":"Agenda\n\nMeeting recording — Mar 4, 2026 3:15 PM\n\n)"
                             R"(Summary\nShort one.\n\nAction items\n• Write notes\n• Book room\n\n)"
                             R"(Transcript\nHello all.\n"}])"));
    EXPECT_EQ(note.updatedAt, f.clock.now());
}

TEST(TranscriptNote, AnEmptyNoteGetsTheBlockFirstAndBlanksOrMissingNotesGetNothing) {
    RecordingFixture f;
    const QString empty = addNote(f, QString(), QString());
    await(appendMeetingTranscriptToNote(f.notes, empty, test::local(2026, 11, 20, 9, 5),
                                        QStringLiteral("Hi."), QString(), {}, {"Ship it"}));
    EXPECT_EQ(await(f.notes->getNoteById(empty))->contentPlain,
              "Meeting recording — Nov 20, 2026 9:05 AM\n\nDecisions\n• Ship it\n\nTranscript\nHi.");

    const QString untouched =
        addNote(f, QStringLiteral(R"([{"insert":"Agenda\n"}])"), QStringLiteral("Agenda"));
    const Note before = *await(f.notes->getNoteById(untouched));
    f.clock.advance(std::chrono::minutes(1));
    await(appendMeetingTranscriptToNote(f.notes, untouched, f.clock.now(), QStringLiteral(" \n "),
                                        QStringLiteral("Summary"), {"Item"}, {}));
    EXPECT_EQ(await(f.notes->getNoteById(untouched)), before);
    await(appendMeetingTranscriptToNote(f.notes, QStringLiteral("gone"), f.clock.now(), QStringLiteral("Hi."),
                                        QString(), {}, {}));
    EXPECT_EQ(f.count(QStringLiteral("notes")), 2);
}

TEST(TranscriptNote, DecodingStoredActionItems) {
    const struct {
        const char* name;
        std::optional<QString> stored;
        QStringList items;
    } cases[] = {
        {"null", std::nullopt, {}},
        {"empty text", "", {}},
        {"blank text", "  ", {}},
        {"empty array", "[]", {}},
        {"an object", R"({"a":"b"})", {}},
        {"numbers", "[1, 2]", {}},
        {"not JSON", "Write notes", {}},
        {"a padded item beside an empty one", R"(["  Write notes ", "", "   "])", {"Write notes"}},
        {"texts among other values", R"(["A", 3, null, {"x":1}, "B"])", {"A", "B"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeActionItems(c.stored), c.items) << c.name;
}
