// The companion's eight commands over a fresh database, and its task search.
#include "app/core/tasks/task_commands.h"
#include "app/core/timer/work_session_controller.h"
#include "tests/app/features/companion/companion_fixture.h"
#include "tests/app/features/morning_briefing/briefing_day_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::companion;
using test::await;
using test::local;

namespace {

using World = test::CompanionWorld;

QString meetingKey(const QString& id, const QDateTime& start) {
    return id + QLatin1Char('@') + QString::number(start.toSecsSinceEpoch());
}

QString columnOf(World& w, const QString& sql) {
    return await(w.db().run([sql](SqlConnection& c) { return c.querySingle(sql).text(u"v"); }));
}

} // namespace

TEST(CompanionCommands, EachCommandAnswersAsTheUserExpects) {
    struct Case {
        const char* name;
        std::function<CompanionCommand(World&)> arrange;
        CompanionOutcome expected;
        std::function<void(World&)> check = {};
    };
    const QDateTime today = local(2026, 3, 9);
    const QDateTime standup = local(2026, 3, 9, 11, 0);
    const QDateTime standupEnd = local(2026, 3, 9, 11, 30);
    const QString earlierDay = earlierDayClockMessage;

    const Case cases[] = {
        // ---- Clock in
        {"clock in over a session open from an earlier day",
         [](World& w) -> CompanionCommand {
             w.addWorkSession(local(2026, 3, 8, 17, 0));
             return ClockIn{};
         },
         {false, earlierDay, true},
         [](World& w) { EXPECT_EQ(w.storedSession()->startedAt, local(2026, 3, 8, 17, 0)); }},
        {"clock in while clocked in today",
         [](World& w) -> CompanionCommand {
             w.addWorkSession(local(2026, 3, 9, 8, 30));
             return ClockIn{};
         },
         {true, "Already clocked in since 8:30 AM", false}},
        {"clock in",
         [](World&) -> CompanionCommand { return ClockIn{}; },
         {true, "Clocked in at 9:05 AM", false},
         [](World& w) {
             const auto stored = w.storedSession();
             ASSERT_TRUE(stored);
             EXPECT_EQ(stored->startedAt, local(2026, 3, 9, 9, 5));
             EXPECT_FALSE(stored->endedAt);
             EXPECT_TRUE(w.c().notifier(workSessionControllerProvider).current()->isActive());
         }},
        {"clock in again after clocking out",
         [](World& w) -> CompanionCommand {
             w.addWorkSession(local(2026, 3, 9, 7, 0), local(2026, 3, 9, 8, 0));
             return ClockIn{};
         },
         {true, "Clocked in at 9:05 AM", false}},
        {"clock in with the morning briefing waiting",
         [](World& w) -> CompanionCommand {
             test::writeBriefingDay(w.db(), local(2026, 3, 9));
             w.c().read(routerProvider)->go(QStringLiteral("/week"));
             return ClockIn{};
         },
         {true, "Clocked in at 9:05 AM. Your morning briefing is on Today.", true},
         [](World& w) { EXPECT_EQ(w.c().read(routerProvider)->location(), "/today"); }},
        // ---- Clock out
        {"clock out without a session",
         [](World&) -> CompanionCommand { return ClockOut{}; },
         {false, "You're not clocked in", false}},
        {"clock out of an ended session",
         [](World& w) -> CompanionCommand {
             w.addWorkSession(local(2026, 3, 9, 7, 0), local(2026, 3, 9, 8, 0));
             return ClockOut{};
         },
         {false, "You're not clocked in", false}},
        {"clock out of a session open from an earlier day",
         [](World& w) -> CompanionCommand {
             w.addWorkSession(local(2026, 3, 8, 17, 0));
             return ClockOut{};
         },
         {false, earlierDay, true},
         [](World& w) { EXPECT_FALSE(w.storedSession()->endedAt); }},
        {"clock out 52:29 after clocking in rounds down",
         [](World& w) -> CompanionCommand {
             w.addWorkSession(local(2026, 3, 9, 8, 12, 31));
             return ClockOut{};
         },
         {true, "Clocked out after 0h 45m", false},
         [](World& w) { EXPECT_EQ(w.storedSession()->endedAt, local(2026, 3, 9, 9, 5)); }},
        {"clock out 52:30 after clocking in rounds up",
         [](World& w) -> CompanionCommand {
             w.addWorkSession(local(2026, 3, 9, 8, 12, 30));
             return ClockOut{};
         },
         {true, "Clocked out after 1h 00m", false}},
        // ---- Timer
        {"start the timer on a task that is gone",
         [](World&) -> CompanionCommand { return StartTimer{QStringLiteral("gone")}; },
         {false, "That task no longer exists", false}},
        {"start the timer on a done task",
         [](World& w) -> CompanionCommand {
             return StartTimer{w.addTask("Fix login", std::nullopt, TaskStatus::done)};
         },
         {false, "Fix login is already done", false},
         [](World& w) { EXPECT_FALSE(w.restoredTimer().current()); }},
        {"start the timer on the timed task",
         [](World& w) -> CompanionCommand {
             const QString id = w.addTask("Fix login");
             w.addRunningEntry(id, local(2026, 3, 9, 8, 0));
             return StartTimer{id};
         },
         {true, "Already timing Fix login", false},
         [](World& w) {
             const auto session = w.restoredTimer().current();
             ASSERT_TRUE(session);
             EXPECT_EQ(session->startedAt, local(2026, 3, 9, 8, 0));
         }},
        {"start the timer",
         [](World& w) -> CompanionCommand { return StartTimer{w.addTask("Fix login")}; },
         {true, "Timing Fix login", false},
         [](World& w) { EXPECT_EQ(w.restoredTimer().current()->startedAt, local(2026, 3, 9, 9, 5)); }},
        {"switch the timer",
         [](World& w) -> CompanionCommand {
             w.addRunningEntry(w.addTask("Write docs"), local(2026, 3, 9, 8, 0));
             return StartTimer{w.addTask("Fix login")};
         },
         {true, "Switched to Fix login", false},
         [](World& w) {
             EXPECT_EQ(columnOf(w, "SELECT COUNT(*) AS v FROM time_entries WHERE ended_at IS NULL"), "1");
         }},
        {"stop without a timer",
         [](World&) -> CompanionCommand { return StopTimer{}; },
         {false, "No timer is running", false}},
        {"stop the timer",
         [](World& w) -> CompanionCommand {
             w.addRunningEntry(w.addTask("Fix login"), local(2026, 3, 9, 8, 0));
             return StopTimer{};
         },
         {true, "Stopped timing Fix login", false},
         [](World& w) {
             EXPECT_FALSE(w.restoredTimer().current());
             EXPECT_EQ(columnOf(w, "SELECT COUNT(*) AS v FROM time_entries WHERE ended_at IS NULL"), "0");
         }},
        {"stop the timer of a task deleted behind its back",
         [](World& w) -> CompanionCommand {
             const QString id = w.addTask("Fix login");
             w.addRunningEntry(id, local(2026, 3, 9, 8, 0));
             w.restoredTimer();
             w.write([id](SqlConnection& c) {
                 c.execute(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {id});
                 return 0;
             });
             return StopTimer{};
         },
         {true, "Stopped timing the task", false}},
        // ---- Capture
        {"capture a blank task",
         [](World&) -> CompanionCommand {
             return CaptureTask{QStringLiteral("  \n \n"), true};
         },
         {false, "There was nothing to capture", false},
         [](World& w) { EXPECT_EQ(columnOf(w, "SELECT COUNT(*) AS v FROM tasks"), "0"); }},
        {"capture a task for the backlog",
         [](World&) -> CompanionCommand {
             return CaptureTask{QStringLiteral("\n Buy milk \n2 litres\n"), false};
         },
         {true, "Added Buy milk", false},
         [](World& w) {
             const auto found = await(w.db().tasksDao().searchOpenByTitle(QStringLiteral("Buy milk")));
             ASSERT_EQ(found.size(), 1u);
             EXPECT_EQ(found[0].description, QStringLiteral("2 litres"));
             EXPECT_FALSE(found[0].scheduledDate);
             EXPECT_FALSE(found[0].projectId);
         }},
        {"capture a task for today",
         [](World&) -> CompanionCommand {
             return CaptureTask{QStringLiteral("Buy milk"), true};
         },
         {true, "Added Buy milk for today", false},
         [today](World& w) {
             const auto found = await(w.db().tasksDao().searchOpenByTitle(QStringLiteral("Buy milk")));
             ASSERT_EQ(found.size(), 1u);
             EXPECT_EQ(found[0].scheduledDate, today);
             EXPECT_FALSE(found[0].description);
         }},
        {"capture a blank note",
         [](World&) -> CompanionCommand { return CaptureNote{QString()}; },
         {false, "There was nothing to capture", false},
         [](World& w) { EXPECT_EQ(columnOf(w, "SELECT COUNT(*) AS v FROM notes"), "0"); }},
        {"capture a note",
         [](World&) -> CompanionCommand {
             return CaptureNote{QStringLiteral("Ideas\nfirst line\nsecond line")};
         },
         {true, "Saved note Ideas", false},
         [](World& w) {
             EXPECT_EQ(columnOf(w, "SELECT title AS v FROM notes"), "Ideas");
             EXPECT_EQ(columnOf(w, "SELECT content_plain AS v FROM notes"), "first line\nsecond line");
             EXPECT_EQ(columnOf(w, "SELECT COUNT(*) AS v FROM notes WHERE project_id IS NULL"), "1");
         }},
        // ---- What's next
        {"what's next",
         [standup, standupEnd](World& w) -> CompanionCommand {
             w.addMeeting("Standup", standup, standupEnd);
             w.addTask("Write docs", local(2026, 3, 9));
             return WhatsNext{};
         },
         {true, "Next meeting: Standup at 11:00 AM, in 1 hour 55 minutes. Next on today's list: Write docs.",
          false}},
        // ---- Join
        {"join a meeting that is not today's",
         [](World&) -> CompanionCommand { return JoinMeeting{QStringLiteral("m@1")}; },
         {false, "That meeting has no link to join", false}},
        {"join a meeting without a link",
         [standup, standupEnd](World& w) -> CompanionCommand {
             return JoinMeeting{meetingKey(w.addMeeting("Standup", standup, standupEnd), standup)};
         },
         {false, "That meeting has no link to join", false}},
        {"join a meeting with an empty link",
         [standup, standupEnd](World& w) -> CompanionCommand {
             return JoinMeeting{meetingKey(w.addMeeting("Standup", standup, standupEnd, QString()), standup)};
         },
         {false, "That meeting has no link to join", false}},
        {"join a meeting whose link is another app's scheme",
         [standup, standupEnd](World& w) -> CompanionCommand {
             const QString id =
                 w.addMeeting("Standup", standup, standupEnd, "zoommtg://zoom.us/join?confno=1");
             return JoinMeeting{meetingKey(id, standup)};
         },
         {false, "Couldn't open the meeting link", false},
         [](World& w) {
             EXPECT_TRUE(w.links_->opened.isEmpty());
             EXPECT_EQ(columnOf(w, "SELECT COUNT(*) AS v FROM meetings WHERE attendance_intent IS NULL"),
                       "1");
         }},
        {"join a meeting the desktop cannot open",
         [standup, standupEnd](World& w) -> CompanionCommand {
             w.links_->refuses = true;
             const QString id = w.addMeeting("Standup", standup, standupEnd, "https://meet.example.com/abc");
             return JoinMeeting{meetingKey(id, standup)};
         },
         {false, "Couldn't open the meeting link", false},
         [](World& w) {
             EXPECT_EQ(columnOf(w, "SELECT COUNT(*) AS v FROM meetings WHERE attendance_intent IS NULL"),
                       "1");
         }},
        {"join a meeting",
         [standup, standupEnd](World& w) -> CompanionCommand {
             const QString id = w.addMeeting("Standup", standup, standupEnd, "https://meet.example.com/abc");
             return JoinMeeting{meetingKey(id, standup)};
         },
         {true, "Joining Standup", false},
         [](World& w) {
             EXPECT_EQ(w.links_->texts(), QStringList{"https://meet.example.com/abc"});
             EXPECT_EQ(columnOf(w, "SELECT attendance_intent AS v FROM meetings"), "attended");
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        const CompanionCommand command = c.arrange(w);
        EXPECT_EQ(w.run(command), c.expected);
        if (c.check) c.check(w);
    }
}

TEST(CompanionCommands, AFailedClockInOrOutLeavesTheClockAsStored) {
    for (const bool clockingIn : {true, false}) {
        SCOPED_TRACE(clockingIn ? "clock in" : "clock out");
        World w;
        if (!clockingIn) w.addWorkSession(local(2026, 3, 9, 8, 0));
        w.write([](SqlConnection& c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse_in BEFORE INSERT ON work_sessions "
                                     "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END"));
            c.execute(QStringLiteral("CREATE TRIGGER refuse_out BEFORE UPDATE ON work_sessions "
                                     "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END"));
            return 0;
        });
        WorkSessionController& clock = w.c().notifier(workSessionControllerProvider);
        if (!clockingIn) clock.syncFromPersisted(local(2026, 3, 9, 8, 0), std::nullopt);

        EXPECT_ANY_THROW(w.run(clockingIn ? CompanionCommand(ClockIn{}) : CompanionCommand(ClockOut{})));

        if (clockingIn) {
            EXPECT_FALSE(clock.current());
        } else {
            ASSERT_TRUE(clock.current());
            EXPECT_TRUE(clock.current()->isActive());
            EXPECT_EQ(clock.current()->startedAt, local(2026, 3, 9, 8, 0));
        }
    }
}

