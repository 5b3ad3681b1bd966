// The note editor page's model: loading, saving only what changed, leaving (save or delete), delete,
// archive, project, links, outline, inserts, links opened, the style label and tags.
#include "app/core/notes/append_note_paragraph.h"
#include "app/core/notes/open_note_editors.h"
#include "app/features/notes/note_editor_rules.h"
#include "tests/app/features/notes/note_editor_fixture.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLocale>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const QJsonObject noteEditorScreenModelH1{{"header", 1}}, noteEditorScreenModelH2{{"header", 2}},
    h3{{"header", 3}};

class NoteEditorModel : public NoteEditorFixture {};

QStringList outlineTexts(const NoteEditorScreenModel& model) {
    QStringList texts;
    for (const auto& row : model.outline()->rows())
        texts << row.entry.text;
    return texts;
}

} // namespace

TEST_F(NoteEditorModel, AnUnknownNoteGoesBackToTheListWithoutAMessage) {
    router()->go(QStringLiteral("/notes/missing"));
    OpenPage page(container, QStringLiteral("missing"));
    ASSERT_TRUE(waitUntil([&] { return router()->location() == "/notes"; }));
    EXPECT_TRUE(page.model->isLoading());
    EXPECT_TRUE(page.message().isEmpty());
}

TEST_F(NoteEditorModel, TypingSavesOnceHalfASecondAfterTheLastKeyWithTheEditedColumns) {
    const QString project = addProject("Launch", "#2D7DA0");
    const QString id = addNote("Plan", {textOp("Body\n")}, false, project);
    const Note before = *row(id);
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    EXPECT_FALSE(page.model->isLoading());
    EXPECT_EQ(page.model->title(), "Plan");
    EXPECT_EQ(page.model->projectId(), project);

    // Two seconds of typing with 300 ms pauses.
    for (int key = 0; key < 7; ++key) {
        page.body->setSelection(NoteSelection::caret(page.body->length() - 1));
        page.body->typeText(QStringLiteral("x"));
        clock_.advance(300ms);
        EXPECT_EQ(row(id)->updatedAt, before.updatedAt) << "written while typing, after key " << key;
    }
    page.model->setTitle(QStringLiteral("Plan B"));
    clock_.advance(499ms);
    EXPECT_EQ(row(id)->title, "Plan");
    const QDateTime savedAt = clock_.now().addMSecs(1);
    clock_.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return row(id)->title == "Plan B"; }));
    const Note after = *row(id);
    EXPECT_EQ(after.content, page.body->contentJson());
    EXPECT_EQ(after.contentPlain, "Bodyxxxxxxx");
    EXPECT_EQ(after.projectId, project);
    EXPECT_EQ(after.updatedAt.toSecsSinceEpoch(), savedAt.toSecsSinceEpoch()) << "stored in whole seconds";
    EXPECT_EQ(after.createdAt, before.createdAt);
    EXPECT_FALSE(after.isArchived);
}

TEST_F(NoteEditorModel, LeavingBothFieldsSavesAtOnce) {
    const QString id = addNote("Plan", {textOp("Body\n")});
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    page.model->setTitle(QStringLiteral("Plan, edited"));
    EXPECT_TRUE(page.model->isSavePending());
    page.model->fieldsLostFocus();
    EXPECT_FALSE(page.model->isSavePending());
    EXPECT_TRUE(waitUntil([&] { return row(id)->title == "Plan, edited"; }));
}

TEST_F(NoteEditorModel, OpeningAndLeavingWithoutAnEditWritesNothing) {
    // A body stored as plain text (not an operation list) is opened with its text and left alone too.
    auto legacy = NotesCompanion::insert(QStringLiteral("Legacy"));
    legacy.id = QStringLiteral("legacy");
    legacy.content = QStringLiteral("just words");
    legacy.contentPlain = QStringLiteral("just words");
    legacy.updatedAt = clock_.now().addDays(-3);
    await(dao()->upsertNote(legacy));
    for (const QString& id : {addNote("Plan", {textOp("Body\n")}), QStringLiteral("legacy")}) {
        const Note before = *row(id);
        {
            OpenPage page(container, id);
            ASSERT_TRUE(page.loaded());
            EXPECT_FALSE(page.model->hasUnsavedChanges());
            page.model->setTitle(before.title); // no change
            page.model->fieldsLostFocus();
            clock_.advance(2s);
            page.leave();
        }
        drainEvents();
        EXPECT_EQ(*row(id), before) << id.toStdString();
    }
    OpenPage page(container, QStringLiteral("legacy"));
    ASSERT_TRUE(page.loaded());
    EXPECT_EQ(page.body->plainText(), "just words");
}

