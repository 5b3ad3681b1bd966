#include "app/core/database/tables/projects.h"
#include "app/features/notes/notes_providers.h"
#include "tests/support/database_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

namespace {
using NotesValue = AsyncValue<std::vector<Note>>;

QStringList titlesOf(const std::vector<Note>& notes) {
    QStringList titles;
    for (const auto& n : notes)
        titles << n.title;
    return titles;
}

NotesListQuery query(const QString& search, QStringList projects = {}, QStringList tags = {},
                     bool archived = false) {
    return NotesListQuery(search, std::move(projects), std::move(tags), archived);
}

struct ProvidersFixture {
    QTemporaryDir dir{test::scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
    std::shared_ptr<NotesDao> dao = container.read(notesDaoProvider);
    std::shared_ptr<AppDatabase> db = container.read(appDatabaseProvider);
    int updates = 0;

    void addProject(const QString& id) {
        test::await(db->run([this, id](SqlConnection& c) {
            auto project = ProjectsCompanion::insert(id);
            project.id = id;
            c.insert(db->projects(), project);
        }));
    }
    // A note whose title and plain text are searchable; later notes are updated later.
    QString addNote(const QString& title, const QString& text, std::optional<QString> project = std::nullopt,
                    const QStringList& tags = {}, bool archived = false) {
        auto note = NotesCompanion::insert(title);
        note.id = title.toLower().replace(u' ', u'-');
        note.contentPlain = text;
        note.projectId = project;
        note.isArchived = archived;
        note.updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + ++updates);
        test::await(dao->upsertNote(note));
        QStringList tagIds;
        for (const auto& tag : tags)
            tagIds << test::await(dao->findOrCreateTag(tag)).id;
        test::await(dao->setNoteTags(*note.id.value(), tagIds));
        return *note.id.value();
    }
    QString tagId(const QString& name) { return test::await(dao->findOrCreateTag(name)).id; }

    // Keeps the list watched, as the list screen does, and waits for the titles it should show.
    Subscription watch(const NotesListQuery& q) {
        return container.listen(notesListProvider(q), [](const NotesValue&) {});
    }
    // In the list's order; a search ranks its hits, so `anyOrder` compares them as sets.
    bool shows(const NotesListQuery& q, QStringList titles, bool anyOrder = false) {
        if (anyOrder) titles.sort();
        return test::waitUntil([&] {
            const NotesValue& value = container.read(notesListProvider(q));
            if (value.isLoading() || value.hasError()) return false;
            QStringList shown = titlesOf(value.value());
            if (anyOrder) shown.sort();
            return shown == titles;
        });
    }
    QStringList titles(const NotesListQuery& q) {
        const NotesValue& value = container.read(notesListProvider(q));
        return value.hasValue() ? titlesOf(value.value()) : QStringList{"(loading)"};
    }
};
} // namespace

TEST(NotesListQuery, TheSameChoicesInAnotherOrderAreTheSameKey) {
    const auto ba = query(QStringLiteral("  plan "), {"B", "A"}, {"t2", "t1"});
    const auto ab = query(QStringLiteral("plan"), {"A", "B"}, {"t1", "t2"});
    EXPECT_EQ(ba, ab);
    EXPECT_EQ(qHash(ba), qHash(ab));
    EXPECT_EQ(ba.search, QStringLiteral("plan"));
    EXPECT_EQ(ba.projectIdSet(), (QSet<QString>{"A", "B"}));
    EXPECT_NE(ab, query(QStringLiteral("plan"), {"A", "B"}, {"t1", "t2"}, true));

    ProvidersFixture f;
    auto watching = f.watch(query({}, {"A", "B"}));
    EXPECT_TRUE(f.container.exists(notesListProvider(query({}, {"B", "A"})))) << "the cached list is shared";
}

TEST(NotesProviders, WithoutSearchTheListIsLiveWithBothFilters) {
    ProvidersFixture f;
    f.addProject("A");
    f.addProject("B");
    f.addNote("Both", "x", "A", {"work"});
    f.addNote("Project only", "x", "B");
    f.addNote("Tag only", "x", std::nullopt, {"work"});
    f.addNote("Archived", "x", "A", {"work"}, true);
    const QString work = f.tagId("work");

    const auto spaces = query(QStringLiteral("   "));
    const auto filtered = query({}, {"A", "B"}, {work});
    const auto archived = query({}, {}, {}, true);
    auto w1 = f.watch(spaces);
    auto w2 = f.watch(filtered);
    auto w3 = f.watch(archived);
    EXPECT_TRUE(f.shows(spaces, {"Tag only", "Project only", "Both"}))
        << f.titles(spaces).join(", ").toStdString();
    EXPECT_TRUE(f.shows(filtered, {"Both"})) << f.titles(filtered).join(", ").toStdString();
    EXPECT_TRUE(f.shows(archived, {"Archived"}));

    f.addNote("New", "x", "B", {"work"});
    EXPECT_TRUE(f.shows(spaces, {"New", "Tag only", "Project only", "Both"}));
    EXPECT_TRUE(f.shows(filtered, {"New", "Both"}));
}