TEST(CompanionCommands, ClockingInJustAfterMidnightInHavanaIsToday) {
    // Havana skips from midnight to one o'clock on 8 March 2026: the day starts at 1:00.
    test::CompanionWorld w("America/Havana", local(2026, 3, 8, 1, 10));
    w.addWorkSession(local(2026, 3, 7, 23, 30));
    EXPECT_EQ(w.run(ClockIn{}), (CompanionOutcome{false, earlierDayClockMessage, true}));

    test::CompanionWorld fresh("America/Havana", local(2026, 3, 8, 1, 10));
    EXPECT_EQ(fresh.run(ClockIn{}), (CompanionOutcome{true, "Clocked in at 1:10 AM", false}));
    EXPECT_EQ(fresh.run(ClockIn{}), (CompanionOutcome{true, "Already clocked in since 1:10 AM", false}));
}

// ---- Finding tasks --------------------------------------------------------------------------------

class FindTasks : public test::CompanionTest {
protected:
    std::vector<CompanionTask> find(std::optional<QString> query, std::optional<QStringList> ids) {
        return await(c().read(companionActionsProvider)->findTasks(std::move(query), std::move(ids)));
    }
};

TEST_F(FindTasks, IdsGiveTheTasksStillThereInTheOrderAsked) {
    const QString a = addTask("Fix login", std::nullopt, TaskStatus::done, addProject("Web"));
    const QString b = addTask("Write docs");
    await(c().read(taskCommandsProvider)->deleteTask(b));
    const QString d = addTask("Call Dana");
    EXPECT_EQ(find(std::nullopt, QStringList{d, b, a}),
              (std::vector<CompanionTask>{{d, "Call Dana", std::nullopt}, {a, "Fix login", std::nullopt}}));
    // Ids win over a query.
    EXPECT_EQ(find(QStringLiteral("zzz"), QStringList{d}),
              (std::vector<CompanionTask>{{d, "Call Dana", {}}}));
}

