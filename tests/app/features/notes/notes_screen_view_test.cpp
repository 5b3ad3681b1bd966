// The notes list on screen, light and dark, without a QML warning: rows, selection mode, the empty,
// archived-empty and no-match states, both filter menus open, and the linked-export dialog. With
// ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/features/notes/notes_screen_model.h"
#include "tests/app/features/notes/note_editor_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

const char* const notesScreenViewHost = R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.Notes

ApplicationWindow {
    id: root

    width: 1000
    height: 720
    visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    property RootNavigator navigator

    NotesScreen {
        anchors.fill: parent
    }

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }
}
)";

class NotesView : public NoteEditorFixture {
protected:
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    Theme* theme = nullptr;

    void open() {
        QString error;
        window = showQmlWindow(engine, container, notesScreenViewHost, &error, {},
                               {{"navigator", QVariant::fromValue(navigator().get())}});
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
    void TearDown() override {
        close();
        // The render loop frees textures of a closed window on its next frame, whichever window draws it.
        QQuickWindow last;
        last.resize(10, 10);
        last.show();
        for (int frame = 0; frame < 3; ++frame) {
            last.grabWindow();
            drainEvents();
        }
    }
    void useTheme(ThemeMode mode) {
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        drainEvents();
    }
    QQuickItem* find(const QString& name) const { return findVisibleItem(window.get(), name); }
    NotesScreenModel* model() const { return window->findChild<NotesScreenModel*>(); }
    QString text(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    void shot(const QString& name) {
        window->grabWindow();
        drainEvents();
        EXPECT_TRUE(saveScreenshot(window.get(), name));
    }
};

} // namespace

TEST_F(NotesView, TheListAndItsStatesRenderInBothThemes) {
    QmlWarnings warnings;
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? "-dark" : "-light";
        open();
        useTheme(mode);
        ASSERT_TRUE(waitUntil([&] { return model() && model()->contentState() == NotesScreenModel::Empty; }));
        EXPECT_TRUE(find("notes-empty-new-note"));
        shot("notes-empty" + suffix);
        model()->toggleArchivedView();
        ASSERT_TRUE(waitUntil([&] { return model()->contentState() == NotesScreenModel::ArchivedEmpty; }));
        EXPECT_FALSE(find("notes-empty-new-note"));
        shot("notes-archived-empty" + suffix);
        close();
    }

    const QString launch = addProject("Launch", "#4A7B4C");
    addProject("Hiring", "#C8503C");
    const QString plan = addNote("Launch plan",
                                 {textOp("Ship the beta by Friday, then collect the first "
                                         "reviews and decide what goes into the next release.\n")},
                                 false, launch);
    addNote("", {textOp("A note without a title\n")});
    addNote("Groceries", {textOp("Milk, eggs\n")});
    const Tag tag = await(dao()->findOrCreateTag(QStringLiteral("Planning")));
    await(dao()->setNoteTags(plan, {tag.id}));

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? "-dark" : "-light";
        open();
        useTheme(mode);
        ASSERT_TRUE(waitUntil([&] { return model() && model()->rows()->count() == 3; }));
        ASSERT_TRUE(waitUntil([&] { return find("note-row-" + plan); }));
        EXPECT_EQ(text("notes-title"), "Notes");
        EXPECT_EQ(text("notes-subtitle"), "3 notes");
        EXPECT_TRUE(find("note-row-archive-" + plan));
        EXPECT_FALSE(find("notes-search-clear"));
        shot("notes-list" + suffix);

        model()->toggleProjectFilter(launch);
        model()->toggleTagFilter(tag.id);
        ASSERT_TRUE(waitUntil([&] { return model()->rows()->count() == 1; }));
        EXPECT_TRUE(find("notes-active-project-filter-" + launch));
        EXPECT_TRUE(find("notes-clear-filters"));
        QMetaObject::invokeMethod(find("notes-project-filter-menu"), "clicked");
        drainEvents();
        shot("notes-project-menu" + suffix);
        window->findChild<QObject*>("notes-project-filter-items")->setProperty("visible", false);
        QMetaObject::invokeMethod(find("notes-tag-filter-menu"), "clicked");
        drainEvents();
        shot("notes-tag-menu" + suffix);
        window->findChild<QObject*>("notes-tag-filter-items")->setProperty("visible", false);
        model()->clearFilters();

        model()->setSearchText("zebra");
        EXPECT_TRUE(waitUntil([&] { return find("notes-search-clear"); }));
        clock_.advance(300ms);
        ASSERT_TRUE(waitUntil([&] { return model()->contentState() == NotesScreenModel::NoMatch; }));
        EXPECT_EQ(text("notes-message"), "No notes match \"zebra\"");
        shot("notes-no-match" + suffix);
        model()->clearSearch();
        clock_.advance(300ms);
        ASSERT_TRUE(waitUntil([&] { return model()->rows()->count() == 3; }));

        model()->enterSelectionMode();
        model()->toggleNoteSelection(plan);
        drainEvents();
        EXPECT_EQ(text("notes-title"), "1 selected");
        EXPECT_TRUE(find("note-row-check-" + plan));
        EXPECT_FALSE(find("note-row-archive-" + plan));
        shot("notes-selection" + suffix);

        const QmlComponentName dialog{QStringLiteral("Orvel.Notes"),
                                      QStringLiteral("LinkedNoteExportDialog")};
        auto pending = navigator()->show(dialog);
        ASSERT_TRUE(waitUntil([&] { return find("linked-export-confirm"); }));
        shot("notes-linked-export-dialog" + suffix);
        QMetaObject::invokeMethod(find("linked-export-confirm"), "clicked");
        const QVariantMap answer = await(std::move(pending)).toMap();
        EXPECT_EQ(answer.value("format"), "markdown");
        EXPECT_EQ(answer.value("direction"), "outbound");
        EXPECT_EQ(answer.value("output"), "combined");
        close();
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
