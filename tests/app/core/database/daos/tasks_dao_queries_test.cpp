#include "app/core/database/tables/task_links.h"
#include "app/core/database/tables/task_note_links.h"
#include "tests/support/live_values.h"
#include "tests/support/tasks_fixture.h"

using namespace orvel;
using test::local;

namespace {

class TaskQueriesTest : public test::TasksFixture {};

TasksCompanion taskWith(const QString& title, TaskStatus status, std::optional<QDateTime> due,
                        std::optional<QDateTime> scheduled,
                        std::optional<QDateTime> completed = std::nullopt) {
    auto t = TasksCompanion::insert(title);
    t.status = status;
    t.dueDate = due;
    t.scheduledDate = scheduled;
    t.completedAt = completed;
    return t;
}

} // namespace

TEST_F(TaskQueriesTest, TodayList_CoversEachClause) {
    // Today is Tuesday 12 March; tomorrow starts at 13 March 00:00, the coming week ends 20 March 00:00.
    const QDateTime t = today();
    const QDateTime yesterday = local(2024, 3, 11);
    const QDateTime inTwoWeeks = local(2024, 3, 26);
    using S = TaskStatus;
    struct Case {
        const char* name;
        TasksCompanion task;
        bool expected;
        enum { none, trackedToday, trackedYesterday, running } time = none;
        bool extra = false;
    };
    const Case cases[] = {
        {"due today, open", taskWith("a", S::todo, t, std::nullopt), true},
        {"due today, done today at 00:00:00", taskWith("b", S::done, t, std::nullopt, t), true},
        {"due today, done yesterday at 23:59:59",
         taskWith("c", S::done, t, std::nullopt, local(2024, 3, 11, 23, 59, 59)), false},
        {"scheduled today, done today", taskWith("d", S::done, std::nullopt, t, local(2024, 3, 12, 9)), true},
        {"scheduled today, cancelled", taskWith("e", S::cancelled, std::nullopt, t), true},
        {"overdue, cancelled", taskWith("f", S::cancelled, local(2024, 3, 1), std::nullopt), true},
        {"overdue, done", taskWith("g", S::done, local(2024, 3, 1), std::nullopt, local(2024, 3, 2)), false},
        {"no dates, open", taskWith("h", S::todo, std::nullopt, std::nullopt), true},
        {"unscheduled, due in three days", taskWith("i", S::inProgress, local(2024, 3, 15), std::nullopt),
         true},
        {"scheduled in six days", taskWith("j", S::todo, std::nullopt, local(2024, 3, 18)), true},
        {"scheduled in eight days", taskWith("k", S::todo, std::nullopt, local(2024, 3, 20)), false},
        {"scheduled yesterday, left to carry-over", taskWith("l", S::todo, std::nullopt, yesterday), false},
        {"waiting, scheduled two weeks ahead", taskWith("m", S::waiting, std::nullopt, inTwoWeeks), true},
        {"to do, scheduled two weeks ahead", taskWith("n", S::todo, std::nullopt, inTwoWeeks), false},
        {"tracked today, scheduled two weeks ahead", taskWith("o", S::todo, std::nullopt, inTwoWeeks), true,
         Case::trackedToday},
        {"tracked yesterday, scheduled two weeks ahead", taskWith("p", S::todo, std::nullopt, inTwoWeeks),
         false, Case::trackedYesterday},
        {"timer running since yesterday, scheduled two weeks ahead",
         taskWith("q", S::todo, std::nullopt, inTwoWeeks), true, Case::running},
        {"tracked today but done yesterday", taskWith("r", S::done, yesterday, std::nullopt, yesterday),
         false, Case::trackedToday},
        {"done yesterday, kept by the extra ids", taskWith("s", S::done, yesterday, std::nullopt, yesterday),
         true, Case::none, true},
    };

    QSet<QString> extras;
    QStringList expected;
    std::vector<std::pair<QString, const Case*>> added;
    for (const auto& c : cases) {
        const QString id = addTask(c.task);
        added.emplace_back(id, &c);
        if (c.expected) expected << id;
        if (c.extra) extras.insert(id);
        if (c.time == Case::trackedToday) addTimeEntry(id, local(2024, 3, 12, 8), local(2024, 3, 12, 9));
        if (c.time == Case::trackedYesterday) addTimeEntry(id, local(2024, 3, 11, 8), local(2024, 3, 11, 9));
        if (c.time == Case::running) addTimeEntry(id, local(2024, 3, 11, 22), std::nullopt);
    }

    const QStringList listed = test::idsOf(test::await(dao().watchTodayTaskList(t, extras).first()));
    for (const auto& [id, c] : added)
        EXPECT_EQ(listed.count(id), c->expected ? 1 : 0) << c->name;

    // Without the extra ids the task done yesterday is gone and nothing else changes.
    const QStringList withoutExtras = test::idsOf(test::await(dao().watchTodayTaskList(t).first()));
    EXPECT_EQ(withoutExtras.size(), listed.size() - 1);
}

