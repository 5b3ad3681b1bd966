#include "app/core/time/local_day.h"
#include "app/core/today/today_rules.h"
#include "tests/app/core/today/today_rows.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::local;
using test::taskRow;

namespace {

// The group a task landed in, and its converted form there.
std::pair<QString, std::optional<TodayTask>> find(const TaskGroups& groups, const QString& id) {
    const std::pair<const char*, const std::vector<TodayTask>*> lists[] = {
        {"today", &groups.today},     {"review", &groups.review},   {"overdue", &groups.overdue},
        {"backlog", &groups.backlog}, {"waiting", &groups.waiting},
    };
    for (const auto& [name, list] : lists)
        for (const auto& task : *list)
            if (task.id == id) return {QString::fromLatin1(name), task};
    return {QStringLiteral("none"), std::nullopt};
}

QStringList ids(const std::vector<TodayTask>& tasks) {
    QStringList list;
    for (const auto& t : tasks)
        list << t.id;
    return list;
}

} // namespace

// 9 March 2025 is a 23-hour day in both zones: New York springs forward at 02:00, Havana at midnight, so
// Havana's day starts at 01:00.
TEST(TodayTaskGroups, ClassifiesAndLabelsEachTaskOnce) {
    for (const char* zone : {"America/New_York", "America/Havana"}) {
        test::ScopedTimeZone pinned(zone);
        const QDateTime today = localMidnight(QDate(2025, 3, 9));
        const QDateTime tomorrow = localMidnight(QDate(2025, 3, 10));
        const QDateTime yesterday = localMidnight(QDate(2025, 3, 8));
        const QDateTime lastWeek = localMidnight(QDate(2025, 3, 2));
        const QDateTime lateToday = local(2025, 3, 9, 23, 59);

        struct Case {
            const char* name;
            std::function<void(Task&)> adjust;
            bool reviewed;
            const char* group;
            std::function<void(const TodayTask&)> check;
        };
        const Case cases[] = {
            {"waiting and due today",
             [&](Task& t) {
                 t.status = TaskStatus::waiting;
                 t.dueDate = today;
             },
             false,
             "waiting",
             {}},
            {"scheduled tomorrow, due today",
             [&](Task& t) {
                 t.scheduledDate = tomorrow;
                 t.dueDate = today;
             },
             false,
             "today",
             {}},
            {"scheduled today, due last week",
             [&](Task& t) {
                 t.scheduledDate = today;
                 t.dueDate = lastWeek;
             },
             false, "today", [](const TodayTask& t) { EXPECT_FALSE(t.dueLabel); }},
            {"due late today", [&](Task& t) { t.dueDate = lateToday; }, false, "today", {}},
            {"due at the next midnight", [&](Task& t) { t.dueDate = tomorrow; }, false, "backlog", {}},
            // As the database hands dates over: in UTC.
            {"stored: due at the day's first instant",
             [&](Task& t) { t.dueDate = today.toUTC(); },
             false,
             "today",
             {}},
            {"stored: due a second before the day",
             [&](Task& t) { t.dueDate = today.addSecs(-1).toUTC(); },
             false,
             "overdue",
             {}},
            {"stored: scheduled a second before the next day",
             [&](Task& t) { t.scheduledDate = tomorrow.addSecs(-1).toUTC(); },
             false,
             "today",
             {}},
            {"stored: scheduled at the next midnight",
             [&](Task& t) { t.scheduledDate = tomorrow.toUTC(); },
             false,
             "backlog",
             {}},
            {"GitHub link, due today", [&](Task& t) { t.dueDate = today; }, true, "review", {}},
            {"GitHub link, overdue", [&](Task& t) { t.dueDate = yesterday; }, true, "overdue", {}},
            {"done and overdue",
             [&](Task& t) {
                 t.dueDate = yesterday;
                 t.status = TaskStatus::done;
             },
             false, "overdue", [](const TodayTask& t) { EXPECT_TRUE(t.done); }},
            {"undated",
             {},
             false,
             "backlog",
             [](const TodayTask& t) {
                 EXPECT_FALSE(t.dueLabel);
                 EXPECT_FALSE(t.scheduledLabel);
                 EXPECT_FALSE(t.estimateLabel);
                 EXPECT_EQ(t.projectName, "Inbox");
                 EXPECT_FALSE(t.projectColor);
             }},
            {"scheduled yesterday, only tracked today", [&](Task& t) { t.scheduledDate = yesterday; }, false,
             "backlog", [](const TodayTask& t) { EXPECT_EQ(t.scheduledLabel, "Mar 8"); }},
            {"scheduled yesterday, due tomorrow",
             [&](Task& t) {
                 t.scheduledDate = yesterday;
                 t.dueDate = tomorrow;
             },
             false, "backlog", [](const TodayTask& t) { EXPECT_EQ(t.dueLabel, "Due Mar 10"); }},
            {"estimate and urgency",
             [&](Task& t) {
                 t.scheduledDate = today;
                 t.estimatedDuration = 90;
                 t.priority = TaskPriority::urgent;
                 t.seriesId = QStringLiteral("series");
             },
             false, "today",
             [](const TodayTask& t) {
                 EXPECT_EQ(t.estimateLabel, "1h 30m");
                 EXPECT_EQ(t.priority, TaskPriorityLevel::high);
                 EXPECT_EQ(t.scheduledLabel, "Mar 9");
                 EXPECT_TRUE(t.isRecurring);
             }},
            {"high priority", [&](Task& t) { t.priority = TaskPriority::high; }, false, "backlog",
             [](const TodayTask& t) { EXPECT_EQ(t.priority, TaskPriorityLevel::high); }},
            {"low priority", [&](Task& t) { t.priority = TaskPriority::low; }, false, "backlog",
             [](const TodayTask& t) { EXPECT_EQ(t.priority, TaskPriorityLevel::low); }},
        };

        std::vector<TaskWithProject> rows;
        QSet<QString> review;
        for (const auto& c : cases) {
            rows.push_back(taskRow(QString::fromLatin1(c.name), c.adjust));
            if (c.reviewed) review.insert(QString::fromLatin1(c.name));
        }
        const TaskGroups groups = todayTaskGroups(rows, review, {}, today);
        EXPECT_EQ(groups.all().size(), rows.size()) << zone;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(zone) + ": " + c.name);
            const auto [group, task] = find(groups, QString::fromLatin1(c.name));
            EXPECT_EQ(group, QString::fromLatin1(c.group));
            if (task && c.check) c.check(*task);
        }
    }
}