TEST_F(NoteEditorModel, LeavingDeletesOnlyANoteLeftEmpty) {
    const struct {
        const char* name;
        QString title;
        QJsonArray body;
        bool archived;
        bool kept;
    } cases[] = {
        {"empty", "", {}, false, false},
        {"title of spaces", "   ", {textOp(" \n")}, false, false},
        {"title", "Idea", {}, false, true},
        {"image only", "", {embedOp("image", "note-images/a.png"), textOp("\n")}, false, true},
        {"table only", "", {embedOp("table", NoteTable::initial().encode()), textOp("\n")}, false, true},
        {"code only", "", {embedOp("code", NoteCodeBlock{}.encode()), textOp("\n")}, false, true},
        {"archived and empty", "", {}, true, true},
    };
    for (const auto& c : cases) {
        const QString id = addNote(c.title, c.body, c.archived);
        {
            OpenPage page(container, id);
            ASSERT_TRUE(page.loaded()) << c.name;
            page.leave();
        }
        EXPECT_EQ(row(id).has_value(), c.kept) << c.name;
    }
}

TEST_F(NoteEditorModel, TextTypedJustBeforeLeavingIsInTheRowOnceTheDatabaseCloses) {
    const QString id = addNote("Plan", {textOp("Body\n")});
    {
        OpenPage page(container, id);
        ASSERT_TRUE(page.loaded());
        page.body->setSelection(NoteSelection::caret(4));
        page.body->typeText(QStringLiteral(" and more"));
        page.leave(); // the save timer is still pending
    }
    // Closing the database lets queued work finish first.
    const QString folder = dir.path();
    container.dispose();
    AppDatabase reopened([folder] { return folder; });
    const auto note = await(reopened.notesDao().getNoteById(id));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->contentPlain, "Body and more");
}

TEST_F(NoteEditorModel, DeletingAsksThenRemovesTheRowAndItsUnsharedImagesAndWritesNothingMore) {
    QDir(dir.path()).mkpath(NoteImageStore::folderName);
    const auto image = [&](const QString& name) {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("note-images/") + name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG");
        return QStringLiteral("note-images/") + name;
    };
    const QString own = image("own.png"), shared = image("shared.png");
    const QString id =
        addNote("", {embedOp("image", own), textOp("\n"), embedOp("image", shared), textOp("\n")});
    addNote("Other", {embedOp("image", shared), textOp("\n")});
    router()->go(QStringLiteral("/notes/") + id);
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());

    // Dismissed by the barrier: kept.
    page.model->requestDelete();
    ASSERT_TRUE(waitUntil([&] { return navigator()->count() == 1; }));
    EXPECT_EQ(navigator()->openDialogs(), QStringList{"DeleteNoteDialog"});
    EXPECT_EQ(
        navigator()->data(navigator()->index(0), RootNavigator::PropertiesRole).toMap().value("noteTitle"),
        "Untitled note");
    navigator()->close(navigator()->idOf(QStringLiteral("DeleteNoteDialog")));
    drainEvents();
    EXPECT_TRUE(row(id));

    page.model->setTitle(QStringLiteral("Edited"));
    page.model->requestDelete();
    ASSERT_TRUE(waitUntil([&] { return navigator()->count() == 1; }));
    navigator()->close(navigator()->idOf(QStringLiteral("DeleteNoteDialog")), true);
    ASSERT_TRUE(waitUntil([&] { return router()->location() == "/notes"; }));
    EXPECT_FALSE(row(id));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(QDir(dir.path()).filePath(own)); }));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(shared)));
    clock_.advance(2s);
    page.leave();
    drainEvents();
    EXPECT_FALSE(row(id)) << "nothing is written after a delete";
}