TEST_F(TaskQueriesTest, TodayList_TaskWithRunningTimerAndNoDatesIsListedOnce) {
    const QString id = addTask(QStringLiteral("both clauses"));
    addTimeEntry(id, local(2024, 3, 12, 9), std::nullopt);
    addTimeEntry(id, local(2024, 3, 12, 7), local(2024, 3, 12, 8));
    const QStringList listed = test::idsOf(test::await(dao().watchTodayTaskList(today()).first()));
    EXPECT_EQ(listed, QStringList{id});
}

TEST_F(TaskQueriesTest, TodayList_ReEmitsWhenATimeEntryIsInserted) {
    auto later = TasksCompanion::insert(QStringLiteral("two weeks out"));
    later.scheduledDate = local(2024, 3, 26);
    const QString id = addTask(later);

    test::LiveValues<std::vector<TaskWithProject>> heard;
    heard.listen(dao().watchTodayTaskList(today()));
    test::settle(f_);
    ASSERT_EQ(heard.values.size(), 1u);
    EXPECT_TRUE(heard.values.back().empty());

    addTimeEntry(id, local(2024, 3, 12, 9), std::nullopt);
    test::settle(f_);
    ASSERT_EQ(heard.values.size(), 2u);
    EXPECT_EQ(test::idsOf(heard.values.back()), QStringList{id});
    EXPECT_TRUE(heard.errors.empty());
}

TEST_F(TaskQueriesTest, TodayList_OnTheSpringForwardDayTheWindowRuns24Hours) {
    // 10 March 2024 has 23 hours in New York: its 24-hour window reaches 01:00 on 11 March, so a task
    // scheduled on the 11th counts as scheduled that day (and a done one stays in the list).
    const auto done =
        taskWith("next day", TaskStatus::done, std::nullopt, local(2024, 3, 11), local(2024, 3, 10, 12));
    const QString id = addTask(done);
    const QStringList listed =
        test::idsOf(test::await(dao().watchTodayTaskList(local(2024, 3, 10, 15)).first()));
    EXPECT_EQ(listed, QStringList{id});
}