TEST_F(FindTasks, AQueryGivesOpenMatchesNewestFirstAtMostTwenty) {
    const QString project = addProject("Web");
    for (int i = 0; i < 22; ++i)
        addTask(QStringLiteral("Review PR %1").arg(i), std::nullopt, TaskStatus::todo, project,
                local(2026, 3, 1).addSecs(i * 60));
    addTask("Review closed", std::nullopt, TaskStatus::done);
    addTask("Something else");

    const auto found = find(QStringLiteral("  review "), std::nullopt);
    ASSERT_EQ(found.size(), 20u);
    EXPECT_EQ(found.front().title, "Review PR 21");
    EXPECT_EQ(found.back().title, "Review PR 2");
    for (const auto& task : found)
        EXPECT_FALSE(task.projectName) << task.title.toStdString();
}

TEST_F(FindTasks, NeitherGivesTheTimedTaskThenTodaysListFromAColdStart) {
    const QString web = addProject("Web");
    const QString timed = addTask("Fix login", local(2026, 3, 9), TaskStatus::todo, web);
    const QString docs = addTask("Write docs", local(2026, 3, 9), TaskStatus::todo, web);
    const QString inbox = addTask("Call Dana", local(2026, 3, 9));
    addRunningEntry(timed, local(2026, 3, 9, 8, 0));
    // Nothing has been read yet: the answer waits for the restore and the lists.
    makeContainer();

    const auto found = find(QStringLiteral("   "), std::nullopt);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], (CompanionTask{timed, "Fix login", std::nullopt}));
    EXPECT_EQ(QStringList({found[1].id, found[2].id}), QStringList({docs, inbox}));
    EXPECT_EQ(found[1].projectName, QStringLiteral("Web"));
    EXPECT_FALSE(found[2].projectName);
}
