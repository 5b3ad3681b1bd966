// Status drafts as whole texts: the standup of a day and the status of a week.
#include "app/core/report/status_update.h"
#include "app/core/time/local_day.h"
#include "tests/support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

TaskWithProject taskRow(const QString& id, const QString& title,
                        std::optional<Project> project = std::nullopt, TaskStatus status = TaskStatus::todo) {
    TaskWithProject row;
    row.task.id = id;
    row.task.title = title;
    row.task.status = status;
    if (project) row.task.projectId = project->id;
    row.project = std::move(project);
    return row;
}

TaskWithProject waitingRow(const QString& id, const QString& title, std::optional<WaitingOnKind> kind,
                           std::optional<QString> who, std::optional<Project> project = std::nullopt) {
    TaskWithProject row = taskRow(id, title, std::move(project), TaskStatus::waiting);
    row.task.waitingOnKind = kind;
    row.task.waitingOn = std::move(who);
    return row;
}

Project project(const QString& id, const QString& name) {
    Project p;
    p.id = id;
    p.name = name;
    return p;
}

Note note(const QString& title, const QDateTime& created, const QDateTime& updated) {
    Note n;
    n.id = title;
    n.title = title;
    n.createdAt = created.toUTC();
    n.updatedAt = updated.toUTC();
    return n;
}

ProjectTime timeRow(std::optional<QString> id, const QString& name, std::chrono::seconds task,
                    std::chrono::seconds meeting = 0s) {
    return {std::move(id), name, std::nullopt, task, meeting};
}

class StatusUpdateTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"America/New_York"};

    // Tuesday 4 March 2025.
    StatusUpdateInput standup() const {
        StatusUpdateInput input;
        input.kind = StatusUpdateKind::standup;
        input.start = local(2025, 3, 4);
        input.end = local(2025, 3, 5);
        return input;
    }
    // Sunday 2 to Saturday 8 March 2025.
    StatusUpdateInput weekly() const {
        StatusUpdateInput input;
        input.kind = StatusUpdateKind::weekly;
        input.start = local(2025, 3, 2);
        input.end = local(2025, 3, 9);
        return input;
    }
};

} // namespace

TEST_F(StatusUpdateTest, AnEmptyDayIsTheHeadingNothingCompletedAndAnEmptyBlocker) {
    StatusUpdateInput input = standup();
    input.highlight = QStringLiteral("  \n ");
    EXPECT_EQ(draftStatusUpdate(input),
              QStringLiteral("Standup — Tue, Mar 4\n\nDone\n- Nothing completed\n\nBlockers\n- "));
}

TEST_F(StatusUpdateTest, AFullStandupListsEverySectionInOrder) {
    const Project web = project(QStringLiteral("w"), QStringLiteral("Website"));
    StatusUpdateInput input = standup();
    input.highlight = QStringLiteral("  Shipped the login fix ");
    input.completedTasks = {taskRow(QStringLiteral("t1"), QStringLiteral("Fix login"), web),
                            taskRow(QStringLiteral("t2"), QStringLiteral("Reply to Ann"))};
    input.projectTimes = {timeRow(web.id, web.name, 1h, 30min), timeRow(std::nullopt, "Unassigned", 5min)};
    input.notesTouched = {note(QStringLiteral("   "), local(2025, 3, 4, 9), local(2025, 3, 4, 9, 30)),
                          note(QStringLiteral(" Plan "), local(2025, 3, 3, 16), local(2025, 3, 4, 8))};
    const auto both = taskRow(QStringLiteral("t3"), QStringLiteral("Deploy"), web);
    const auto blocked = waitingRow(QStringLiteral("t4"), QStringLiteral("Review"), WaitingOnKind::person,
                                    QStringLiteral("Ann"));
    input.upNext = {both, blocked, taskRow(QStringLiteral("t5"), QStringLiteral("Write docs")), both};
    input.waitingTasks = {
        blocked,
        waitingRow(QStringLiteral("t6"), QStringLiteral("Refactor"), WaitingOnKind::agent,
                   QStringLiteral("Build bot"), web),
        waitingRow(QStringLiteral("t7"), QStringLiteral("Budget"), std::nullopt, std::nullopt)};
    EXPECT_EQ(draftStatusUpdate(input),
              QStringLiteral("Standup — Tue, Mar 4\n\n"
                             "Highlight: Shipped the login fix\n\n"
                             "Done\n- Website: Fix login\n- Reply to Ann\n\n"
                             "Time — 1h 35m\n- Website: 1h 30m\n- Unassigned: 0h 05m\n\n"
                             "Notes\n- Untitled note (new)\n- Plan\n\n"
                             "Next\n- Website: Deploy\n- Write docs\n\n"
                             "Agent work\n- Website: Refactor (Build bot)\n\n"
                             "Blockers\n- Review — waiting on Ann\n"
                             "- Budget — waiting on someone\n- "));
}