TEST_F(TaskQueriesTest, Ordering_NullSortOrderFirstAndWaitingByFollowUpThenCreation) {
    auto placed = [&](const char* title, std::optional<qint64> order) {
        auto t = TasksCompanion::insert(QString::fromLatin1(title));
        t.sortOrder = order;
        t.scheduledDate = today();
        return addTask(t);
    };
    const QString second = placed("second", 1);
    const QString first = placed("first", 0);
    const QString unplaced = placed("unplaced", std::nullopt);
    EXPECT_EQ(test::idsOf(test::await(dao().watchTodayTaskList(today()).first())),
              (QStringList{unplaced, first, second}));

    auto waiting = [&](const char* title, std::optional<QDateTime> followUp, const QDateTime& created) {
        auto t = TasksCompanion::insert(QString::fromLatin1(title));
        t.status = TaskStatus::waiting;
        t.followUpDate = followUp;
        t.createdAt = created;
        return addTask(t);
    };
    const QString noFollowUpOld = waiting("no follow-up, older", std::nullopt, local(2024, 3, 1));
    const QString noFollowUpNew = waiting("no follow-up, newer", std::nullopt, local(2024, 3, 5));
    const QString late = waiting("late follow-up", local(2024, 3, 20), local(2024, 3, 2));
    const QString soonNew = waiting("soon, newer", local(2024, 3, 14), local(2024, 3, 4));
    const QString soonOld = waiting("soon, older", local(2024, 3, 14), local(2024, 3, 3));
    const QStringList expected{soonOld, soonNew, late, noFollowUpOld, noFollowUpNew};
    EXPECT_EQ(test::idsOf(test::await(dao().getWaitingWithProject())), expected);
    EXPECT_EQ(test::idsOf(test::await(dao().watchWaitingWithProject().first())), expected);
}

TEST_F(TaskQueriesTest, SearchOpenByTitle_EmptyTextGivesThe20NewestOpenTasks) {
    QStringList open;
    for (int i = 0; i < 23; ++i) {
        auto t = TasksCompanion::insert(QStringLiteral("Task %1").arg(i));
        t.createdAt = local(2024, 3, 1).addSecs(i * 60);
        open.prepend(addTask(t));
    }
    for (TaskStatus closed : {TaskStatus::done, TaskStatus::cancelled}) {
        auto t = TasksCompanion::insert(QStringLiteral("Newest but closed"));
        t.status = closed;
        t.createdAt = local(2024, 3, 2);
        addTask(t);
    }
    EXPECT_EQ(test::idsOf(test::await(dao().searchOpenByTitle(QString()))), open.mid(0, 20));

    // ASCII letters match in any case.
    EXPECT_EQ(test::idsOf(test::await(dao().searchOpenByTitle(QStringLiteral("TASK 22")))),
              QStringList{open[0]});
}

