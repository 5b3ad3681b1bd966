// The backlog beside the calendars and its "Suggested for today" band, over a temporary database.
#include "app/core/async/detached.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/day_plan/day_plan.h"
#include "app/features/tasks/backlog_sidebar_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/tasks/task_drag.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvel;
using test::local;

namespace {

// Proposes what the test scripts, one turn later.
class ScriptedSource final : public DayPlanProposalSource {
public:
    std::vector<DayPlanProposal> next;
    int calls = 0;
    bool held = false; // answers only once released
    QCoro::Task<std::vector<DayPlanProposal>> propose(DayLoad) override {
        ++calls;
        do {
            co_await nextEventLoopTurn();
        } while (held);
        co_return next;
    }
};

class BacklogTest : public test::ScheduleDataTest {
protected:
    std::shared_ptr<ScriptedSource> source_ = std::make_shared<ScriptedSource>();
    SnackBarMessenger messenger_;

    void SetUp() override {
        makeContainer({dayPlanProposalSourceProvider.overrideWithValue(
            std::shared_ptr<DayPlanProposalSource>(source_))});
    }

    QStringList backlogIds(const BacklogSidebarModel& model) {
        QStringList ids;
        for (const QVariant& row : model.rows())
            ids << row.toMap().value("id").toString();
        return ids;
    }
    Task row(const QString& id) { return *test::await(db().tasksDao().getTaskById(id)); }
    QVariant payload(const QString& id) { return QVariant::fromValue(TaskDrag::payload(id, id)); }

    template <typename M> void waitSettled(M& model, std::function<void()> act) {
        QSignalSpy settled(&model, &M::settled);
        act();
        ASSERT_TRUE(settled.wait(5000));
        settle();
    }
    void failSortOrderWrites() {
        write([](SqlConnection& conn) {
            conn.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF sort_order ON tasks "
                                        "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END"));
            return 0;
        });
    }
    void enableDayPlan() {
        SettingsCompanion changes;
        changes.aiAssistEnabled = true;
        changes.aiDayPlanProposalsEnabled = true;
        test::await(c().read(settingsDaoProvider)->update(std::move(changes)));
        settle();
    }
};

} // namespace

TEST_F(BacklogTest, RowsCarryTheCardsTexts) {
    const QString loose = addTask("Write report", std::nullopt, local(2025, 3, 4), 90);
    auto project = ProjectsCompanion::insert("Atlas");
    project.id = QStringLiteral("p1");
    project.color = QStringLiteral("#C8503C");
    write([&](SqlConnection& conn) { return conn.insert(db().projects(), project); });
    const QString filed = addTask("Plan", std::nullopt, std::nullopt, std::nullopt);
    write([&](SqlConnection& conn) {
        conn.execute(QStringLiteral("UPDATE tasks SET project_id = 'p1' WHERE id = '%1'").arg(filed));
        return 0;
    });

    TaskWithProject looseRow{row(loose), std::nullopt};
    const BacklogRow r = backlogRowFrom(looseRow);
    EXPECT_EQ(r.projectName, "Inbox");
    EXPECT_EQ(r.color, QColor("#9AA8B4"));
    EXPECT_EQ(r.dueLabel, "Due Mar 4");
    EXPECT_EQ(r.estimateLabel, "1h 30m");
    EXPECT_FALSE(r.repeats);

    BacklogSidebarModel model;
    model.attach(c());
    settle();
    ASSERT_EQ(model.rows().size(), 2);
    for (const QVariant& v : model.rows()) {
        const QVariantMap m = v.toMap();
        if (m.value("id") != filed) continue;
        EXPECT_EQ(m.value("projectName"), "Atlas");
        EXPECT_EQ(m.value("color").value<QColor>(), QColor("#C8503C"));
        EXPECT_EQ(m.value("dueLabel"), "");
        EXPECT_EQ(m.value("estimate"), "");
    }
}

TEST(BacklogRows, TheDueLabelNamesTheLocalDayEastOfUtcToo) {
    // Stored due dates are UTC instants: local midnight of 4 March is still 3 March in Greenwich east of
    // it. Every zone reads its own day.
    for (const char* zone : {"Asia/Beirut", "Pacific/Auckland", "America/New_York", "America/Havana"}) {
        const test::ScopedTimeZone pinned(zone);
        TaskWithProject row;
        row.task.id = QStringLiteral("t");
        row.task.dueDate = QDate(2026, 3, 4).startOfDay(Qt::LocalTime).toUTC();
        EXPECT_EQ(backlogRowFrom(row).dueLabel, "Due Mar 4") << zone;
    }
}

TEST_F(BacklogTest, DropsUnscheduleAndReorderWithoutTouchingOtherDates) {
    const QString a = addTask("a", std::nullopt, local(2025, 3, 20), std::nullopt, TaskStatus::todo, 0);
    const QString b = addTask("b", std::nullopt, std::nullopt, std::nullopt, TaskStatus::todo, 1);
    const QString d = addTask("d", std::nullopt, std::nullopt, std::nullopt, TaskStatus::todo, 2);
    const QString week = addTask("week", local(2025, 3, 6), local(2025, 3, 21));
    const QString grid = addTask("grid", local(2025, 3, 7));
    BacklogSidebarModel model;
    model.attach(c());
    settle();
    ASSERT_EQ(backlogIds(model), (QStringList{a, b, d}));

    // The first row below the second swaps them; onto the slot just below itself, nothing moves.
    waitSettled(model, [&] { model.dropAt(payload(a), 2); });
    EXPECT_EQ(backlogIds(model), (QStringList{b, a, d}));
    waitSettled(model, [&] { model.dropAt(payload(b), 1); });
    EXPECT_EQ(backlogIds(model), (QStringList{b, a, d}));
    EXPECT_EQ(row(a).dueDate, local(2025, 3, 20));

    // From the week between the second and third rows: unscheduled, and third.
    waitSettled(model, [&] { model.dropAt(payload(week), 2); });
    EXPECT_EQ(backlogIds(model), (QStringList{b, a, week, d}));
    EXPECT_EQ(row(week).dueDate, local(2025, 3, 21));

    // Anywhere else on the sidebar: just unscheduled.
    waitSettled(model, [&] { model.dropOnSidebar(payload(grid)); });
    EXPECT_FALSE(row(grid).scheduledDate.has_value());
    EXPECT_TRUE(backlogIds(model).contains(grid));
}