TEST(TodayTaskGroups, ProjectColourAndName) {
    test::ScopedTimeZone pinned("America/New_York");
    const auto rows = std::vector{
        taskRow("coloured", {}, test::project("p1", QStringLiteral("#2D7DA0"))),
        taskRow("unreadable", {}, test::project("p2", QStringLiteral("teal"))),
    };
    const auto groups = todayTaskGroups(rows, {}, {}, localMidnight(QDate(2025, 3, 11)));
    ASSERT_EQ(groups.backlog.size(), 2u);
    EXPECT_EQ(groups.backlog[0].projectName, "Project p1");
    EXPECT_EQ(groups.backlog[0].projectColor, QColor(0x2D, 0x7D, 0xA0));
    EXPECT_EQ(groups.backlog[0].spaceId, "space-p1");
    EXPECT_FALSE(groups.backlog[1].projectColor);
}

TEST(TodayTaskGroups, SortsEachGroupByItsOwnRule) {
    test::ScopedTimeZone pinned("America/New_York");
    const QDateTime today = localMidnight(QDate(2025, 3, 11));
    const auto day = [](int d) { return localMidnight(QDate(2025, 3, d)); };
    const auto ordered = [](qint64 order) { return [order](Task& t) { t.sortOrder = order; }; };
    const auto with = [](std::function<void(Task&)> a, std::function<void(Task&)> b) {
        return [a, b](Task& t) {
            a(t);
            b(t);
        };
    };
    const auto todayTask = [&](TaskStatus status, TaskPriority priority) {
        return [=](Task& t) {
            t.scheduledDate = today;
            t.status = status;
            t.priority = priority;
        };
    };
    const auto waitingUntil = [](std::optional<QDateTime> followUp) {
        return [followUp](Task& t) {
            t.status = TaskStatus::waiting;
            t.followUpDate = followUp;
        };
    };
    // Rows arrive in the query's order: by sort order, those without one last, here shuffled among them.
    const std::vector<TaskWithProject> rows = {
        taskRow("done 1", with(todayTask(TaskStatus::done, TaskPriority::low), ordered(1))),
        taskRow("open 2", with(todayTask(TaskStatus::todo, TaskPriority::urgent), ordered(2))),
        taskRow("done low", todayTask(TaskStatus::done, TaskPriority::urgent)),
        taskRow("open low", todayTask(TaskStatus::todo, TaskPriority::low)),
        taskRow("open medium", todayTask(TaskStatus::todo, TaskPriority::medium)),
        taskRow("open urgent", todayTask(TaskStatus::todo, TaskPriority::urgent)),
        taskRow("open high", todayTask(TaskStatus::todo, TaskPriority::high)),

        taskRow("undated", {}),
        taskRow("scheduled 20", [&](Task& t) { t.scheduledDate = day(20); }),
        taskRow("due 20", [&](Task& t) { t.dueDate = day(20); }),
        taskRow("due 15", [&](Task& t) { t.dueDate = day(15); }),
        taskRow("ordered 3", with(ordered(3), [&](Task& t) { t.dueDate = day(25); })),
        taskRow("due 15 scheduled 12",
                [&](Task& t) {
                    t.dueDate = day(15);
                    t.scheduledDate = day(12);
                }),

        taskRow("no follow-up", waitingUntil(std::nullopt)),
        taskRow("follow up 14", waitingUntil(day(14))),
        taskRow("follow up 12", waitingUntil(day(12))),
    };
    const auto groups = todayTaskGroups(rows, {}, {}, today);
    EXPECT_EQ(ids(groups.today), (QStringList{"done 1", "open 2", "open urgent", "open high", "open medium",
                                              "open low", "done low"}));
    EXPECT_EQ(ids(groups.backlog), (QStringList{"ordered 3", "due 15 scheduled 12", "due 15", "due 20",
                                                "scheduled 20", "undated"}));
    EXPECT_EQ(ids(groups.waiting), (QStringList{"follow up 12", "follow up 14", "no follow-up"}));
}

