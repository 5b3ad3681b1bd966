// The notes list's model: the search pause, the header, the content states, filters and their menu,
// rows, selection, creating and deleting, and the bulk exports.
#include "app/core/database/daos/spaces_dao.h"
#include "app/features/notes/notes_screen_model.h"
#include "tests/app/features/notes/note_editor_fixture.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLocale>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

class NotesList : public NoteEditorFixture {
protected:
    std::unique_ptr<SnackBarMessenger> messenger = std::make_unique<SnackBarMessenger>();
    std::unique_ptr<NotesScreenModel> open() {
        auto model = std::make_unique<NotesScreenModel>();
        model->setMessenger(messenger.get());
        model->attach(container);
        EXPECT_TRUE(waitUntil([&] { return model->contentState() != NotesScreenModel::Loading; }));
        return model;
    }
    QString message() const { return messenger->current() ? messenger->current()->text() : QString(); }
    QStringList titles(const NotesScreenModel& model) {
        QStringList list;
        for (const auto& row : model.rows()->rows())
            list << row.title;
        return list;
    }
};

Project project(const QString& id, std::optional<QString> space) {
    Project p;
    p.id = id;
    p.name = id;
    p.spaceId = std::move(space);
    return p;
}

} // namespace

TEST(NotesListRules, PreviewsTimesAndProjectGroups) {
    EXPECT_EQ(notePreviewText("  First line\nsecond\r\nthird  "), "First line second third");
    EXPECT_EQ(notePreviewText(QString(120, u'a')), QString(120, u'a'));
    EXPECT_EQ(notePreviewText(QString(121, u'a')), QString(120, u'a') + "…");

    ScopedTimeZone zone("America/New_York");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(noteRowTime(local(2026, 12, 13, 9, 41)).startsWith("Dec 13, 2026 9:41"));
    EXPECT_TRUE(noteRowTime(local(2026, 12, 13, 9, 41)).endsWith("AM"));
    QLocale::setDefault(QLocale::c());

    Space work;
    work.id = "work";
    work.name = "Work";
    Space home;
    home.id = "home";
    home.name = "Home";
    const auto groups = noteProjectGroups({project("a", "home"), project("b", std::nullopt),
                                           project("c", "gone"), project("d", "work"), project("e", "home")},
                                          {work, home});
    ASSERT_EQ(groups.size(), 3u);
    const auto ids = [](const NoteProjectGroup& group) {
        QStringList list;
        for (const Project& p : group.projects)
            list << p.id;
        return list;
    };
    EXPECT_EQ(groups[0].header, "Work");
    EXPECT_EQ(ids(groups[0]), QStringList{"d"});
    EXPECT_EQ(groups[1].header, "Home");
    EXPECT_EQ(ids(groups[1]), QStringList({"a", "e"}));
    EXPECT_EQ(groups[2].header, "No space");
    EXPECT_EQ(ids(groups[2]), QStringList({"b", "c"}));
    EXPECT_TRUE(noteProjectGroups({}, {work}).empty());
}

TEST_F(NotesList, TypingRunsOneSearchForTheTrimmedTextAfterThePause) {
    addNote("Plan for launch");
    addNote("Groceries");
    auto model = open();
    int queries = 0;
    QObject::connect(model.get(), &NotesScreenModel::queryChanged, [&] { ++queries; });
    for (const QString text : {"pl", "pla", " plan "}) {
        model->setSearchText(text);
        clock_.advance(100ms);
    }
    clock_.advance(199ms);
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(model->search(), "");
    clock_.advance(1ms);
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(model->search(), "plan");
    ASSERT_TRUE(waitUntil([&] { return model->rows()->count() == 1; }));
    EXPECT_EQ(titles(*model), QStringList{"Plan for launch"});
    EXPECT_EQ(model->count(), 2) << "the count ignores the search";
    EXPECT_EQ(model->headerSubtitle(), "2 notes");
}