TEST_F(NoteEditorModel, ArchivingGoesToTheListUnarchivingStaysAndNeitherMovesTheUpdateTime) {
    const QString id = addNote("Plan", {textOp("Body\n")});
    const QDateTime updated = row(id)->updatedAt;
    router()->go(QStringLiteral("/notes/") + id);
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    await(page.model->setArchived(true));
    EXPECT_TRUE(page.model->isArchived());
    EXPECT_EQ(router()->location(), "/notes");
    router()->go(QStringLiteral("/notes/") + id);
    await(page.model->setArchived(false));
    EXPECT_FALSE(page.model->isArchived());
    EXPECT_EQ(router()->location(), "/notes/" + id);
    EXPECT_EQ(row(id)->updatedAt, updated);
    EXPECT_FALSE(row(id)->isArchived);
}

TEST_F(NoteEditorModel, AProjectChipSchedulesASaveAndInboxMeansNoProject) {
    const QString project = addProject("Launch", "#C8503C");
    const QString id = addNote("Plan", {textOp("Body\n")});
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    ASSERT_TRUE(waitUntil([&] { return page.model->projectsStatus() == TaskCreationProjectsModel::Ready; }));
    QAbstractItemModelTester tester(page.model->projects());
    EXPECT_FALSE(page.model->hasProject());
    EXPECT_TRUE(page.model->projectColor().isEmpty());

    page.model->selectProject(project);
    EXPECT_TRUE(page.model->hasProject());
    EXPECT_EQ(page.model->projectColor(), "#C8503C");
    EXPECT_TRUE(page.model->isSavePending());
    clock_.advance(500ms);
    ASSERT_TRUE(waitUntil([&] { return row(id)->projectId == project; }));

    page.model->selectProject(QString());
    clock_.advance(500ms);
    EXPECT_TRUE(waitUntil([&] { return !row(id)->projectId.has_value(); }));
    EXPECT_FALSE(page.model->hasProject());
}

TEST_F(NoteEditorModel, LinksLeaveOutThisNoteAndLinkedOnesAndRefreshBothLists) {
    const QString id = addNote("Plan");
    const QString other = addNote("Research");
    const QString source = addNote("Roadmap");
    await(dao()->addLink(source, id));
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    QAbstractItemModelTester tester(page.model->outboundLinks());
    EXPECT_EQ(page.model->linkExcludeIds(), QStringList{id});
    EXPECT_EQ(page.model->outboundLinks()->count(), 0);
    ASSERT_EQ(page.model->backlinks()->count(), 1);
    EXPECT_EQ(page.model->backlinks()->data(page.model->backlinks()->index(0), NoteLinkListModel::TitleRole),
              "Roadmap");

    await(page.model->addLinkTo(other));
    EXPECT_EQ(page.model->linkExcludeIds(), QStringList({id, other}));
    await(page.model->removeLinkTo(other));
    EXPECT_EQ(page.model->outboundLinks()->count(), 0);
    EXPECT_EQ(page.model->linkExcludeIds(), QStringList{id});
}

TEST_F(NoteEditorModel, TheOutlineFoldsSectionsAndForgetsKeysThatDisappear) {
    const QString id =
        addNote("Plan", {textOp("Goals"), textOp("\n", noteEditorScreenModelH1), textOp("Scope"),
                         textOp("\n", noteEditorScreenModelH2), textOp("Detail"), textOp("\n", h3),
                         textOp("Risks"), textOp("\n", noteEditorScreenModelH2), textOp("Next"),
                         textOp("\n", noteEditorScreenModelH1)});
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    QAbstractItemModelTester tester(page.model->outline());
    EXPECT_EQ(outlineTexts(*page.model), QStringList({"Goals", "Scope", "Detail", "Risks", "Next"}));
    const auto& rows = page.model->outline()->rows();
    EXPECT_TRUE(rows[0].hasChildren);
    EXPECT_FALSE(rows[2].hasChildren);

    page.model->toggleOutlineSection(QStringLiteral("h2:Scope#0"));
    EXPECT_EQ(outlineTexts(*page.model), QStringList({"Goals", "Scope", "Risks", "Next"}));
    EXPECT_TRUE(page.model->outline()->rows()[1].collapsed);
    page.model->toggleOutlineSection(QStringLiteral("h1:Goals#0"));
    EXPECT_EQ(outlineTexts(*page.model), QStringList({"Goals", "Next"}));
    page.model->toggleOutlineSection(QStringLiteral("h1:Goals#0"));
    EXPECT_EQ(outlineTexts(*page.model), QStringList({"Goals", "Scope", "Risks", "Next"}));

    // Renaming the folded heading drops its key; an emptied heading stays as an untitled entry.
    page.body->replaceText(6, 5, QStringLiteral("Range"));
    EXPECT_FALSE(page.model->collapsedSections().contains("h2:Scope#0"));
    EXPECT_EQ(outlineTexts(*page.model), QStringList({"Goals", "Range", "Detail", "Risks", "Next"}));
    page.body->replaceText(0, 5, QString());
    EXPECT_EQ(outlineTexts(*page.model).first(), "");
}

