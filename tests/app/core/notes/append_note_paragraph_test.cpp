#include "app/core/database/daos/notes_dao.h"
#include "app/core/notes/append_note_paragraph.h"
#include "app/core/notes/note_document.h"
#include "app/core/notes/open_note_editors.h"
#include "tests/app/core/notes/note_ops.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::jsonOf;
using test::textOp;

namespace {
const QDateTime created = QDateTime::fromSecsSinceEpoch(1'700'000'000);
const QDateTime appendedAt = created.addSecs(3600);

struct AppendFixture : test::DatabaseFixture {
    TestClock testClock{appendedAt};
    ScopedClock useClock{testClock};
    std::shared_ptr<NotesDao> dao{std::shared_ptr<NotesDao>(), &db->notesDao()};

    QString addNote(const QString& content, const QString& plain = {}) {
        auto note = NotesCompanion::insert(QStringLiteral("Title"));
        note.id = QStringLiteral("n%1").arg(++count_);
        note.content = content;
        note.contentPlain = plain;
        note.createdAt = created;
        note.updatedAt = created;
        test::await(dao->upsertNote(note));
        return *note.id.value();
    }
    Note note(const QString& id) { return *test::await(dao->getNoteById(id)); }
    void append(const QString& id, const QString& text) { test::await(appendNoteParagraph(id, dao, text)); }

private:
    int count_ = 0;
};

QString contentOf(const QJsonArray& operations) {
    return QString::fromStdString(jsonOf(operations));
}
} // namespace

TEST(AppendNoteParagraph, AddsATrimmedPlainLastLineAndWritesBothTextColumns) {
    AppendFixture f;
    const struct {
        const char* name;
        QString content;
        QString plain;
        QJsonArray after;
        QString plainAfter;
    } cases[] = {
        {"a line", contentOf({textOp("Hello\n")}), "Hello", {textOp("Hello\nBuy milk\n")}, "Hello\nBuy milk"},
        {"an empty note", "", "", {textOp("Buy milk\n")}, "Buy milk"},
        {"an empty document", contentOf({textOp("\n")}), "", {textOp("Buy milk\n")}, "Buy milk"},
        {"after a heading: the new line is plain",
         contentOf({textOp("Plan"), textOp("\n", {{"header", 1}})}),
         "Plan",
         {textOp("Plan"), textOp("\n", {{"header", 1}}), textOp("Buy milk\n")},
         "Plan\nBuy milk"},
        {"a body of plain text keeps it",
         "Call Ana",
         "",
         {textOp("Call Ana\nBuy milk\n")},
         "Call Ana\nBuy milk"},
    };
    for (const auto& c : cases) {
        const QString id = f.addNote(c.content, c.plain);
        f.append(id, QStringLiteral("  Buy milk  "));
        const Note note = f.note(id);
        EXPECT_EQ(note.content, contentOf(c.after)) << c.name;
        EXPECT_EQ(note.contentPlain, c.plainAfter) << c.name;
        EXPECT_EQ(note.updatedAt, appendedAt) << c.name;
        EXPECT_EQ(note.createdAt, created) << c.name;
        EXPECT_EQ(note.title, QStringLiteral("Title")) << c.name;
    }
}

TEST(AppendNoteParagraph, ABlankTextOrAnUnknownNoteWritesNothing) {
    AppendFixture f;
    const QString id = f.addNote(contentOf({textOp("Hello\n")}), QStringLiteral("Hello"));
    const Note before = f.note(id);
    f.append(id, QStringLiteral(" \n\t "));
    f.append(QStringLiteral("missing"), QStringLiteral("Buy milk"));
    EXPECT_EQ(f.note(id), before);
    EXPECT_EQ(f.count(QStringLiteral("notes")), 1);
}

TEST(AppendNoteParagraph, GoesIntoAnOpenEditorWhichSavesIt) {
    AppendFixture f;
    const QString id = f.addNote(contentOf({textOp("Draft\n")}), QStringLiteral("Draft"));
    NoteDocumentEditor editor(test::documentOf({textOp("Draft typed on\n")}), NoteSelection::caret(5));
    int saves = 0;
    auto save = [&saves]() -> QCoro::Task<void> {
        ++saves;
        co_return;
    };
    {
        auto registration = OpenNoteEditors::add(id, OpenNoteEditor{&editor, save});
        f.append(id, QStringLiteral("Buy milk"));
        EXPECT_EQ(jsonOf(editor.document().toOperations()), jsonOf({textOp("Draft typed on\nBuy milk\n")}));
        EXPECT_EQ(editor.selection(), NoteSelection::caret(5)) << "the user's caret stays where it was";
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(f.note(id).content, contentOf({textOp("Draft\n")})) << "the row is the editor's to write";
    }
    // Closed: the row itself takes the next line.
    f.append(id, QStringLiteral("Call Ana"));
    EXPECT_EQ(f.note(id).contentPlain, QStringLiteral("Draft\nCall Ana"));
    EXPECT_EQ(saves, 1);
}
