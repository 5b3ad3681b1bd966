// The note editor page on screen: loading and loaded, wide (side panel beside the body) and narrow (under
// it), light and dark, every side-panel section filled, without a QML warning. With ORVEL_SCREENSHOT_DIR
// set it saves what it drew there.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "tests/app/features/notes/note_editor_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace orvel;
using namespace orvel::test;

namespace {

const char* const noteEditorViewHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.Notes

ApplicationWindow {
    id: root

    width: 1000
    height: 820
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property RootNavigator navigator

    NoteEditorScreen {
        anchors.fill: parent
    }

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)";

class NoteEditorView : public NoteEditorFixture {
protected:
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    void open(int width) {
        QString error;
        window = showQmlWindow(engine, container, noteEditorViewHost, &error, {},
                               {{"navigator", QVariant::fromValue(navigator().get())}, {"width", width}});
        ASSERT_TRUE(window) << error.toStdString();
        theme = themeOf(engine);
    }
    void close() {
        navigator()->dismissAll();
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
        if (window) window->grabWindow();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }
    void TearDown() override { close(); }
    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    // The page comes from a Repeater, whose items have no QObject parent: walk the item tree.
    static NoteEditorScreenModel* modelUnder(QQuickItem* item) {
        if (auto* found = item->findChild<NoteEditorScreenModel*>(QString(), Qt::FindDirectChildrenOnly))
            return found;
        for (QQuickItem* child : item->childItems())
            if (auto* found = modelUnder(child)) return found;
        return nullptr;
    }
    NoteEditorScreenModel* model() const { return modelUnder(window->contentItem()); }
    void shot(const QString& name) {
        window->grabWindow();
        drainEvents();
        EXPECT_TRUE(saveScreenshot(window.get(), name));
    }
};

} // namespace

TEST_F(NoteEditorView, ThePageRendersLoadingAndLoadedWideAndNarrowInBothThemes) {
    QmlWarnings warnings;
    const QString project = addProject("Launch", "#4A7B4C");
    addProject("Hiring", "#C8503C");
    const QString id = addNote(
        "Launch plan",
        {textOp("Goals"), textOp("\n", {{"header", 1}}), textOp("Ship the "),
         textOp("beta", {{"bold", true}}), textOp(" by Friday.\n"), textOp("Scope"),
         textOp("\n", {{"header", 2}}), textOp("Web app"), textOp("\n", {{"list", "bullet"}}), textOp("Docs"),
         textOp("\n", {{"list", "bullet"}}), textOp("Details"), textOp("\n", {{"header", 3}}),
         textOp("Risks"), textOp("\n", {{"header", 2}}), textOp("Late reviews.\n")},
        false, project);
    const QString linked = addNote("Research notes");
    const QString source = addNote("Roadmap");
    await(dao()->addLink(id, linked));
    await(dao()->addLink(source, id));
    const Tag tag = await(dao()->findOrCreateTag(QStringLiteral("Planning")));
    await(dao()->setNoteTags(id, {tag.id}));

    for (const int width : {1000, 700}) {
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            const QString suffix =
                QStringLiteral("-%1-%2").arg(width).arg(mode == ThemeMode::dark ? "dark" : "light");
            router()->go(QStringLiteral("/notes/") + id);
            open(width);
            useTheme(mode);
            ASSERT_TRUE(waitUntil([&] { return model() != nullptr; }));
            if (width == 1000 && mode == ThemeMode::light && model()->isLoading()) {
                EXPECT_TRUE(find("note-editor-loading"));
                EXPECT_FALSE(find("note-editor-export")->isEnabled());
                EXPECT_FALSE(find("note-editor-delete")->isEnabled());
                shot("note-editor-loading" + suffix);
            }
            ASSERT_TRUE(waitUntil([&] { return model() && model()->isLoaded(); }));
            ASSERT_TRUE(
                waitUntil([&] { return find("note-tag-chip-" + tag.id) && find("note-link-" + linked); }));
            EXPECT_TRUE(find("note-editor-export")->isEnabled());
            EXPECT_TRUE(find("note-outline-row-0"));
            EXPECT_TRUE(find("note-project-chip-" + project));
            EXPECT_TRUE(find("note-backlink-" + source));
            EXPECT_EQ(find("note-editor-title")->property("text").toString(), "Launch plan");
            EXPECT_EQ(find("note-style-selector") != nullptr, true);
            auto* panel = find("note-editor-side-panel");
            EXPECT_EQ(panel != nullptr, width == 1000);
            if (panel) {
                EXPECT_EQ(panel->width(), 280);
            }
            shot("note-editor" + suffix);
            if (width == 1000 && mode == ThemeMode::light) {
                model()->toggleOutlineSection(QStringLiteral("h2:Scope#0"));
                drainEvents();
                EXPECT_FALSE(find("note-outline-row-2"));
                shot("note-editor-outline-folded" + suffix);
            }
            close();
        }
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

TEST_F(NoteEditorView, AnEmptyNoteShowsItsPlaceholdersAndIsDeletedOnLeaving) {
    QmlWarnings warnings;
    const QString id = addNote("");
    router()->go(QStringLiteral("/notes/") + id);
    open(1000);
    ASSERT_TRUE(waitUntil([&] { return model() && model()->isLoaded(); }))
        << warnings.messages().join('\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return find("note-outline-empty"); }));
    EXPECT_EQ(find("note-outline-empty")->property("text").toString(), "Headings you add appear here");
    EXPECT_TRUE(find("note-links-empty"));
    EXPECT_TRUE(find("note-backlinks-empty"));
    EXPECT_TRUE(find("note-project-chip-inbox"));
    shot("note-editor-empty");
    router()->go(QStringLiteral("/notes"));
    EXPECT_TRUE(waitUntil([&] { return model() == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return !row(id).has_value(); }));
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