TEST_F(BacklogTest, AReorderThatFailsAfterUnschedulingLeavesTheTaskInTheBacklogAndSaysSo) {
    const QString a = addTask("a", std::nullopt, std::nullopt, std::nullopt, TaskStatus::todo, 0);
    const QString week = addTask("week", local(2025, 3, 6));
    failSortOrderWrites();
    BacklogSidebarModel model;
    model.setProperty("messenger", QVariant::fromValue(&messenger_));
    model.attach(c());
    settle();

    waitSettled(model, [&] { model.dropAt(payload(week), 0); });
    EXPECT_FALSE(row(week).scheduledDate.has_value());
    EXPECT_TRUE(backlogIds(model).contains(week));
    ASSERT_NE(messenger_.current(), nullptr);
    EXPECT_EQ(messenger_.current()->text(),
              "Moved to the backlog, but its place could not be saved: the database refused the change.");
    EXPECT_EQ(messenger_.current()->duration(), std::chrono::milliseconds(4000));
    Q_UNUSED(a);
}

TEST_F(BacklogTest, DeleteAndCompletionWrite) {
    const QString a = addTask("Write report");
    const QString b = addTask("Plan");
    BacklogSidebarModel model;
    model.attach(c());
    settle();
    EXPECT_EQ(BacklogSidebarModel::deleteQuestion("Write report"),
              "\"Write report\" will be permanently removed.");

    model.deleteTask(a);
    EXPECT_TRUE(test::waitUntil([&] {
        settle();
        return !test::await(db().tasksDao().getTaskById(a)).has_value();
    }));
    model.toggleDone(b);
    EXPECT_TRUE(test::waitUntil([&] { return row(b).status == TaskStatus::done; }));
}

TEST(SuggestedRows, SkipDismissedAndNonBacklogProposalsInOrder) {
    const auto rowOf = [](const QString& id) {
        TaskWithProject r;
        r.task.id = id;
        return r;
    };
    const std::vector<TaskWithProject> backlog{rowOf("a"), rowOf("b"), rowOf("c")};
    const auto rows = suggestedRows({{"c"}, {"gone"}, {"b"}, {"a"}}, {QStringLiteral("b")}, backlog);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].task.id, "c");
    EXPECT_EQ(rows[1].task.id, "a");
}

TEST_F(BacklogTest, TheBandShowsOnlyWithTheFeatureAndWhileThereIsSomethingToSuggest) {
    const QString a = addTask("a");
    const QString b = addTask("b");
    source_->next = {{a}, {b}};
    source_->held = true;
    SuggestedTodayBandModel band;
    band.attach(c());
    band.ensureProposal();
    settle();
    EXPECT_FALSE(band.shown()) << "the feature is off";
    EXPECT_EQ(source_->calls, 0);

    enableDayPlan(); // the band asked already: it runs now
    EXPECT_TRUE(band.running());
    EXPECT_TRUE(band.shown()) << "the placeholder";
    EXPECT_TRUE(band.rows().isEmpty());
    source_->held = false;
    ASSERT_TRUE(test::waitUntil([&] { return !band.running(); }));
    settle();
    EXPECT_EQ(band.shownIds(), (QStringList{a, b}));
    band.ensureProposal();
    settle();
    EXPECT_EQ(source_->calls, 1) << "once per day";

    waitSettled(band, [&] { band.dismissAll(); });
    EXPECT_EQ(test::await(db().dayPlanDismissalsDao().dismissedOn(local(2025, 3, 4))), (QSet<QString>{a, b}));
    EXPECT_FALSE(band.shown());
}

TEST_F(BacklogTest, AcceptSchedulesForTodayThenWarnsOnAFullDay) {
    addTask("Big", local(2025, 3, 4), std::nullopt, 600);
    const QString a = addTask("a", std::nullopt, std::nullopt, 60);
    const QString gone = addTask("gone");
    const QString b = addTask("b");
    source_->next = {{a}, {gone}, {b}};
    enableDayPlan();
    SuggestedTodayBandModel band;
    band.setProperty("messenger", QVariant::fromValue(&messenger_));
    band.attach(c());
    band.ensureProposal();
    ASSERT_TRUE(test::waitUntil([&] {
        settle();
        return band.shownIds().size() == 3;
    }));

    waitSettled(band, [&] { band.dismiss(b); });
    EXPECT_EQ(band.shownIds(), (QStringList{a, gone}));

    waitSettled(band, [&] { band.accept(a); });
    EXPECT_EQ(row(a).scheduledDate, local(2025, 3, 4));
    ASSERT_NE(messenger_.current(), nullptr);
    EXPECT_TRUE(messenger_.current()->text().startsWith("This might not fit"))
        << messenger_.current()->text().toStdString();
    EXPECT_EQ(band.shownIds(), QStringList{gone});

    // Deleted meanwhile: accept still runs, and there is nothing to warn about.
    messenger_.hideCurrent();
    test::await(db().tasksDao().deleteTask(gone));
    waitSettled(band, [&] { band.accept(gone); });
    EXPECT_TRUE(messenger_.current() == nullptr || !messenger_.current()->isOpen());
}