TEST_F(NoteEditorModel, InsertsPutTheDateCodeAndTablesAtTheSelection) {
    const QString id = addNote("Plan", {textOp("Due: soon\n")});
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    page.body->setSelection({5, 9});
    page.model->insertDate();
    EXPECT_EQ(page.body->plainText(), "Due: Friday, March 13, 2026");
    EXPECT_EQ(page.body->selection(), NoteSelection::caret(27));
    QLocale::setDefault(QLocale::c());

    hooks->editCode = [](NoteCodeBlock block) {
        block.language = QStringLiteral("python");
        block.code = QStringLiteral("print(\"hi\")");
        return std::optional(block);
    };
    page.body->setSelection(NoteSelection::caret(page.body->length() - 1));
    await(page.model->insertCodeBlock());
    const NoteDocument withCode = page.body->document();
    const auto code =
        std::find_if(withCode.operations().begin(), withCode.operations().end(),
                     [](const NoteOperation& op) { return op.embed && op.embed->type == "code"; });
    ASSERT_NE(code, withCode.operations().end());
    EXPECT_EQ(NoteCodeBlock::decode(code->embed->data).code, "print(\"hi\")");

    hooks->editTable = [](NoteTable) { return std::optional(NoteTable{{{"A", "B"}, {"1", "2"}}}); };
    await(page.model->insertTableBlock());
    EXPECT_TRUE(page.body->plainText().endsWith("A B\n1 2")) << page.body->plainText().toStdString();

    // A cancelled editor keeps the new empty block; a cancelled picker does nothing.
    const QString before = page.body->contentJson();
    hooks->pickedImage.reset();
    await(page.model->insertImageFromPicker());
    EXPECT_EQ(page.body->contentJson(), before);
    EXPECT_TRUE(page.message().isEmpty());
}

TEST_F(NoteEditorModel, FailedInsertsSayWhatWentWrongAndTheMessageHidesAfterThreeSeconds) {
    const QString id = addNote("Plan", {textOp("Body\n")});
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    hooks->pickedImage = dir.filePath("missing.png");
    await(page.model->insertImageFromPicker());
    EXPECT_EQ(page.message(), "Couldn't add that image.");
    clock_.advance(3s);
    EXPECT_TRUE(page.message().isEmpty());

    await(page.model->handleDrop(DroppedImageBytes{QByteArray("x"), QStringLiteral("not an extension")}));
    EXPECT_EQ(page.message(), "Couldn't add the dropped item.");
    emit page.body->imagePasteFailed();
    EXPECT_EQ(page.message(), "Couldn't add the pasted image.");
}

