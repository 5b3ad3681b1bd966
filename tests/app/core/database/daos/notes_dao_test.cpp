#include "app/core/database/app_database.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/tables/projects.h"
#include "tests/support/live_values.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvel;
using test::DatabaseFixture;

namespace {
QStringList idsOf(const std::vector<Note>& notes) {
    QStringList ids;
    for (const auto& n : notes)
        ids << n.id;
    return ids;
}

QStringList namesOf(const std::vector<Tag>& tags) {
    QStringList names;
    for (const auto& t : tags)
        names << t.name;
    return names;
}

struct NotesFixture : DatabaseFixture {
    NotesDao& dao = db->notesDao();

    void addProject(const QString& id) {
        run([&](SqlConnection& c) {
            auto project = ProjectsCompanion::insert(id);
            project.id = id;
            c.insert(db->projects(), project);
        });
    }
    // A note with a fixed id and update time, so orders and ids are known.
    void addNote(const QString& id, const std::optional<QString>& projectId, const QDateTime& updatedAt,
                 bool archived = false) {
        auto note = NotesCompanion::insert(QStringLiteral("Note ") + id);
        note.id = id;
        note.projectId = projectId;
        note.createdAt = updatedAt;
        note.updatedAt = updatedAt;
        note.isArchived = archived;
        test::await(dao.upsertNote(note));
    }
    QString tag(const QString& name) { return test::await(dao.findOrCreateTag(name)).id; }
};

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000);
} // namespace

TEST(NotesDao, CreateNote_StoresDefaultsAndReadsTheNoteBack) {
    NotesFixture f;
    f.addProject(QStringLiteral("p"));
    const Note note = test::await(f.dao.createNote(QStringLiteral("Plan"), QStringLiteral("p")));
    EXPECT_EQ(note.title, QStringLiteral("Plan"));
    EXPECT_EQ(note.projectId, QStringLiteral("p"));
    EXPECT_EQ(note.content, QString());
    EXPECT_FALSE(note.isArchived);
    EXPECT_EQ(test::await(f.dao.getNoteById(note.id)), note);
}

TEST(NotesDao, CreateNote_WithItsBodyInOneInsert) {
    NotesFixture f;
    const QString content = QStringLiteral(R"([{"insert":"Body\n"}])");
    const Note note =
        test::await(f.dao.createNote(QStringLiteral("Plan"), std::nullopt, content, QStringLiteral("Body")));
    EXPECT_EQ(note.content, content);
    EXPECT_EQ(note.contentPlain, QStringLiteral("Body"));
    EXPECT_FALSE(note.projectId);
    EXPECT_EQ(test::await(f.dao.getNoteById(note.id)), note);
}

TEST(NotesDao, SetNoteTags_ReplacesTheTagsAndADuplicateRollsBackToThePreviousOnes) {
    NotesFixture f;
    const Note note = test::await(f.dao.createNote(QStringLiteral("n")));
    const QString a = f.tag(QStringLiteral("alpha")), b = f.tag(QStringLiteral("beta"));

    test::await(f.dao.setNoteTags(note.id, {b, a}));
    EXPECT_EQ(namesOf(test::await(f.dao.getTagsForNote(note.id))), (QStringList{"alpha", "beta"}));

    test::await(f.dao.setNoteTags(note.id, {b}));
    EXPECT_EQ(namesOf(test::await(f.dao.getTagsForNote(note.id))), QStringList{"beta"});

    const int error = test::sqliteErrorOf([&] { test::await(f.dao.setNoteTags(note.id, {a, a})); });
    EXPECT_EQ(error, SQLITE_CONSTRAINT_PRIMARYKEY);
    EXPECT_EQ(namesOf(test::await(f.dao.getTagsForNote(note.id))), QStringList{"beta"})
        << "the delete of the failed replacement was not rolled back";

    test::await(f.dao.setNoteTags(note.id, {}));
    EXPECT_TRUE(test::await(f.dao.getTagsForNote(note.id)).empty());
    EXPECT_EQ(f.count(QStringLiteral("tags")), 2) << "tags outlive their notes";
}

TEST(NotesDao, TagsOfANote_AreListedByNameLiveToo) {
    NotesFixture f;
    const Note note = test::await(f.dao.createNote(QStringLiteral("n")));
    QStringList ids;
    for (const char* name : {"f", "e", "d", "c", "b", "a"})
        ids << f.tag(QString::fromLatin1(name));
    test::await(f.dao.setNoteTags(note.id, ids));
    const QStringList byName{"a", "b", "c", "d", "e", "f"};
    EXPECT_EQ(namesOf(test::await(f.dao.getTagsForNote(note.id))), byName);
    EXPECT_EQ(namesOf(test::await(f.dao.watchTagsForNote(note.id).first())), byName);
}

