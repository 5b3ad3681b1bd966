#pragma once

// The editor page's world for tests: a database in a temporary app-data folder, the notes routes with a
// router kept alive, the test clock in New York, and the page's outside hooks faked: the link opener
// records, the image picker, the code editor and the table editor answer what the test queued.

#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/router/router.h"
#include "app/features/notes/note_dialogs.h"
#include "app/features/notes/note_editor_screen_model.h"
#include "app/features/notes/note_export_flows.h"
#include "app/features/notes/notes_feature.h"
#include "app/shared/widgets/layout/external_link.h"
#include "tests/app/core/notes/note_ops.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace orvel::test {

struct NoteEditorHooks {
    std::optional<QString> pickedImage;
    std::function<std::optional<NoteCodeBlock>(NoteCodeBlock)> editCode = [](NoteCodeBlock) {
        return std::nullopt;
    };
    std::function<std::optional<NoteTable>(NoteTable)> editTable = [](NoteTable) { return std::nullopt; };
    // When set, the code and table editors are the real dialogs on this navigator.
    std::shared_ptr<RootNavigator> dialogs;
    // The export dialogs: what they answer, and what they were asked.
    std::optional<QString> savePath;
    std::optional<QString> folder;
    std::optional<LinkedNoteExportOptions> linkedOptions;
    bool replace = false;
    QStringList suggestedNames;
    QStringList replaceAsked;
    int folderAsked = 0;
};

inline QCoro::Task<std::optional<QString>> answerPicker(std::shared_ptr<NoteEditorHooks> hooks) {
    std::optional<QString> answer = hooks->pickedImage;
    co_return answer;
}
inline QCoro::Task<std::optional<QString>> answerSave(std::shared_ptr<NoteEditorHooks> hooks, QString name) {
    hooks->suggestedNames << name;
    std::optional<QString> answer = hooks->savePath; // co_return moves from what it is given
    co_return answer;
}
inline QCoro::Task<std::optional<QString>> answerFolder(std::shared_ptr<NoteEditorHooks> hooks) {
    ++hooks->folderAsked;
    std::optional<QString> answer = hooks->folder;
    co_return answer;
}
inline QCoro::Task<std::optional<LinkedNoteExportOptions>>
answerLinked(std::shared_ptr<NoteEditorHooks> hooks) {
    std::optional<LinkedNoteExportOptions> answer = hooks->linkedOptions;
    co_return answer;
}
inline QCoro::Task<bool> answerReplace(std::shared_ptr<NoteEditorHooks> hooks, QString path) {
    hooks->replaceAsked << path;
    co_return hooks->replace;
}
inline QCoro::Task<std::optional<NoteCodeBlock>> answerCode(std::shared_ptr<NoteEditorHooks> hooks,
                                                            NoteCodeBlock block) {
    if (hooks->dialogs) co_return co_await detail::editNoteCode(hooks->dialogs, std::move(block));
    co_return hooks->editCode(block);
}
inline QCoro::Task<std::optional<NoteTable>> answerTable(std::shared_ptr<NoteEditorHooks> hooks,
                                                         NoteTable table) {
    if (hooks->dialogs) co_return co_await detail::editNoteTable(hooks->dialogs, std::move(table));
    co_return hooks->editTable(table);
}

class NoteEditorFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2026, 3, 13, 9, 30)};
    ScopedClock scopedClock_{clock_};
    QTemporaryDir dir{scratchTemplate()};
    std::shared_ptr<test::FakeLinkOpener> opener = std::make_shared<test::FakeLinkOpener>();
    std::shared_ptr<NoteEditorHooks> hooks = std::make_shared<NoteEditorHooks>();
    ProviderContainer container{{
        appDataDirectoryProvider.overrideWithValue(dir.path()),
        routeTableProvider.overrideWithValue(
            std::make_shared<const RouteTable>(notesFeature().routes, QStringLiteral("/notes"))),
        urlOpenerProvider.overrideWithValue(opener->asUrlOpener()),
        noteImagePickerProvider.overrideWithValue(NoteImagePicker([h = hooks] { return answerPicker(h); })),
        noteCodeEditorProvider.overrideWithValue(
            NoteCodeEditor([h = hooks](NoteCodeBlock block) { return answerCode(h, std::move(block)); })),
        noteTableEditorProvider.overrideWithValue(
            NoteTableEditor([h = hooks](NoteTable table) { return answerTable(h, std::move(table)); })),
        noteSaveLocationPickerProvider.overrideWithValue(NoteSaveLocationPicker(
            [h = hooks](QString name, NoteExportFormat) { return answerSave(h, std::move(name)); })),
        noteExportDirectoryPickerProvider.overrideWithValue(
            NoteExportDirectoryPicker([h = hooks] { return answerFolder(h); })),
        linkedNoteExportAskerProvider.overrideWithValue(
            LinkedNoteExportAsker([h = hooks] { return answerLinked(h); })),
        noteExportReplaceConfirmerProvider.overrideWithValue(NoteExportReplaceConfirmer(
            [h = hooks](QString path) { return answerReplace(h, std::move(path)); })),
    }};
    Subscription routerKept = container.listen(routerProvider, [](const auto&...) {});

    std::shared_ptr<NotesDao> dao() { return container.read(notesDaoProvider); }
    std::shared_ptr<Router> router() { return container.read(routerProvider); }
    std::shared_ptr<RootNavigator> navigator() { return container.read(rootNavigatorKey); }

    // A stored note, updated an hour before the clock's time.
    QString addNote(const QString& title, const QJsonArray& body = {}, bool archived = false,
                    std::optional<QString> project = std::nullopt) {
        auto note = NotesCompanion::insert(title);
        const QString id = genId();
        note.id = id;
        const NoteDocument document = body.isEmpty() ? NoteDocument() : documentOf(body);
        note.content = body.isEmpty() ? QString() : document.toJson();
        note.contentPlain = notePlainText(document);
        note.isArchived = archived;
        note.projectId = project;
        note.createdAt = clock_.now().addSecs(-7200);
        note.updatedAt = clock_.now().addSecs(-3600);
        await(dao()->upsertNote(note));
        return id;
    }
    QString addProject(const QString& name, const QString& color) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        project.color = color;
        await(container.read(projectsDaoProvider)->insertProject(project));
        return id;
    }
    std::optional<Note> row(const QString& id) { return await(dao()->getNoteById(id)); }
};

// One open page over a controller without an editor item.
struct OpenPage {
    std::unique_ptr<NoteEditorController> body = std::make_unique<NoteEditorController>();
    std::unique_ptr<SnackBarMessenger> messenger = std::make_unique<SnackBarMessenger>();
    std::unique_ptr<NoteEditorScreenModel> model = std::make_unique<NoteEditorScreenModel>();

    OpenPage(ProviderContainer& container, const QString& id) {
        model->setNoteId(id);
        model->setBody(body.get());
        model->setMessenger(messenger.get());
        model->attach(container);
    }
    bool loaded() {
        return waitUntil([&] { return model->isLoaded(); });
    }
    // Leaves the page: the model goes first, as the view's items do.
    void leave() {
        model.reset();
        body.reset();
    }
    QString message() const { return messenger->current() ? messenger->current()->text() : QString(); }
};

} // namespace orvel::test