TEST(TodayTaskGroups, WaitingLabelsAndFollowUps) {
    test::ScopedTimeZone pinned("America/New_York");
    const QDateTime today = localMidnight(QDate(2025, 3, 11));
    const auto waiting = [](std::optional<WaitingOnKind> kind, std::optional<QString> who,
                            std::optional<QDateTime> followUp = std::nullopt) {
        return [=](Task& t) {
            t.status = TaskStatus::waiting;
            t.waitingOnKind = kind;
            t.waitingOn = who;
            t.followUpDate = followUp;
        };
    };
    AgentRun withProgress;
    withProgress.taskId = QStringLiteral("agent with progress");
    withProgress.progress = QStringLiteral("Reading the diff");
    AgentRun silent;
    silent.taskId = QStringLiteral("agent run without progress");
    const QHash<QString, AgentRun> runs{{withProgress.taskId, withProgress}, {silent.taskId, silent}};

    struct Case {
        const char* name;
        std::function<void(Task&)> adjust;
        QString label;
        bool followUpDue;
        bool onAgent;
    };
    const Case cases[] = {
        {"nobody named", waiting(std::nullopt, std::nullopt), "Waiting on someone", false, false},
        {"a person", waiting(WaitingOnKind::person, QStringLiteral("Dana")), "Waiting on Dana", false, false},
        {"agent with progress", waiting(WaitingOnKind::agent, std::nullopt), "someone · Reading the diff",
         false, true},
        {"agent run without progress", waiting(WaitingOnKind::agent, QStringLiteral("Claude")), "Claude",
         false, true},
        {"agent without a run", waiting(WaitingOnKind::agent, std::nullopt), "someone", false, true},
        {"follow up today", waiting(WaitingOnKind::team, QStringLiteral("Infra"), local(2025, 3, 11, 23)),
         "Waiting on Infra", true, false},
        {"follow up last week", waiting(WaitingOnKind::ticket, QStringLiteral("OPS-1"), local(2025, 3, 4)),
         "Waiting on OPS-1", true, false},
        {"follow up tomorrow", waiting(WaitingOnKind::person, QStringLiteral("Dana"), local(2025, 3, 12)),
         "Waiting on Dana", false, false},
    };
    std::vector<TaskWithProject> rows;
    for (const auto& c : cases)
        rows.push_back(taskRow(QString::fromLatin1(c.name), c.adjust));
    const auto groups = todayTaskGroups(rows, {}, runs, today);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [group, task] = find(groups, QString::fromLatin1(c.name));
        ASSERT_EQ(group, "waiting");
        EXPECT_EQ(task->waitingLabel, c.label);
        EXPECT_EQ(task->followUpDue, c.followUpDue);
        EXPECT_EQ(task->waitingOnAgent, c.onAgent);
    }
}
