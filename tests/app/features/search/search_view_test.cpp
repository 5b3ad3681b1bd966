// The search screen on screen: its hint and results of every kind in both themes, without a QML
// warning; with ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/state/view_model.h"
#include "app/core/theme/theme.h"
#include "app/features/search/search_model.h"
#include "tests/support/articles_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"

#include <QQmlEngine>
#include <QQuickWindow>

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

TEST_F(ArticlesFixture, SearchScreenShowsHintAndResultsInBothThemes) {
    QmlWarnings warnings;
    auto project = ProjectsCompanion::insert(QStringLiteral("Billing"));
    const QString projectId = genId();
    project.id = projectId;
    project.color = QStringLiteral("#2D7DA0");
    await(container.read(projectsDaoProvider)->insertProject(project));
    auto task = TasksCompanion::insert(QStringLiteral("Send the invoice to Acme"));
    task.id = genId();
    task.projectId = projectId;
    task.dueDate = local(2024, 3, 15);
    await(container.read(tasksDaoProvider)->insertTask(task));
    auto note = NotesCompanion::insert(QStringLiteral("Invoice numbering"));
    note.id = genId();
    note.contentPlain = QString(30, u'x') + QStringLiteral(" invoice ") + QString(200, u'y');
    await(container.read(notesDaoProvider)->upsertNote(note));
    const Article article = insert("https://example.com/invoices", "Invoices that get paid");
    await(dao().updateNote(article.id, QStringLiteral("from the newsletter")));

    QQmlEngine engine;
    QString error;
    std::unique_ptr<QQuickWindow> window = showQmlWindow(engine, container, R"(
import QtQuick
import QtQuick.Controls
import Orvel.Theme
ApplicationWindow {
    width: 900; height: 700; visible: true
    font.family: Theme.fontFamily
    color: Theme.palette.background
    Loader { anchors.fill: parent; source: "qrc:/qt/qml/Orvel/Search/SearchScreen.qml" }
})",
                                                         &error);
    ASSERT_TRUE(window) << error.toStdString();
    auto* theme = themeOf(engine);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<SearchModel*>(); }));
    SearchModel* model = window->findChild<SearchModel*>();

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        await(container.read(settingsDaoProvider)->setThemeMode(mode));
        ASSERT_TRUE(waitUntil([&] { return theme->themeMode() == mode; }));
        model->setText(QString());
        clock_.advance(300ms);
        ASSERT_TRUE(waitUntil([&] { return findVisibleItem(window.get(), "search-hint"); }));
        window->grabWindow();
        EXPECT_TRUE(saveScreenshot(window.get(), "search-hint" + suffix));

        model->setText(QStringLiteral("invo"));
        clock_.advance(300ms);
        ASSERT_TRUE(waitUntil([&] { return findVisibleItem(window.get(), "search-article-" + article.id); }));
        EXPECT_TRUE(findVisibleItem(window.get(), "search-task-" + *task.id.value()));
        EXPECT_TRUE(findVisibleItem(window.get(), "search-note-" + *note.id.value()));
        // The cards line up with the field above them, at this width and a wide one.
        for (const int width : {900, 1400}) {
            window->setWidth(width);
            QQuickItem* field = findVisibleItem(window.get(), "search-field");
            QQuickItem* card = findVisibleItem(window.get(), "search-task-" + *task.id.value());
            ASSERT_TRUE(field && card);
            ASSERT_TRUE(waitUntil([&] {
                return qAbs(field->mapToScene({}).x() - card->mapToScene({}).x()) < 1 &&
                       qAbs(field->width() - card->width()) < 1;
            })) << "width "
                << width << ": field at " << field->mapToScene({}).x() << " (" << field->width()
                << " wide), card at " << card->mapToScene({}).x() << " (" << card->width() << " wide)";
        }
        window->setWidth(900);
        window->grabWindow();
        EXPECT_TRUE(saveScreenshot(window.get(), "search-results" + suffix));
    }
    window->grabWindow();
    window.reset();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