TEST(NotesProviders, SearchKeepsToTheViewAndFiltersAndFollowsChanges) {
    ProvidersFixture f;
    f.addProject("A");
    f.addNote("Plan one", "launch", "A", {"work"});
    f.addNote("Plan two", "launch", "A");
    f.addNote("Old plan", "launch", "A", {"work"}, true);
    f.addNote("Other", "nothing here");
    const QString work = f.tagId("work");

    const auto active = query(QStringLiteral("plan"));
    const auto inArchive = query(QStringLiteral("pla"), {}, {}, true);
    const auto narrowed = query(QStringLiteral("launch"), {"A"}, {work});
    auto w1 = f.watch(active);
    auto w2 = f.watch(inArchive);
    auto w3 = f.watch(narrowed);
    EXPECT_TRUE(f.shows(active, {"Plan one", "Plan two"}, true)) << f.titles(active).join(", ").toStdString();
    EXPECT_TRUE(f.shows(inArchive, {"Old plan"})) << f.titles(inArchive).join(", ").toStdString();
    EXPECT_TRUE(f.shows(narrowed, {"Plan one"})) << f.titles(narrowed).join(", ").toStdString();

    // A note archived, deleted or untagged while searched leaves the result.
    test::await(f.dao->archiveNote("plan-two"));
    EXPECT_TRUE(f.shows(active, {"Plan one"})) << f.titles(active).join(", ").toStdString();
    EXPECT_TRUE(f.shows(inArchive, {"Plan two", "Old plan"}, true))
        << f.titles(inArchive).join(", ").toStdString();
    test::await(f.dao->setNoteTags("plan-one", {}));
    EXPECT_TRUE(f.shows(narrowed, {})) << f.titles(narrowed).join(", ").toStdString();
    test::await(f.dao->deleteNote("plan-one"));
    EXPECT_TRUE(f.shows(active, {}));
    // Every search the deletion started has settled before the database goes.
    EXPECT_TRUE(f.shows(inArchive, {"Plan two", "Old plan"}, true));
    EXPECT_TRUE(f.shows(narrowed, {}));
}

TEST(NotesProviders, ASearchTheEngineRefusesIsAnEmptyList) {
    ProvidersFixture f;
    f.addNote("Plan", "launch");
    for (const char* text : {"\"", "\"\" \"", "*", "NEAR(", "a:b"}) {
        const auto q = query(QString::fromUtf8(text));
        auto w = f.watch(q);
        EXPECT_TRUE(f.shows(q, {})) << text;
    }
    // With the full-text table gone the search itself fails: still an empty list, not an error.
    test::await(f.db->run([](SqlConnection& c) { c.execute(QStringLiteral("DROP TABLE notes_fts")); }));
    const auto q = query(QStringLiteral("plan"));
    auto w = f.watch(q);
    EXPECT_TRUE(f.shows(q, {}));
}

TEST(NotesProviders, FamiliesAreDisposedWhenNoLongerWatched) {
    ProvidersFixture f;
    f.addNote("Plan", "launch");
    const auto searched = query(QStringLiteral("plan"));
    {
        auto w = f.watch(searched);
        EXPECT_TRUE(f.shows(searched, {"Plan"}));
        auto tags = f.container.listen(noteTagsProvider("plan"), [](const AsyncValue<std::vector<Tag>>&) {});
        EXPECT_TRUE(f.container.exists(noteSearchProvider(searched)));
        EXPECT_TRUE(f.container.exists(noteTagsProvider("plan")));
    }
    test::waitUntil([&] { return !f.container.exists(notesListProvider(searched)); });
    f.container.flush();
    EXPECT_FALSE(f.container.exists(notesListProvider(searched)));
    EXPECT_FALSE(f.container.exists(noteSearchProvider(searched)));
    EXPECT_FALSE(f.container.exists(noteTablesChangesProvider));
    EXPECT_FALSE(f.container.exists(noteTagsProvider("plan")));
}