TEST(NotesDao, FindOrCreateTag_TrimsTheNameAndTellsCapitalsApart) {
    NotesFixture f;
    const Tag first = test::await(f.dao.findOrCreateTag(QStringLiteral("  Work \t")));
    const Tag again = test::await(f.dao.findOrCreateTag(QStringLiteral("Work ")));
    EXPECT_EQ(first.name, QStringLiteral("Work"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(f.count(QStringLiteral("tags")), 1);

    const Tag lower = test::await(f.dao.findOrCreateTag(QStringLiteral("work")));
    EXPECT_NE(lower.id, first.id);
    EXPECT_EQ(lower.name, QStringLiteral("work"));
    EXPECT_EQ(namesOf(test::await(f.dao.watchAllTags().first())), (QStringList{"Work", "work"}));
}

TEST(NotesDao, WatchFilteredNotes_NeedsBothFiltersAndListsANoteWithTwoMatchingTagsOnce) {
    NotesFixture f;
    f.addProject(QStringLiteral("p1"));
    f.addProject(QStringLiteral("p2"));
    f.addNote(QStringLiteral("both-tags"), QStringLiteral("p1"), t0.addSecs(3));
    f.addNote(QStringLiteral("one-tag"), QStringLiteral("p1"), t0.addSecs(2));
    f.addNote(QStringLiteral("no-tag"), QStringLiteral("p1"), t0.addSecs(4));
    f.addNote(QStringLiteral("other-project"), QStringLiteral("p2"), t0.addSecs(5));
    f.addNote(QStringLiteral("archived"), QStringLiteral("p1"), t0.addSecs(6), true);
    const QString red = f.tag(QStringLiteral("red")), blue = f.tag(QStringLiteral("blue"));
    test::await(f.dao.setNoteTags(QStringLiteral("both-tags"), {red, blue}));
    test::await(f.dao.setNoteTags(QStringLiteral("one-tag"), {blue}));
    test::await(f.dao.setNoteTags(QStringLiteral("other-project"), {red}));
    test::await(f.dao.setNoteTags(QStringLiteral("archived"), {red}));

    const QSet<QString> p1{QStringLiteral("p1")};
    const QSet<QString> tags{red, blue};
    test::LiveValues<std::vector<Note>> filtered(f.dao.watchFilteredNotes(false, p1, tags));
    test::settle(f);
    ASSERT_EQ(filtered.values.size(), 1u);
    EXPECT_EQ(idsOf(filtered.last()), (QStringList{"both-tags", "one-tag"}));

    EXPECT_EQ(idsOf(test::await(f.dao.watchFilteredNotes(true, p1, tags).first())), QStringList{"archived"});
    EXPECT_EQ(idsOf(test::await(f.dao.watchFilteredNotes(false, {}, {}).first())),
              idsOf(test::await(f.dao.watchAllNotes().first())));

    // Tagging another note is a change to note_tags only; the list still hears of it.
    test::await(f.dao.setNoteTags(QStringLiteral("no-tag"), {red}));
    test::settle(f);
    EXPECT_EQ(idsOf(filtered.last()), (QStringList{"no-tag", "both-tags", "one-tag"}));
}

TEST(NotesDao, FilterNotes_KeepsTheGivenOrderAndAnEmptyCandidateListMatchesNothing) {
    NotesFixture f;
    f.addProject(QStringLiteral("p"));
    f.addNote(QStringLiteral("a"), QStringLiteral("p"), t0);
    f.addNote(QStringLiteral("b"), std::nullopt, t0);
    f.addNote(QStringLiteral("c"), QStringLiteral("p"), t0);
    f.addNote(QStringLiteral("d"), QStringLiteral("p"), t0, true);
    std::vector<Note> found;
    for (const char* id : {"c", "d", "b", "a"})
        found.push_back(*test::await(f.dao.getNoteById(QString::fromLatin1(id))));

    const QSet<QString> p{QStringLiteral("p")};
    EXPECT_EQ(idsOf(test::await(f.dao.filterNotes(found, false, p, {}))), (QStringList{"c", "a"}));
    EXPECT_EQ(idsOf(test::await(f.dao.filterNotes(found, false, {}, {}))), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(idsOf(test::await(f.dao.filterNotes(found, true, p, {}))), QStringList{"d"});

    const auto none = NotesDao::filteredNotesQuery(p, {}, false, QStringList{});
    EXPECT_EQ(none.sql,
              QStringLiteral("SELECT DISTINCT n.* FROM notes n WHERE n.is_archived = 0 AND 1 = 0 AND "
                             "n.project_id IN (?)"));
    EXPECT_EQ(f.run([&](SqlConnection& c) { return c.query(none.sql, none.variables).size(); }), 0u);
}

TEST(NotesDao, FilteredNotesQuery_BindsCandidatesProjectsAndTagsEachSorted) {
    const auto query = NotesDao::filteredNotesQuery(
        {QStringLiteral("p2"), QStringLiteral("p1")}, {QStringLiteral("t2"), QStringLiteral("t1")}, true,
        QStringList{QStringLiteral("n2"), QStringLiteral("n1")}, true);
    EXPECT_EQ(
        query.sql,
        QStringLiteral("SELECT DISTINCT n.* FROM notes n WHERE n.is_archived = 1 AND n.id IN (?, ?) AND "
                       "n.project_id IN (?, ?) AND EXISTS (SELECT 1 FROM note_tags nt WHERE nt.note_id = "
                       "n.id AND nt.tag_id IN (?, ?)) ORDER BY n.updated_at DESC"));
    EXPECT_EQ(query.variables, (SqlArgs{"n1", "n2", "p1", "p2", "t1", "t2"}));
}

TEST(NotesDao, Archiving_MovesANoteBetweenTheListsWithoutTouchingUpdatedAt) {
    NotesFixture f;
    f.addNote(QStringLiteral("old"), std::nullopt, t0);
    f.addNote(QStringLiteral("new"), std::nullopt, t0.addSecs(60));
    test::LiveValues<std::vector<Note>> active(f.dao.watchAllNotes());
    test::LiveValues<std::vector<Note>> archived(f.dao.watchArchivedNotes());

    EXPECT_EQ(test::await(f.dao.archiveNote(QStringLiteral("old"))), 1);
    test::settle(f);
    EXPECT_EQ(idsOf(active.last()), QStringList{"new"});
    EXPECT_EQ(idsOf(archived.last()), QStringList{"old"});
    EXPECT_EQ(test::await(f.dao.getNoteById(QStringLiteral("old")))->updatedAt, t0);

    test::await(f.dao.unarchiveNote(QStringLiteral("old")));
    test::settle(f);
    EXPECT_EQ(idsOf(active.last()), (QStringList{"new", "old"})) << "the note kept its place by updated_at";
    EXPECT_EQ(test::await(f.dao.getNoteById(QStringLiteral("old")))->updatedAt, t0);
    EXPECT_EQ(test::await(f.dao.archiveNote(QStringLiteral("missing"))), 0);
}

TEST(NotesDao, WatchTouchedInRange_TakesCreationOrUpdateInsideAHalfOpenRange) {
    NotesFixture f;
    const QDateTime start = t0, end = t0.addSecs(3600);
    auto note = [&](const char* id, const QDateTime& created, const QDateTime& updated) {
        auto n = NotesCompanion::insert(QString::fromLatin1(id));
        n.id = QString::fromLatin1(id);
        n.createdAt = created;
        n.updatedAt = updated;
        test::await(f.dao.upsertNote(n));
    };
    note("updated-inside", start.addDays(-1), start.addSecs(10));
    note("created-inside", start.addSecs(20), end.addDays(2));
    note("updated-at-end", start.addDays(-1), end);
    note("before", start.addDays(-2), start.addSecs(-1));
    EXPECT_EQ(idsOf(test::await(f.dao.watchTouchedInRange(start, end).first())),
              (QStringList{"created-inside", "updated-inside"}));
}

TEST(NotesDao, Links_AddingTwiceKeepsOneAndDeletingANoteRemovesItsLinksBothWays) {
    NotesFixture f;
    for (const char* id : {"a", "b", "c"})
        f.addNote(QString::fromLatin1(id), std::nullopt, t0);
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    test::await(f.dao.addLink(a, b));
    test::await(f.dao.addLink(a, b));
    test::await(f.dao.addLink(b, a));
    test::await(f.dao.addLink(c, a));
    test::await(f.dao.addLink(b, c));
    EXPECT_EQ(f.count(QStringLiteral("note_links")), 4);
    EXPECT_EQ(idsOf(test::await(f.dao.getBacklinks(a))).size(), 2);
    EXPECT_EQ(idsOf(test::await(f.dao.getOutboundLinks(a))), QStringList{"b"});

    EXPECT_EQ(test::await(f.dao.removeLink(c, b)), 0) << "only the exact direction is removed";
    EXPECT_EQ(test::await(f.dao.deleteNote(a)), 1);
    EXPECT_EQ(idsOf(test::await(f.dao.getOutboundLinks(b))), QStringList{"c"});
    EXPECT_TRUE(test::await(f.dao.getBacklinks(b)).empty());
    EXPECT_TRUE(test::await(f.dao.getOutboundLinks(c)).empty());
    EXPECT_EQ(f.count(QStringLiteral("note_links")), 1);
}

TEST(NotesDao, Links_ComeBackInTheOrderTheyWereMade) {
    NotesFixture f;
    for (const char* id : {"a", "m", "z", "hub"})
        f.addNote(QString::fromLatin1(id), std::nullopt, t0);
    const QString hub = QStringLiteral("hub");
    for (const char* id : {"z", "a", "m"}) {
        test::await(f.dao.addLink(hub, QString::fromLatin1(id)));
        test::await(f.dao.addLink(QString::fromLatin1(id), hub));
    }
    EXPECT_EQ(idsOf(test::await(f.dao.getOutboundLinks(hub))), (QStringList{"z", "a", "m"}));
    EXPECT_EQ(idsOf(test::await(f.dao.getBacklinks(hub))), (QStringList{"z", "a", "m"}));
}