TEST_F(StatusUpdateTest, AWeekOfOneNoteIsItsSummaryAndTheNote) {
    StatusUpdateInput input = weekly();
    input.notesTouched = {note(QStringLiteral("Retro"), local(2025, 2, 20), local(2025, 3, 5))};
    EXPECT_EQ(draftStatusUpdate(input), QStringLiteral("Weekly status — Mar 2 – 8, 2025\n\n"
                                                       "1 note touched\n\n"
                                                       "Notes\n- Retro\n\n"
                                                       "Blockers\n- "));
}

TEST_F(StatusUpdateTest, AnEmptyWeekSaysNothingWasRecorded) {
    EXPECT_EQ(draftStatusUpdate(weekly()), QStringLiteral("Weekly status — Mar 2 – 8, 2025\n\n"
                                                          "Nothing recorded this week.\n\n"
                                                          "Blockers\n- "));
}

TEST_F(StatusUpdateTest, UnassignedTimeIsTheOtherGroup) {
    StatusUpdateInput input = weekly();
    input.projectTimes = {timeRow(std::nullopt, QStringLiteral("Unassigned"), 1h, 30min)};
    EXPECT_EQ(draftStatusUpdate(input), QStringLiteral("Weekly status — Mar 2 – 8, 2025\n\n"
                                                       "1h 30m recorded across 0 projects\n\n"
                                                       "Other — 1h 30m\n\n"
                                                       "Blockers\n- "));
}

TEST_F(StatusUpdateTest, WeeklyGroupsFollowTheTimeRowsThenTheTasksProjects) {
    const Project web = project(QStringLiteral("w"), QStringLiteral("Website"));
    const Project docs = project(QStringLiteral("d"), QStringLiteral("Docs"));
    StatusUpdateInput input = weekly();
    input.projectTimes = {timeRow(web.id, web.name, 2h), timeRow(std::nullopt, "Unassigned", 10min)};
    input.completedTasks = {taskRow(QStringLiteral("1"), QStringLiteral("Guide"), docs),
                            taskRow(QStringLiteral("2"), QStringLiteral("Login"), web),
                            taskRow(QStringLiteral("3"), QStringLiteral("Taxes"))};
    input.notesTouched = {note(QStringLiteral("Retro"), local(2025, 3, 3), local(2025, 3, 3, 1)),
                          note(QStringLiteral("Ideas"), local(2025, 3, 3), local(2025, 3, 3, 1))};
    EXPECT_EQ(draftStatusUpdate(input),
              QStringLiteral("Weekly status — Mar 2 – 8, 2025\n\n"
                             "2h 10m recorded across 1 project · 3 tasks completed · 2 notes touched\n\n"
                             "Website — 2h 00m\n- Login\n\n"
                             "Docs\n- Guide\n\n"
                             "Other — 0h 10m\n- Taxes\n\n"
                             "Notes\n- Retro (new)\n- Ideas (new)\n\n"
                             "Blockers\n- "));
}

TEST_F(StatusUpdateTest, RangeLabelsNameTheLastDaysMonthAndYear) {
    const struct {
        QDateTime start;
        QString label;
    } cases[] = {
        {local(2025, 3, 2), QStringLiteral("Mar 2 – 8, 2025")},
        {local(2025, 2, 23), QStringLiteral("Feb 23 – Mar 1, 2025")},
        {local(2025, 12, 28), QStringLiteral("Dec 28 – Jan 3, 2026")},
        {local(2025, 3, 9), QStringLiteral("Mar 9 – 15, 2025")}, // the clocks go forward on its Sunday
        {local(2025, 11, 2), QStringLiteral("Nov 2 – 8, 2025")}, // and back
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusRangeLabel(c.start, localDayOf(c.start.addDays(7))), c.label)
            << c.label.toStdString();
}

TEST(StatusUpdateHavanaTest, RangeLabelsHoldWhereTheClockChangesAtMidnight) {
    test::ScopedTimeZone zone{"America/Havana"};
    // Cuba's clocks went forward at midnight on Sunday 9 March 2025 and back on Sunday 2 November.
    const struct {
        QDate first;
        QString label;
    } cases[] = {
        {QDate(2025, 3, 2), QStringLiteral("Mar 2 – 8, 2025")},
        {QDate(2025, 3, 9), QStringLiteral("Mar 9 – 15, 2025")},
        {QDate(2025, 10, 26), QStringLiteral("Oct 26 – Nov 1, 2025")},
        {QDate(2025, 11, 2), QStringLiteral("Nov 2 – 8, 2025")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusRangeLabel(localMidnight(c.first), localMidnight(c.first.addDays(7))), c.label)
            << c.label.toStdString();
}
