#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/features/time_tracking/away_handler.h"
#include "app/features/time_tracking/away_resolver.h"
#include "tests/support/timer_fixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using namespace std::chrono_literals;
using test::await;
using test::local;

namespace {

template <typename Dao> std::function<std::shared_ptr<Dao>()> awayResolverUnowned(Dao& dao) {
    return [&dao] { return std::shared_ptr<Dao>(std::shared_ptr<void>(), &dao); };
}

// The timer started at 09:00 on "Write report"; the user was away from 10:00 to 10:40.
class AwayResolverTest : public test::TimerFixture {
protected:
    AwayDaos daos() {
        return {awayResolverUnowned(f_.db->timeEntriesDao()), awayResolverUnowned(f_.db->tasksDao()),
                awayResolverUnowned(f_.db->projectsDao()), awayResolverUnowned(f_.db->meetingsDao())};
    }
    QDateTime at(int h, int m) { return local(2026, 3, 9, h, m); }

    void SetUp() override {
        project_ = addProject(QStringLiteral("Orvel"));
        task_ = addTask(QStringLiteral("Write report"), project_);
        other_ = addTask(QStringLiteral("Review"));
        await(restoredTimer().start(task_));
        clock_.set(at(10, 40));
    }

    PausedTimer pauseAt(const QDateTime& since) {
        AwayResolver resolver(timer(), daos());
        return *await(resolver.pause(since));
    }
    struct Row {
        std::optional<QString> taskId;
        std::optional<QString> projectId;
        QDateTime start;
        std::optional<QDateTime> end;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows() {
        std::vector<Row> result;
        for (const auto& e : entries())
            result.push_back({e.taskId, e.projectId, e.startedAt, e.endedAt});
        return result;
    }
    std::vector<Meeting> meetings() {
        return f_.run([&](SqlConnection& c) { return c.select(f_.db->meetings()).get(); });
    }

    QString project_, task_, other_;
};

} // namespace

TEST_F(AwayResolverTest, EachAnswerWritesItsRowsAndRestartsAsItSays) {
    const std::optional<QString> none;
    const std::optional<QDateTime> running;
    const struct {
        const char* name;
        AwayAttribution attribution;
        std::vector<Row> rows; // beside the 09:00 entry on the task
        bool meeting;
    } cases[] = {
        {"keep", KeepOnTask{}, {}, false},
        {"discard", DiscardAway{}, {{task_, project_, at(10, 40), running}}, false},
        {"other task",
         LogToTask{other_},
         {{other_, none, at(10, 0), at(10, 40)}, {task_, project_, at(10, 40), running}},
         false},
        {"project",
         LogToProject{project_},
         {{none, project_, at(10, 0), at(10, 40)}, {task_, project_, at(10, 40), running}},
         false},
        {"meeting",
         LogAsMeeting{QStringLiteral("Hallway chat"), project_},
         {{task_, project_, at(10, 40), running}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One running entry on the task from 09:00.
        await(timer().stop());
        f_.run([&](SqlConnection& conn) {
            conn.execute(QStringLiteral("DELETE FROM time_entries"));
            conn.execute(QStringLiteral("DELETE FROM meetings"));
        });
        await(timer().start(task_, at(9, 0)));
        const PausedTimer paused = pauseAt(at(10, 0));
        EXPECT_EQ(paused.pausedAt, at(10, 0));

        AwayResolver resolver(timer(), daos());
        await(resolver.resolve(paused, AwaySpan{at(10, 0), at(10, 40)}, c.attribution));

        const auto all = rows();
        ASSERT_FALSE(all.empty());
        const bool kept = std::holds_alternative<KeepOnTask>(c.attribution);
        EXPECT_EQ(all[0], (Row{task_, project_, at(9, 0), kept ? running : std::optional(at(10, 0))}));
        EXPECT_EQ(std::vector<Row>(all.begin() + 1, all.end()), c.rows);
        ASSERT_TRUE(timer().current());
        EXPECT_EQ(timer().current()->taskId, task_);
        EXPECT_EQ(timer().current()->startedAt, kept ? at(9, 0) : at(10, 40));
        const auto recorded = meetings();
        ASSERT_EQ(recorded.size(), c.meeting ? 1u : 0u);
        if (c.meeting) {
            EXPECT_EQ(recorded[0].title, QStringLiteral("Hallway chat"));
            EXPECT_EQ(recorded[0].projectId, project_);
            EXPECT_EQ(recorded[0].startTime, at(10, 0));
            EXPECT_EQ(recorded[0].endTime, at(10, 40));
            EXPECT_EQ(recorded[0].origin, MeetingOrigin::native);
        }
    }
}

TEST_F(AwayResolverTest, AnAbsenceBeforeTheStartIsSettledFromTheStart) {
    await(timer().stop());
    f_.run([&](SqlConnection& conn) { conn.execute(QStringLiteral("DELETE FROM time_entries")); });
    await(timer().start(task_, at(9, 0)));
    const PausedTimer paused = pauseAt(at(8, 50));
    EXPECT_EQ(paused.pausedAt, at(9, 0));

    AwayResolver resolver(timer(), daos());
    await(resolver.resolve(paused, AwaySpan{at(8, 50), at(10, 40)}, LogToProject{project_}));
    const auto all = rows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].end, at(9, 0)); // closed with nothing tracked
    EXPECT_EQ(all[1], (Row{std::nullopt, project_, at(9, 0), at(10, 40)}));
}

TEST_F(AwayResolverTest, ARefusedResumeRecordsTheAbsenceOnTheTaskAndRestartsNothing) {
    const PausedTimer paused = pauseAt(at(10, 0));
    await(timer().start(other_)); // the user started another timer meanwhile

    AwayResolver resolver(timer(), daos());
    await(resolver.resolve(paused, AwaySpan{at(10, 0), at(10, 40)}, KeepOnTask{}));

    const auto all = rows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (Row{task_, project_, at(9, 0), at(10, 0)}));
    EXPECT_EQ(all[1], (Row{task_, project_, at(10, 0), at(10, 40)}));
    EXPECT_EQ(timer().current()->taskId, other_);
}