TEST_F(NotesList, EmptyAndNoMatchStates) {
    auto model = open();
    EXPECT_EQ(model->contentState(), NotesScreenModel::Empty);
    EXPECT_EQ(model->headerTitle(), "Notes");
    EXPECT_EQ(model->headerSubtitle(), "0 notes");
    model->toggleArchivedView();
    ASSERT_TRUE(waitUntil([&] { return model->contentState() == NotesScreenModel::ArchivedEmpty; }));
    EXPECT_EQ(model->headerTitle(), "Archived");
    model->toggleArchivedView();

    const QString launch = addProject("Launch", "#2D7DA0");
    addNote("Plan");
    ASSERT_TRUE(waitUntil([&] { return model->contentState() == NotesScreenModel::List; }));
    EXPECT_EQ(model->headerSubtitle(), "1 note");

    model->setSearchText("zebra");
    clock_.advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return model->contentState() == NotesScreenModel::NoMatch; }));
    EXPECT_EQ(model->noMatchText(), "No notes match \"zebra\"");
    model->toggleProjectFilter(launch);
    EXPECT_EQ(model->noMatchText(), "No notes match \"zebra\" with these filters");
    model->clearSearch();
    clock_.advance(300ms);
    ASSERT_TRUE(waitUntil(
        [&] { return model->contentState() == NotesScreenModel::NoMatch && model->search().isEmpty(); }));
    EXPECT_EQ(model->noMatchText(), "No notes match the selected filters");

    // "Clear" keeps the search.
    model->setSearchText("plan");
    clock_.advance(300ms);
    model->clearFilters();
    EXPECT_FALSE(model->hasFilters());
    EXPECT_EQ(model->search(), "plan");
    EXPECT_TRUE(waitUntil([&] { return model->contentState() == NotesScreenModel::List; }));
}

TEST_F(NotesList, FiltersNarrowTheListAndTheirMenusAndChipsFollow) {
    const QString launch = addProject("Launch", "#2D7DA0");
    addProject("Hiring", "#C8503C");
    const QString planId = addNote("Plan", {}, false, launch);
    addNote("Loose");
    const Tag idea = await(dao()->findOrCreateTag("Idea"));
    await(dao()->setNoteTags(planId, {idea.id}));
    auto model = open();
    ASSERT_TRUE(waitUntil([&] { return model->rows()->count() == 2 && model->tagMenu().size() == 1; }));

    const QVariantList menu = model->projectMenu();
    ASSERT_EQ(menu.size(), 3);
    EXPECT_EQ(menu[0].toMap().value("kind"), "header");
    EXPECT_EQ(menu[0].toMap().value("text"), "No space");

    model->toggleProjectFilter(launch);
    ASSERT_TRUE(waitUntil([&] { return model->rows()->count() == 1; }));
    EXPECT_EQ(model->selectedProjectCount(), 1);
    EXPECT_EQ(model->activeProjects().size(), 1);
    EXPECT_TRUE(model->projectMenu()[1].toMap().value("checked").toBool() ||
                model->projectMenu()[2].toMap().value("checked").toBool());
    model->toggleTagFilter(idea.id);
    EXPECT_EQ(model->activeTags().first().toMap().value("name"), "Idea");
    model->toggleProjectFilter(launch);
    EXPECT_TRUE(model->activeProjects().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return titles(*model) == QStringList{"Plan"}; }));
}

TEST_F(NotesList, RowsSelectionAndSelectAll) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString launch = addProject("Launch", "#2D7DA0");
    addNote("  ", {textOp("Line one\nline two\n")}, false, launch);
    addNote("Second");
    addNote("Third");
    auto model = open();
    QAbstractItemModelTester tester(model->rows());
    const auto& rows = model->rows()->rows();
    const auto findUntitled = [&] {
        return std::find_if(rows.begin(), rows.end(),
                            [](const auto& r) { return r.title == "Untitled note"; });
    };
    // The rows come before the projects list may have arrived; they are rebuilt when it does.
    ASSERT_TRUE(waitUntil([&] {
        return model->rows()->count() == 3 && findUntitled() != rows.end() &&
               findUntitled()->projectName == "Launch" &&
               model->rows()
                       ->index(int(findUntitled() - rows.begin()))
                       .data(NoteRowListModel::PreviewRole)
                       .toString() == "Line one line two";
    }));
    const auto untitled = findUntitled();
    const QModelIndex shown = model->rows()->index(int(untitled - rows.begin()));
    EXPECT_EQ(untitled->projectName, "Launch");
    const QString time = shown.data(NoteRowListModel::TimeRole).toString();
    EXPECT_TRUE(time.startsWith("Mar 13, 2026 8:30")) << time.toStdString();
    QLocale::setDefault(QLocale::c());

    model->enterSelectionMode();
    EXPECT_EQ(model->headerTitle(), "0 selected");
    EXPECT_EQ(model->headerSubtitle(), "Choose notes to export");
    model->activateRow(rows[0].note.id);
    EXPECT_TRUE(model->rows()->rows()[0].selected);
    model->setSearchText("second");
    clock_.advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return model->rows()->count() == 1; }));
    model->selectAll();
    EXPECT_EQ(model->selectedCount(), 1);
    EXPECT_EQ(model->headerTitle(), "1 selected");
    model->toggleArchivedView();
    EXPECT_FALSE(model->selectionMode());
    EXPECT_EQ(model->selectedCount(), 0);
}