TEST_F(TaskQueriesTest, SearchOpenByTitle_TakesWildcardCharactersLiterally) {
    const QString percent = addTask(TasksCompanion::insert(QStringLiteral("Ask for 50% off")));
    addTask(TasksCompanion::insert(QStringLiteral("Ask for 500 off")));
    const QString underscore = addTask(TasksCompanion::insert(QStringLiteral("Rename log_file")));
    addTask(TasksCompanion::insert(QStringLiteral("Rename logXfile")));
    const QString backslash = addTask(TasksCompanion::insert(QStringLiteral("Fix C:\\temp")));
    const std::vector<std::pair<QString, QStringList>> cases{
        {QStringLiteral("50%"), {percent}},
        {QStringLiteral("log_f"), {underscore}},
        {QStringLiteral(":\\t"), {backslash}},
        {QStringLiteral("%"), {percent}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(test::idsOf(test::await(dao().searchOpenByTitle(text))), expected) << text.toStdString();
}

TEST_F(TaskQueriesTest, WorkedOnInRange_IncludesAnEntryRunningFromBeforeAndExcludesOneEndingAtTheStart) {
    auto withProject = TasksCompanion::insert(QStringLiteral("worked"));
    withProject.projectId = addProject(QStringLiteral("Orvel"));
    const QString id = addTask(withProject);
    const QDateTime from = local(2024, 3, 12, 9);
    const QDateTime to = local(2024, 3, 12, 17);
    addTimeEntry(id, local(2024, 3, 12, 7), from);                    // ends exactly at the start
    addTimeEntry(id, local(2024, 3, 11, 22), std::nullopt);           // running since before the range
    addTimeEntry(id, local(2024, 3, 12, 10), local(2024, 3, 12, 11)); // inside
    addTimeEntry(id, to, local(2024, 3, 12, 18));                     // starts exactly at the end
    addTimeEntry(std::nullopt, local(2024, 3, 12, 12), local(2024, 3, 12, 13)); // no task

    const auto intervals = test::await(dao().watchWorkedOnInRange(from, to).first());
    ASSERT_EQ(intervals.size(), 2u);
    EXPECT_EQ(intervals[0].start, local(2024, 3, 11, 22));
    EXPECT_FALSE(intervals[0].end.has_value());
    EXPECT_EQ(intervals[1].start, local(2024, 3, 12, 10));
    EXPECT_EQ(intervals[1].end, local(2024, 3, 12, 11));
    ASSERT_TRUE(intervals[1].taskWithProject.project.has_value());
    EXPECT_EQ(intervals[1].taskWithProject.project->name, QStringLiteral("Orvel"));
    EXPECT_EQ(intervals[1].taskWithProject.task.id, id);
}

TEST_F(TaskQueriesTest, BacklogAndCarriedForwardReads) {
    using S = TaskStatus;
    const QString undated = addTask(taskWith("undated", S::todo, std::nullopt, std::nullopt));
    const QString dueAhead = addTask(taskWith("due ahead", S::todo, local(2024, 3, 14), std::nullopt));
    const QString overdue = addTask(taskWith("overdue", S::todo, local(2024, 3, 1), std::nullopt));
    const QString overdueDone = addTask(taskWith("overdue done", S::done, local(2024, 3, 1), std::nullopt));
    const QString overdueCancelled =
        addTask(taskWith("overdue cancelled", S::cancelled, local(2024, 3, 2), std::nullopt));
    const QString scheduled = addTask(taskWith("scheduled", S::todo, std::nullopt, today()));
    const QString staleTodo = addTask(taskWith("stale", S::todo, std::nullopt, local(2024, 3, 8)));
    const QString staleCancelled =
        addTask(taskWith("stale cancelled", S::cancelled, std::nullopt, local(2024, 3, 8)));
    const QString staleWaiting =
        addTask(taskWith("stale waiting", S::waiting, std::nullopt, local(2024, 3, 8)));

    const QStringList backlog = test::idsOf(test::await(dao().getBacklogWithProject(today())));
    EXPECT_TRUE(backlog.contains(undated) && backlog.contains(dueAhead) && backlog.contains(overdueDone));
    EXPECT_FALSE(backlog.contains(overdue) || backlog.contains(overdueCancelled) ||
                 backlog.contains(scheduled));

    // Cancelled counts as not done for the overdue read, but it is never carried forward.
    EXPECT_EQ(test::idsOf(test::await(dao().getOverdueWithProject(local(2024, 3, 12, 15)))),
              (QStringList{overdue, overdueCancelled}));
    EXPECT_EQ(test::idsOf(test::await(dao().watchPastIncompleteWithProject(today()).first())),
              QStringList{staleTodo});
    EXPECT_EQ(test::await(dao().watchPastIncompleteCount(today()).first()), 1);
    Q_UNUSED(staleCancelled);
    Q_UNUSED(staleWaiting);
}

TEST_F(TaskQueriesTest, LinkReads) {
    const QString jiraTask = addTask(QStringLiteral("jira"));
    const QString githubTask = addTask(QStringLiteral("github"));
    const QString cancelled =
        addTask(taskWith("cancelled", TaskStatus::cancelled, std::nullopt, std::nullopt));
    const QString plain = addTask(QStringLiteral("no links"));
    auto link = [&](const QString& task, ExternalLinkType type, const QString& key, const QString& url) {
        auto l = TaskLinksCompanion::insert(task, type, key, url);
        l.externalId = key;
        f_.run([&](SqlConnection& c) { c.insert(f_.db->taskLinks(), l); });
    };
    link(jiraTask, ExternalLinkType::jira, QStringLiteral("ORV-1"),
         QStringLiteral("https://x.atlassian.net/ORV-1"));
    link(githubTask, ExternalLinkType::github, QStringLiteral("Halvenor/Orvel#7"),
         QStringLiteral("https://gh/1"));
    link(githubTask, ExternalLinkType::github, QStringLiteral("Halvenor/Orvel#8"),
         QStringLiteral("https://gh/2"));
    link(githubTask, ExternalLinkType::url, QStringLiteral("doc"), QStringLiteral("https://doc"));
    link(cancelled, ExternalLinkType::jira, QStringLiteral("ORV-2"),
         QStringLiteral("https://x.atlassian.net/ORV-2"));

    EXPECT_EQ(test::await(dao().watchTaskIdsWithLinkType(ExternalLinkType::github).first()),
              QSet<QString>{githubTask});

    const auto found = test::await(dao().findTaskByExternalLink(
        QStringLiteral("ORV-1"), QStringLiteral("https://x.atlassian.net/ORV-1")));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, jiraTask);
    EXPECT_FALSE(
        test::await(dao().findTaskByExternalLink(QStringLiteral("ORV-1"), QStringLiteral("https://other")))
            .has_value());

    const auto open = test::await(dao().findOpenTaskByExternalLink(QStringLiteral("halvenor/orvel#7")));
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->id, githubTask);
    test::await(dao().setDone(githubTask, true));
    EXPECT_FALSE(
        test::await(dao().findOpenTaskByExternalLink(QStringLiteral("halvenor/orvel#7"))).has_value());

    // Done since the instant still counts; cancelled never does; a task without links has an empty list.
    const auto active = test::await(dao().getTasksWithLinksActiveSince(local(2024, 3, 12)));
    QHash<QString, int> linkCounts;
    for (const auto& [task, links] : active)
        linkCounts.insert(task.id, int(links.size()));
    EXPECT_EQ(linkCounts.value(jiraTask, -1), 1);
    EXPECT_EQ(linkCounts.value(githubTask, -1), 2) << "only jira and github links";
    EXPECT_EQ(linkCounts.value(plain, -1), 0);
    EXPECT_FALSE(linkCounts.contains(cancelled));
}