TEST_F(AwayResolverTest, ADeletedTaskGetsNoRestartAndAnEmptySpanNoRow) {
    const PausedTimer paused = pauseAt(at(10, 0));
    f_.run([&](SqlConnection& conn) {
        conn.execute(QStringLiteral("UPDATE time_entries SET task_id = NULL"));
        conn.execute(QStringLiteral("DELETE FROM tasks WHERE id = '%1'").arg(task_));
    });

    AwayResolver resolver(timer(), daos());
    await(resolver.resolve(paused, AwaySpan{at(10, 0), at(10, 0)}, LogToProject{project_}));
    EXPECT_FALSE(timer().current());
    EXPECT_EQ(rows().size(), 1u);
}

// ---- The handler: when to ask, what the prompt offers, and the notification around it ----------------

namespace {

class AwayHandlerTest : public AwayResolverTest {
protected:
    bool windowShown_ = true;
    bool inFront_ = true;
    bool failPrompt_ = false;
    AwayAttribution answer_ = DiscardAway{};
    std::optional<AwayPromptRequest> asked_;
    QStringList events_;

    std::unique_ptr<TimerAwayHandler> handler() {
        AwaySummons summons;
        summons.callAttention = [this] { return attention(); };
        summons.notify = [this](QString title, QString body) { return notify(title, body); };
        summons.withdraw = [this] { return withdraw(); };
        return std::make_unique<TimerAwayHandler>(
            timer(), daos(), std::move(summons), [this] { return windowShown_; },
            [this](AwayPromptRequest request) { return prompt(std::move(request)); });
    }
    QCoro::Task<bool> attention() { co_return !inFront_; }
    QCoro::Task<bool> notify(QString title, QString body) {
        events_ << QStringLiteral("notify %1 | %2").arg(title, body);
        co_return true;
    }
    QCoro::Task<void> withdraw() {
        events_ << QStringLiteral("withdraw");
        co_return;
    }
    QCoro::Task<AwayAttribution> prompt(AwayPromptRequest request) {
        events_ << QStringLiteral("prompt");
        asked_ = request;
        if (failPrompt_) throw std::runtime_error("no dialog");
        co_return answer_;
    }