TEST_F(NoteEditorModel, OnlyWebAndMailAddressesOpen) {
    const struct {
        const char* text;
        const char* opens;
    } cases[] = {
        {"example.com", "https://example.com"},
        {" https://example.com/a?b=1 ", "https://example.com/a?b=1"},
        {"http://example.com", "http://example.com"},
        {"mailto:a@b.co", "mailto:a@b.co"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://example.com", nullptr},
        {"", nullptr},
        {"not a uri %%", nullptr},
    };
    for (const auto& c : cases) {
        const auto url = noteLinkToOpen(QString::fromUtf8(c.text));
        EXPECT_EQ(url ? url->toString() : QString(), c.opens ? QString::fromUtf8(c.opens) : QString())
            << c.text;
    }
    const QString id = addNote("Plan");
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    EXPECT_TRUE(page.model->launchLink(QStringLiteral("example.com")));
    EXPECT_FALSE(page.model->launchLink(QStringLiteral("javascript:alert(1)")));
    EXPECT_EQ(opener->opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com"))});
}

TEST_F(NoteEditorModel, TheStyleSelectorNamesTheStyleAtTheSelection) {
    EXPECT_EQ(noteTextStyleLabel(false, 0), "Normal");
    EXPECT_EQ(noteTextStyleLabel(false, 2), "Heading 2");
    EXPECT_EQ(noteTextStyleLabel(false, 5), "Normal");
    EXPECT_EQ(noteTextStyleLabel(true, 2), "Code");

    const QString id = addNote("Plan", {textOp("Scope"), textOp("\n", noteEditorScreenModelH2),
                                        textOp("run "), textOp("make", {{"code", true}}), textOp("\n")});
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    page.body->setSelection({1, 3});
    EXPECT_EQ(page.model->styleLabel(), "Heading 2");
    page.body->setSelection({10, 14});
    EXPECT_EQ(page.model->styleLabel(), "Code");
    page.body->setSelection({1, 1});
    page.body->setHeader(0);
    EXPECT_EQ(page.model->styleLabel(), "Normal");
    EXPECT_TRUE(page.body->document().lineAttributesAt(1).isEmpty());
}

TEST_F(NoteEditorModel, TagsSuggestAddAndRemove) {
    const QString id = addNote("Plan");
    const Tag plan = await(dao()->findOrCreateTag(QStringLiteral("Plan")));
    const Tag planning = await(dao()->findOrCreateTag(QStringLiteral("Planning")));
    const Tag people = await(dao()->findOrCreateTag(QStringLiteral("People")));
    await(dao()->setNoteTags(id, {planning.id}));
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    QAbstractItemModelTester tester(page.model->tags());
    ASSERT_TRUE(waitUntil(
        [&] { return page.model->tags()->count() == 1 && !page.model->tagSuggestions("p").isEmpty(); }));

    const auto names = [&](const QString& text) {
        QStringList list;
        for (const QVariant& v : page.model->tagSuggestions(text))
            list << v.toMap().value("name").toString();
        return list;
    };
    EXPECT_EQ(names(QStringLiteral("PLA")), QStringList{"Plan"});
    EXPECT_EQ(names(QStringLiteral("pl")), QStringList({"People", "Plan"}));
    EXPECT_EQ(names(QStringLiteral("e")), QStringList{"People"});
    EXPECT_EQ(names(QStringLiteral("  ")), QStringList{});

    int cleared = 0;
    QObject::connect(page.model.get(), &NoteEditorScreenModel::tagFieldCleared, [&] { ++cleared; });
    await(page.model->submitTagText(QStringLiteral(" plan ")));
    ASSERT_TRUE(waitUntil([&] { return page.model->tags()->count() == 2; }));
    EXPECT_EQ(cleared, 1);
    const auto allTags = await(dao()->getTagsForNote(id));
    EXPECT_EQ(allTags.size(), 2u);
    EXPECT_EQ(allTags[0].id, plan.id) << "the existing tag, not a new one";

    await(page.model->addTagById(plan.id));
    EXPECT_EQ(cleared, 2);
    await(page.model->removeTagById(planning.id));
    EXPECT_TRUE(waitUntil([&] { return page.model->tags()->count() == 1; }));
    await(page.model->submitTagText(QStringLiteral("Design")));
    EXPECT_TRUE(waitUntil([&] { return page.model->tags()->count() == 2; }));
}

TEST_F(NoteEditorModel, AChangeWrittenElsewhereIsTakenUnlessThePageHasUnsavedEdits) {
    const QString id = addNote("Plan", {textOp("Body\n")});
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());

    await(dao()->modifyNote(id, [](const Note&) {
        NotesCompanion change;
        change.title = QStringLiteral("Renamed elsewhere");
        return std::optional(change);
    }));
    ASSERT_TRUE(waitUntil([&] { return page.model->title() == "Renamed elsewhere"; }));
    EXPECT_FALSE(page.model->hasUnsavedChanges());

    page.model->setTitle(QStringLiteral("Mine"));
    await(dao()->modifyNote(id, [](const Note&) {
        NotesCompanion change;
        change.title = QStringLiteral("Theirs");
        return std::optional(change);
    }));
    drainEvents();
    EXPECT_EQ(page.model->title(), "Mine");
    clock_.advance(500ms);
    EXPECT_TRUE(waitUntil([&] { return row(id)->title == "Mine"; }));

    // An append reaches the open document and is saved with it.
    await(appendNoteParagraph(id, dao(), QStringLiteral("Added by capture")));
    EXPECT_TRUE(page.body->plainText().endsWith("Added by capture"));
    EXPECT_TRUE(waitUntil([&] { return row(id)->contentPlain.endsWith("Added by capture"); }));
}
