// The editor's exports: one note to a chosen file, a note with its linked notes, and their messages.
#include "tests/app/features/notes/note_editor_fixture.h"

#include <QDir>
#include <QFile>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

class NoteEditorExport : public NoteEditorFixture {
protected:
    QString read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace

TEST(NoteExportNames, ExtensionsCountsAndPathLabels) {
    const struct {
        const char* path;
        NoteExportFormat format;
        const char* result;
    } cases[] = {
        {"/tmp/plan", NoteExportFormat::markdown, "/tmp/plan.md"},
        {"/tmp/plan.md", NoteExportFormat::markdown, "/tmp/plan.md"},
        {"/tmp/X.PDF", NoteExportFormat::pdf, "/tmp/X.PDF"},
        {"/tmp/plan.htm", NoteExportFormat::html, "/tmp/plan.htm.html"},
        {"/tmp/notes.pdf.md", NoteExportFormat::pdf, "/tmp/notes.pdf.md.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ensureNoteExportExtension(QString::fromUtf8(c.path), c.format), QString::fromUtf8(c.result))
            << c.path;
    EXPECT_EQ(noteCountText(1), "1 note");
    EXPECT_EQ(noteCountText(12), "12 notes");
    EXPECT_EQ(notePathLabel("/home/me/plan.md"), "plan.md");
    EXPECT_EQ(notePathLabel("/home/me/export/"), "export");
    EXPECT_EQ(notePathLabel("plan.md"), "plan.md");
    EXPECT_EQ(noteExportFailedMessage(NoteExportFormat::html), "Couldn't export HTML.");
}

TEST_F(NoteEditorExport, ASingleExportWritesWhatIsOnScreenAndLinksTheFile) {
    const QString id = addNote("Launch plan", {textOp("Ship it\n")});
    const Note before = *row(id);
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());

    // Unchanged: the row is left alone, the file holds the note.
    hooks->savePath = dir.filePath("plan");
    await(page.model->exportAs(NoteExportFormat::markdown));
    EXPECT_EQ(hooks->suggestedNames, QStringList{"launch-plan.md"});
    EXPECT_TRUE(read(dir.filePath("plan.md")).contains("Ship it"));
    EXPECT_EQ(*row(id), before);
    EXPECT_EQ(page.message(), "Exported Markdown to ");
    ASSERT_TRUE(page.messenger->current());
    EXPECT_EQ(page.messenger->current()->linkText(), "plan.md");
    page.messenger->current()->activateLink();
    EXPECT_EQ(opener->opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath("plan.md"))});
    EXPECT_FALSE(page.model->isExporting());
    clock_.advance(3s);
    EXPECT_TRUE(page.message().isEmpty());

    // Edited: the edit is saved first and is in the file.
    page.body->setSelection(NoteSelection::caret(7));
    page.body->typeText(QStringLiteral(" today"));
    hooks->savePath = dir.filePath("edited.html");
    await(page.model->exportAs(NoteExportFormat::html));
    EXPECT_EQ(row(id)->contentPlain, "Ship it today");
    EXPECT_FALSE(page.model->isSavePending());
    EXPECT_TRUE(read(dir.filePath("edited.html")).contains("Ship it today"));
}

TEST_F(NoteEditorExport, AnExistingFileNamedOnlyByTheAddedExtensionIsReplacedOnlyAfterAsking) {
    const QString id = addNote("Plan", {textOp("New words\n")});
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());
    const QString existing = dir.filePath("plan.md");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old words");
    }
    hooks->savePath = dir.filePath("plan");
    hooks->replace = false;
    await(page.model->exportAs(NoteExportFormat::markdown));
    EXPECT_EQ(hooks->replaceAsked, QStringList{existing});
    EXPECT_EQ(read(existing), "old words");
    EXPECT_TRUE(page.message().isEmpty());
    EXPECT_FALSE(page.model->isExporting());

    hooks->replace = true;
    await(page.model->exportAs(NoteExportFormat::markdown));
    EXPECT_EQ(hooks->suggestedNames.size(), 2);
    EXPECT_EQ(page.message(), "Exported Markdown to ");
    EXPECT_TRUE(read(existing).contains("New words")) << read(existing).toStdString();

    // The dialog's own question covered a name typed with its extension.
    hooks->savePath = existing;
    await(page.model->exportAs(NoteExportFormat::markdown));
    EXPECT_EQ(hooks->replaceAsked.size(), 2);
}