TEST_F(TaskQueriesTest, TaskWithProjectAndLinkedNotes) {
    auto inProject = TasksCompanion::insert(QStringLiteral("in a project"));
    inProject.projectId = addProject(QStringLiteral("Orvel"));
    const QString id = addTask(inProject);
    const QString loose = addTask(QStringLiteral("no project"));

    const auto withProject = test::await(dao().watchTaskWithProject(id).first());
    ASSERT_TRUE(withProject && withProject->project);
    EXPECT_EQ(withProject->project->name, QStringLiteral("Orvel"));
    const auto without = test::await(dao().watchTaskWithProject(loose).first());
    ASSERT_TRUE(without.has_value());
    EXPECT_FALSE(without->project.has_value());
    EXPECT_FALSE(test::await(dao().watchTaskWithProject(QStringLiteral("missing")).first()).has_value());

    auto note = [&](const char* title, const QDateTime& updated) {
        auto n = NotesCompanion::insert(QString::fromLatin1(title));
        const QString noteId = genId();
        n.id = noteId;
        n.updatedAt = updated;
        f_.run([&](SqlConnection& c) { c.insert(f_.db->notes(), n); });
        return noteId;
    };
    const QString older = note("older", local(2024, 3, 1));
    const QString newer = note("newer", local(2024, 3, 5));
    test::await(dao().linkNoteToTask(id, older));
    test::await(dao().linkNoteToTask(id, newer));
    QStringList noteIds;
    for (const auto& n : test::await(dao().getLinkedNotesForTask(id)))
        noteIds << n.id;
    EXPECT_EQ(noteIds, (QStringList{newer, older}));
}

