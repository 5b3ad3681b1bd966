#pragma once

// The planner over a fresh database in New York on Monday 5 January 2026, 10:00: routes for the planner,
// the week and notes, a snack-bar messenger, and helpers that write projects, tasks and settings.
#include "app/core/database/daos/settings_dao.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"

#include <QSignalSpy>

namespace orvel::test {

inline std::shared_ptr<const RouteTable> planWeekRoutes() {
    return std::make_shared<const RouteTable>(
        std::vector<Route>{
            {.path = QStringLiteral("/plan-week"),
             .page = QStringLiteral("WeeklyPlanningScreen"),
             .children = {{.path = QStringLiteral(":weekStart"),
                           .page = QStringLiteral("WeeklyPlanningScreen")}}},
            {.path = QStringLiteral("/week"), .page = QStringLiteral("TasksScreen")},
            {.path = QStringLiteral("/today"), .page = QStringLiteral("DayPlannerScreen")},
            {.path = QStringLiteral("/notes"),
             .page = QStringLiteral("NotesScreen"),
             .children = {{.path = QStringLiteral(":id"), .page = QStringLiteral("NotesScreen")}}},
        },
        QStringLiteral("/today"));
}

class PlanWeekTest : public ScheduleDataTest {
protected:
    SnackBarMessenger messenger_;

    void SetUp() override { startAt(local(2026, 1, 5, 10)); }
    // The app's root watches the router and the navigator for the whole run; so does the test.
    Subscription keepRouter_;
    Subscription keepNavigator_;

    void startAt(const QDateTime& now) {
        clock_.set(now);
        keepRouter_ = {};
        keepNavigator_ = {};
        makeContainer({routeTableProvider.overrideWithValue(planWeekRoutes())});
        keepRouter_ = c().listen(routerProvider, [](const std::shared_ptr<Router>&) {});
        keepNavigator_ = c().listen(rootNavigatorKey, [](const std::shared_ptr<RootNavigator>&) {});
    }

    Router& router() { return *c().read(routerProvider); }
    RootNavigator& navigator() { return *c().read(rootNavigatorKey); }
    QString snackText() { return messenger_.current() ? messenger_.current()->text() : QString(); }
    QString snackAction() { return messenger_.current() ? messenger_.current()->actionLabel() : QString(); }
    // The properties of the newest open dialog of that name.
    QVariantMap dialogProperties(const QString& name) {
        for (int i = navigator().count() - 1; i >= 0; --i)
            if (navigator().data(navigator().index(i), RootNavigator::NameRole).toString() == name)
                return navigator().data(navigator().index(i), RootNavigator::PropertiesRole).toMap();
        return {};
    }

    QString addProject(const QString& name, const QString& color) {
        auto p = ProjectsCompanion::insert(name);
        const QString id = genId();
        p.id = id;
        p.color = color;
        write([&](SqlConnection& conn) { conn.insert(db().projects(), p); });
        return id;
    }
    QString addDoneTask(const QString& title, const QDateTime& completed, std::optional<QString> project = {},
                        std::optional<QDateTime> scheduled = {}) {
        auto t = TasksCompanion::insert(title);
        const QString id = genId();
        t.id = id;
        t.status = TaskStatus::done;
        t.completedAt = completed.toUTC();
        t.projectId = project;
        t.scheduledDate = scheduled;
        write([&](SqlConnection& conn) { conn.insert(db().tasks(), t); });
        return id;
    }
    void setProject(const QString& taskId, const QString& projectId) {
        TasksCompanion change;
        change.id = taskId;
        change.projectId = projectId;
        await(db().tasksDao().updateTask(change));
    }
    Task task(const QString& id) { return *await(db().tasksDao().getTaskById(id)); }
    bool exists(const QString& id) { return await(db().tasksDao().getTaskById(id)).has_value(); }
    Setting settings() { return await(db().settingsDao().watchSettings().first()); }
    void refuse(const char* table, const char* column) {
        write([table, column](SqlConnection& conn) {
            conn.execute(QStringLiteral("CREATE TRIGGER refuse_%2 BEFORE UPDATE OF %2 ON %1 "
                                        "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END")
                             .arg(QLatin1String(table), QLatin1String(column)));
            return 0;
        });
    }
    // Marking a week planned fails, whether the settings row is new or stored.
    void refusePlannedWeek() {
        write([](SqlConnection& conn) {
            conn.execute(
                QStringLiteral("CREATE TRIGGER refuse_week_update BEFORE UPDATE OF weekly_planned_week "
                               "ON settings BEGIN SELECT RAISE(ABORT, 'The disk is full'); END"));
            conn.execute(QStringLiteral("CREATE TRIGGER refuse_week_insert BEFORE INSERT ON settings "
                                        "WHEN NEW.weekly_planned_week IS NOT NULL "
                                        "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END"));
            return 0;
        });
    }
    void allowPlannedWeek() {
        write([](SqlConnection& conn) {
            conn.execute(QStringLiteral("DROP TRIGGER refuse_week_update"));
            conn.execute(QStringLiteral("DROP TRIGGER refuse_week_insert"));
            return 0;
        });
    }
    // Runs a gesture and waits for the model's `settled`, then for the views to catch up.
    template <typename Model> void run(Model& model, const std::function<void()>& gesture) {
        QSignalSpy settled(&model, &Model::settled);
        gesture();
        ASSERT_TRUE(!settled.isEmpty() || settled.wait(5000));
        settle();
    }
    // Waits for a dialog of that name to open.
    void waitForDialog(const QString& name) {
        for (int i = 0; i < 200 && navigator().idOf(name) == 0; ++i) {
            settle();
            QTest::qWait(5);
        }
        ASSERT_NE(navigator().idOf(name), 0) << name.toStdString();
    }
};

} // namespace orvel::test