    // Goes away at 10:00 and comes back at 10:40.
    void awayAndBack(TimerAwayHandler& h, bool worthAsking) {
        ASSERT_TRUE(h.tracking());
        ASSERT_TRUE(await(h.wentAway(at(10, 0))));
        await(h.cameBack(AwaySpan{at(10, 0), at(10, 40)}, worthAsking));
    }
};

} // namespace

TEST_F(AwayHandlerTest, AShortStretchResumesWithoutAsking) {
    auto h = handler();
    awayAndBack(*h, false);
    EXPECT_FALSE(asked_);
    EXPECT_EQ(timer().current()->startedAt, at(9, 0));
    EXPECT_EQ(runningEntries().size(), 1u);
}

TEST_F(AwayHandlerTest, WithoutAWindowOrTaskTheTimeStaysOnTheTask) {
    windowShown_ = false;
    auto h = handler();
    awayAndBack(*h, true);
    EXPECT_FALSE(asked_);
    EXPECT_EQ(timer().current()->startedAt, at(9, 0));
}

TEST_F(AwayHandlerTest, ThePromptOffersTodaysOtherOpenTasksAndTheProjects) {
    const QDateTime today = local(2026, 3, 9);
    auto scheduled = [&](const char* title, qint64 order, TaskStatus status) {
        auto task = TasksCompanion::insert(QString::fromLatin1(title));
        task.scheduledDate = today;
        task.sortOrder = order;
        task.status = status;
        return addTask(std::move(task));
    };
    const QString second = scheduled("Second", 2, TaskStatus::todo);
    scheduled("Done", 1, TaskStatus::done);
    const QString first = scheduled("First", 0, TaskStatus::inProgress);
    f_.run([&](SqlConnection& conn) {
        conn.execute(QStringLiteral("UPDATE tasks SET scheduled_date = %1, sort_order = 5 WHERE id = '%2'")
                         .arg(today.toSecsSinceEpoch())
                         .arg(task_));
    });
    auto h = handler();
    awayAndBack(*h, true);

    ASSERT_TRUE(asked_);
    using Pairs = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(asked_->others, (Pairs{{first, QStringLiteral("First")}, {second, QStringLiteral("Second")}}));
    EXPECT_EQ(asked_->projects, (Pairs{{project_, QStringLiteral("Orvel")}}));
    EXPECT_EQ(asked_->projectId, project_);
    EXPECT_EQ(asked_->taskTitle, QStringLiteral("Write report"));
    EXPECT_EQ(asked_->span, (AwaySpan{at(10, 0), at(10, 40)}));
    // The answer was settled: a break, restarted at 10:40.
    EXPECT_EQ(timer().current()->startedAt, at(10, 40));
}

TEST_F(AwayHandlerTest, BehindOtherWindowsANotificationWaitsForTheAnswer) {
    const QString notice = QStringLiteral("notify You were away 40m | A break, a meeting, or still on Write "
                                          "report? The timer waits until you say.");
    const struct {
        const char* name;
        bool inFront;
        bool fails;
        QStringList events;
    } cases[] = {
        {"in front", true, false, {"prompt"}},
        {"behind", false, false, {notice, "prompt", "withdraw"}},
        {"behind, prompt fails", false, true, {notice, "prompt", "withdraw"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        inFront_ = c.inFront;
        failPrompt_ = c.fails;
        AwaySummons summons;
        summons.callAttention = [this] { return attention(); };
        summons.notify = [this](QString title, QString body) { return notify(title, body); };
        summons.withdraw = [this] { return withdraw(); };
        auto body = [this] { return prompt(AwayPromptRequest{}); };
        if (c.fails)
            EXPECT_THROW(
                await(summons.around(AwaySpan{at(10, 0), at(10, 40)}, QStringLiteral("Write report"), body)),
                std::runtime_error);
        else
            await(summons.around(AwaySpan{at(10, 0), at(10, 40)}, QStringLiteral("Write report"), body));
        EXPECT_EQ(events_, c.events);
    }
}