TEST_F(TaskQueriesTest, TheRowsOfOneReadShareTheirProjectsTexts) {
    const QString orvel = addProject(QStringLiteral("Orvel"));
    const QString other = addProject(QStringLiteral("Other"));
    auto inProject = [&](const char* title, const QString& project) {
        auto t = TasksCompanion::insert(QString::fromLatin1(title));
        t.projectId = project;
        return addTask(t);
    };
    const QStringList ids{inProject("first", orvel), inProject("second", other), inProject("third", orvel),
                          addTask(QStringLiteral("loose")), inProject("fourth", orvel)};

    for (const auto& [name, rows] :
         {std::pair("backlog", test::await(dao().getBacklogWithProject(today()))),
          std::pair("today", test::await(dao().watchTodayTaskList(today(), {}).first()))}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(rows.size(), size_t(ids.size()));
        const TaskWithProject* firstOfOrvel = nullptr;
        for (const TaskWithProject& row : rows) {
            // The same values as the task read on its own.
            const auto alone = test::await(dao().watchTaskWithProject(row.task.id).first());
            ASSERT_TRUE(alone.has_value());
            EXPECT_EQ(row, *alone);
            if (!row.project || row.project->id != orvel) continue;
            EXPECT_TRUE(row.task.projectId->isSharedWith(row.project->id));
            if (!firstOfOrvel) {
                firstOfOrvel = &row;
                continue;
            }
            EXPECT_TRUE(row.project->name.isSharedWith(firstOfOrvel->project->name))
                << "one copy per project";
            EXPECT_TRUE(row.project->id.isSharedWith(firstOfOrvel->project->id));
        }
        EXPECT_TRUE(firstOfOrvel);
    }
}

TEST_F(TaskQueriesTest, DayAndRangeReads_FilterAndOrderAsTheScreensExpect) {
    using S = TaskStatus;
    auto add = [&](const char* title, S status, std::optional<QDateTime> scheduled,
                   std::optional<qint64> order, std::optional<QDateTime> due = std::nullopt,
                   std::optional<QDateTime> completed = std::nullopt) {
        auto t = taskWith(QString::fromLatin1(title), status, due, scheduled, completed);
        t.sortOrder = order;
        return addTask(t);
    };
    const QString lateToday = add("today, order 2", S::todo, local(2024, 3, 12), 2);
    const QString earlyToday = add("today, order 1", S::done, local(2024, 3, 12), 1, std::nullopt, today());
    const QString tomorrow = add("tomorrow", S::todo, local(2024, 3, 13), 0, local(2024, 3, 20));
    const QString doneAtMidnight = add("completed at the next midnight", S::done, std::nullopt, std::nullopt,
                                       std::nullopt, local(2024, 3, 13));
    const QString waitingDated =
        add("waiting, dated", S::waiting, std::nullopt, std::nullopt, local(2024, 3, 14));
    const QString inProgressDated =
        add("in progress, dated", S::inProgress, std::nullopt, 5, local(2024, 3, 15));

    EXPECT_EQ(test::idsOf(test::await(dao().watchTodayWithProject(local(2024, 3, 12, 18)).first())),
              (QStringList{earlyToday, lateToday}));
    EXPECT_EQ(test::idsOf(test::await(dao().watchOpenScheduledOnWithProject(today()).first())),
              QStringList{lateToday});
    EXPECT_EQ(test::idsOf(test::await(dao().watchInRangeWithProject(today(), local(2024, 3, 14)).first())),
              (QStringList{earlyToday, lateToday, tomorrow}));
    EXPECT_EQ(test::idsOf(test::await(dao().watchTasksForDate(local(2024, 3, 13, 9)).first())),
              QStringList{tomorrow});
    EXPECT_EQ(test::idsOf(test::await(dao().watchCompletedOnWithProject(today()).first())),
              QStringList{earlyToday});
    EXPECT_EQ(test::idsOf(test::await(dao().watchCompletedOnWithProject(local(2024, 3, 13)).first())),
              QStringList{doneAtMidnight});
    // Dated and carried forward: waiting tasks are not, and the earliest due day comes first.
    EXPECT_EQ(test::idsOf(test::await(dao().watchOpenDatedWithProject().first())),
              (QStringList{inProgressDated, tomorrow}));
    EXPECT_EQ(test::idsOf(test::await(dao().watchOpenDueBefore(local(2024, 3, 16)).first())),
              QStringList{inProgressDated});
    Q_UNUSED(waitingDated);
}