TEST_F(NotesList, ANewNoteFromTheArchivedViewReturnsToTheActiveViewAndOpens) {
    auto model = open();
    model->toggleArchivedView();
    await(model->createNewNote());
    EXPECT_FALSE(model->showArchived());
    const QString location = router()->location();
    ASSERT_TRUE(location.startsWith("/notes/"));
    EXPECT_TRUE(row(location.mid(7)).has_value());
}

TEST_F(NotesList, DeletingAsksAndArchivingMovesTheRow) {
    const QString id = addNote("Plan");
    const QString other = addNote("Other");
    auto model = open();
    ASSERT_TRUE(waitUntil([&] { return model->rows()->count() == 2; }));
    model->deleteNote(id);
    ASSERT_TRUE(waitUntil([&] { return navigator()->count() == 1; }));
    EXPECT_EQ(
        navigator()->data(navigator()->index(0), RootNavigator::PropertiesRole).toMap().value("noteTitle"),
        "Plan");
    navigator()->close(navigator()->idOf(QStringLiteral("DeleteNoteDialog")), true);
    ASSERT_TRUE(waitUntil([&] { return !row(id).has_value(); }));
    model->archiveNote(other);
    ASSERT_TRUE(waitUntil([&] { return model->contentState() == NotesScreenModel::Empty; }));
    model->toggleArchivedView();
    ASSERT_TRUE(waitUntil([&] { return model->rows()->count() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return model->count() == 1; })) << "the archived view counts its notes";
    model->unarchiveNote(other);
    EXPECT_TRUE(waitUntil([&] { return model->contentState() == NotesScreenModel::ArchivedEmpty; }));
    EXPECT_TRUE(waitUntil([&] { return model->count() == 0; }));
}

TEST_F(NotesList, BulkExports) {
    addNote("One", {textOp("First\n")});
    addNote("Two", {textOp("Second\n")});
    addNote("Gone", {textOp("Old\n")}, true);
    auto model = open();
    ASSERT_TRUE(waitUntil([&] { return model->rows()->count() == 2 && model->activeNotes().size() == 2; }));

    // A cancelled folder shows nothing and frees the page.
    hooks->folder.reset();
    await(model->exportNotes(model->activeNotes(), false, NoteExportFormat::markdown));
    EXPECT_TRUE(message().isEmpty());
    EXPECT_FALSE(model->isExporting());

    // "Export all" from the archived view writes the active notes.
    QDir(dir.path()).mkpath("all");
    hooks->folder = dir.filePath("all");
    model->toggleArchivedView();
    model->exportAll("html");
    ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), "Exported 2 notes as HTML.");
    EXPECT_EQ(QDir(dir.filePath("all")).entryList({"*.html"}, QDir::Files).size(), 2);
    clock_.advance(3s);
    EXPECT_TRUE(message().isEmpty());
    model->toggleArchivedView();
    ASSERT_TRUE(waitUntil([&] { return model->rows()->count() == 2; }));

    // One selected note; selection mode ends.
    QDir(dir.path()).mkpath("one");
    hooks->folder = dir.filePath("one");
    model->enterSelectionMode();
    model->toggleNoteSelection(model->rows()->rows()[0].note.id);
    model->exportSelected("markdown");
    ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), "Exported 1 note as Markdown.");
    EXPECT_FALSE(model->selectionMode());

    // A folder that does not exist.
    hooks->folder = dir.filePath("missing");
    await(model->exportNotes(model->activeNotes(), false, NoteExportFormat::html));
    EXPECT_EQ(message(),
              "Couldn't export HTML. The folder “" + dir.filePath("missing") + "” does not exist.");
    EXPECT_FALSE(model->isExporting());
}
