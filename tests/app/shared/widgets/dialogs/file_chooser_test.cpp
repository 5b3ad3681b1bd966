// The app's file dialog: what a typed name means and when a choice is taken, and the dialog itself on
// screen, opened through the app's file chooser the way notes and backups open it, driven with real key
// presses and clicks. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/platform/file_chooser.h"
#include "app/core/platform/file_chooser_portal.h"
#include "app/shared/widgets/dialogs/file_chooser_model.h"
#include "tests/support/dialog_host_fixture.h"
#include "tests/support/qml_warnings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace orvel;
using namespace orvel::test;

namespace {

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(FileChooserModel, ATypedNameResolvesFromTheFolderOnShowTheHomeFolderOrTheRoot) {
    QTemporaryDir dir;
    FileChooserModel chooser;
    chooser.setFolder(dir.path());
    const struct {
        const char* typed;
        QString expected;
    } cases[] = {
        {"notes.md", dir.path() + "/notes.md"},
        {"  sub/../notes.md ", dir.path() + "/notes.md"},
        {"/tmp/elsewhere/notes.md", "/tmp/elsewhere/notes.md"},
        {"~/notes.md", QDir::homePath() + "/notes.md"},
        {"~", QDir::homePath()},
        {"", dir.path()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooser.resolve(QString::fromUtf8(c.typed)), c.expected) << c.typed;
}

TEST(FileChooserModel, SavingAddsTheSuffixSaysWhyAFolderCannotTakeItAndAsksBeforeReplacing) {
    QTemporaryDir dir;
    FileChooserModel chooser;
    chooser.setMode(QStringLiteral("save"));
    chooser.setDefaultSuffix(QStringLiteral(".md"));
    chooser.setFolder(dir.path());

    EXPECT_EQ(chooser.accept(QStringLiteral("Plan")), dir.path() + "/Plan.md");
    EXPECT_EQ(chooser.accept(QStringLiteral("Plan.txt")), dir.path() + "/Plan.txt") << "a typed suffix stays";
    EXPECT_EQ(chooser.accept(QStringLiteral("")), "");
    EXPECT_EQ(chooser.error(), "Type a name for the file.");
    EXPECT_EQ(chooser.accept(dir.path() + "/missing/Plan.md"), "");
    EXPECT_EQ(chooser.error(), "The folder “" + dir.path() + "/missing” does not exist.");

    touch(dir.path() + "/Plan.md");
    EXPECT_EQ(chooser.accept(QStringLiteral("Plan")), "");
    EXPECT_TRUE(chooser.confirmingReplace());
    EXPECT_EQ(chooser.error(), "“Plan.md” already exists. Replace it?");
    EXPECT_EQ(chooser.accept(QStringLiteral("Plan")), dir.path() + "/Plan.md")
        << "the second accept replaces";
    chooser.accept(QStringLiteral("Plan"));
    chooser.edited();
    EXPECT_FALSE(chooser.confirmingReplace()) << "an edit asks again";

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QSignalSpy moved(&chooser, &FileChooserModel::folderChanged);
    EXPECT_EQ(chooser.accept(QStringLiteral("sub")), "") << "a typed folder is entered";
    EXPECT_EQ(chooser.folder(), dir.path() + "/sub");
    EXPECT_EQ(moved.count(), 1);
}

TEST(FileChooserModel, OpeningTakesAReadableFileAndAFolderChoiceTakesAFolder) {
    QTemporaryDir dir;
    touch(dir.path() + "/photo.png");
    FileChooserModel chooser;
    chooser.setFolder(dir.path());
    chooser.setNameFilters({QStringLiteral("Images (*.png *.jpg)")});
    EXPECT_EQ(chooser.globs(), (QStringList{"*.png", "*.jpg"}));
    EXPECT_EQ(chooser.accept(QStringLiteral("photo.png")), dir.path() + "/photo.png");
    EXPECT_EQ(chooser.accept(QStringLiteral("other.png")), "");
    EXPECT_EQ(chooser.error(), "“other.png” does not exist.");
    EXPECT_EQ(chooser.accept(QStringLiteral("")), "");
    EXPECT_EQ(chooser.error(), "Choose a file to open.");

    chooser.setMode(QStringLiteral("folder"));
    EXPECT_EQ(chooser.accept(QStringLiteral("")), dir.path()) << "nothing typed takes the folder on show";
    EXPECT_EQ(chooser.accept(QStringLiteral("photo.png")), "");
    EXPECT_EQ(chooser.error(), "“photo.png” is not a folder.");
    chooser.goUp();
    EXPECT_EQ(chooser.folder(), QFileInfo(dir.path()).absolutePath());
    chooser.setFolder(dir.path() + "/nowhere");
    EXPECT_EQ(chooser.folder(), QFileInfo(dir.path()).absolutePath()) << "a missing folder is not shown";
}

TEST(FileChooser, TheNextDialogStartsWhereTheLastChoiceWasMadeWhileThatFolderExists) {
    QTemporaryDir home;
    QTemporaryDir dir;
    FileChooserFolders folders(home.path());
    EXPECT_EQ(folders.startFolder(), home.path());
    folders.remember(dir.path() + "/notes.md", FileChooserMode::save);
    EXPECT_EQ(folders.startFolder(), dir.path());
    folders.remember(dir.path() + "/gone", FileChooserMode::folder);
    EXPECT_EQ(folders.startFolder(), home.path()) << "a folder that went falls back to home";

    EXPECT_EQ(folderWriteProblem(dir.path()), "");
    EXPECT_EQ(folderWriteProblem(dir.path() + "/gone"),
              "The folder “" + dir.path() + "/gone” does not exist.");
}

TEST(FileChooser, TheLastFolderIsKeptForTheNextRun) {
    QTemporaryDir home;
    QTemporaryDir appData;
    QTemporaryDir dir;
    const QString state = appData.filePath(FileChooserFolders::stateFileName);
    FileChooserFolders(home.path(), state).remember(dir.path() + "/notes.md", FileChooserMode::save);
    EXPECT_EQ(FileChooserFolders(home.path(), state).startFolder(), dir.path());

    // A state file that is garbage, names a relative folder or a folder that went starts at home.
    const QByteArray gone = QJsonDocument(QJsonObject{{"lastFolder", appData.filePath("gone")}}).toJson();
    for (const QByteArray& stored :
         {QByteArray("not json"), QByteArray(R"({"lastFolder":"relative"})"), gone}) {
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stored);
        file.close();
        EXPECT_EQ(FileChooserFolders(home.path(), state).startFolder(), home.path()) << stored.toStdString();
    }
}

class FileChooserView : public ::testing::Test, public DialogHostFixture {
protected:
    QTemporaryDir home;
    std::shared_ptr<FileChooserFolders> folders = std::make_shared<FileChooserFolders>(home.path());
    // No portal answers here: the app's own dialog shows.
    std::shared_ptr<FileChooserPortal> portal = std::make_shared<FileChooserPortal>();
    std::optional<std::optional<QString>> chosen;