TEST_F(NoteEditorExport, CancelledFailedAndSecondExports) {
    const QString id = addNote("Plan", {textOp("Body\n")});
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());

    hooks->savePath.reset();
    await(page.model->exportAs(NoteExportFormat::html));
    EXPECT_TRUE(page.message().isEmpty());
    EXPECT_FALSE(page.model->isExporting());

    // A folder that does not exist cannot take the file, and the message says so.
    hooks->savePath = dir.filePath("missing/plan.html");
    await(page.model->exportAs(NoteExportFormat::html));
    EXPECT_EQ(page.message(),
              "Couldn't export HTML. The folder “" + dir.filePath("missing") + "” does not exist.");
    EXPECT_FALSE(page.model->isExporting());

    // While one export runs a second is ignored.
    hooks->savePath = dir.filePath("plan.html");
    hooks->suggestedNames.clear();
    auto first = page.model->exportAs(NoteExportFormat::html);
    EXPECT_TRUE(page.model->isExporting());
    auto second = page.model->exportAs(NoteExportFormat::markdown);
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(hooks->suggestedNames, QStringList{"plan.html"});
    EXPECT_FALSE(QFile::exists(dir.filePath("plan.md")));
}

TEST_F(NoteEditorExport, LinkedNotesGoToOneFileOrAFolderAndAGoneNoteSaysSo) {
    const QString id = addNote("Plan", {textOp("Start\n")});
    const QString linked = addNote("Research", {textOp("Sources\n")});
    const QString backlink = addNote("Roadmap", {textOp("Later\n")});
    await(dao()->addLink(id, linked));
    await(dao()->addLink(backlink, id));
    OpenPage page(container, id);
    ASSERT_TRUE(page.loaded());

    hooks->linkedOptions.reset();
    await(page.model->exportLinked());
    EXPECT_EQ(hooks->suggestedNames, QStringList{});
    EXPECT_EQ(hooks->folderAsked, 0);

    hooks->linkedOptions = LinkedNoteExportOptions{NoteExportFormat::html, NoteLinkDirection::outbound,
                                                   NoteBundleOutput::combined};
    hooks->savePath = dir.filePath("bundle");
    await(page.model->exportLinked());
    EXPECT_EQ(page.message(), "Exported 2 notes as HTML to ");
    ASSERT_TRUE(page.messenger->current());
    EXPECT_EQ(page.messenger->current()->linkText(), "bundle.html");
    const QString combined = read(dir.filePath("bundle.html"));
    EXPECT_TRUE(combined.contains("Sources"));
    EXPECT_FALSE(combined.contains("Later"));

    hooks->linkedOptions = LinkedNoteExportOptions{NoteExportFormat::markdown, NoteLinkDirection::both,
                                                   NoteBundleOutput::separate};
    QDir(dir.path()).mkpath("out");
    hooks->folder = dir.filePath("out");
    await(page.model->exportLinked());
    EXPECT_EQ(page.message(), "Exported 3 notes as Markdown to ");
    EXPECT_EQ(page.messenger->current()->linkText(), "out");
    EXPECT_EQ(QDir(dir.filePath("out")).entryList({"*.md"}, QDir::Files).size(), 3);

    await(dao()->deleteNote(id));
    drainEvents();
    await(page.model->exportLinked());
    EXPECT_EQ(page.message(), "Couldn't export linked notes.");
    EXPECT_FALSE(page.model->isExporting());
}