    void SetUp() override { load(); }
    void TearDown() override { unload(); }

    void choose(FileChooserRequest request) {
        open(chooseFile(navigator, portal, folders, std::move(request)), chosen,
             QString::fromLatin1(fileChooserDialogName));
        ASSERT_TRUE(waitUntil([&] {
            return find(QStringLiteral("file-chooser-name")) &&
                   find(QStringLiteral("file-chooser-name"))->hasActiveFocus();
        }));
    }
    void typeKeys(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(window.get(), c.toLatin1());
        drainEvents();
    }
    void press(Qt::Key key) {
        QTest::keyClick(window.get(), key);
        drainEvents();
    }
    void clearField() {
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Backspace);
        drainEvents();
    }
};

TEST_F(FileChooserView, EachModeOpensInBothThemesWithoutWarningsAndTakesATypedAbsolutePath) {
    QmlWarnings warnings;
    QTemporaryDir elsewhere;
    touch(home.path() + "/Plan.md");
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Projects")));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        useTheme(mode);
        // Each pass starts as a first run does, with no folder remembered.
        folders = std::make_shared<FileChooserFolders>(home.path());

        FileChooserRequest save;
        save.mode = FileChooserMode::save;
        save.suggestedName = QStringLiteral("Weekly notes.md");
        save.nameFilters = {QStringLiteral("Markdown (*.md)")};
        save.defaultSuffix = QStringLiteral("md");
        choose(save);
        EXPECT_EQ(textOf("file-chooser-accept"), "Save");
        EXPECT_EQ(textOf("file-chooser-folder"), home.path()) << "starts in the home folder";
        EXPECT_EQ(textOf("file-chooser-name"), "Weekly notes.md");
        screenshot("file-chooser-save" + suffix);
        clearField();
        typeKeys(elsewhere.path() + "/Exported");
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
        EXPECT_EQ(*chosen, elsewhere.path() + "/Exported.md") << "an absolute path is taken as typed";

        FileChooserRequest image;
        image.mode = FileChooserMode::open;
        image.nameFilters = {QStringLiteral("Images (*.png)")};
        touch(elsewhere.path() + "/photo.png");
        choose(image);
        EXPECT_EQ(textOf("file-chooser-folder"), elsewhere.path()) << "starts where the last choice was made";
        EXPECT_EQ(textOf("file-chooser-accept"), "Open");
        typeKeys(QStringLiteral("missing.png"));
        press(Qt::Key_Return);
        EXPECT_EQ(textOf("file-chooser-error"), "“missing.png” does not exist.");
        screenshot("file-chooser-open-error" + suffix);
        clearField();
        typeKeys(QStringLiteral("photo.png"));
        click(QStringLiteral("file-chooser-accept"));
        ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
        EXPECT_EQ(*chosen, elsewhere.path() + "/photo.png");

        FileChooserRequest folder;
        folder.mode = FileChooserMode::folder;
        choose(folder);
        click(QStringLiteral("file-chooser-home"));
        EXPECT_EQ(textOf("file-chooser-folder"), home.path());
        screenshot("file-chooser-folder" + suffix);
        typeKeys(QStringLiteral("Projects"));
        click(QStringLiteral("file-chooser-accept"));
        ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
        EXPECT_EQ(*chosen, home.path() + "/Projects");

        choose(folder);
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
        EXPECT_EQ(*chosen, std::nullopt) << "Escape cancels";
    }
}

} // namespace
