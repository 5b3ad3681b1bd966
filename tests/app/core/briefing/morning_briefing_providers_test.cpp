// Today's briefing as a live value over a database: when it is loading, failed or shown, how it follows
// writes and the day, and the clock-in question that waits for it.
#include "app/core/briefing/morning_briefing_providers.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/report/status_update_providers.h"
#include "app/core/today/today_providers.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using test::await;
using test::drainEvents;
using test::local;

namespace {

template <typename T> Stream<T> pending(bool* released = nullptr) {
    return Stream<T>([released](std::shared_ptr<StreamSink<T>>) {
        return std::function<void()>([released] {
            if (released) *released = true;
        });
    });
}

template <typename T> Stream<T> failing(const char* message) {
    return Stream<T>([message](std::shared_ptr<StreamSink<T>> sink) {
        sink->addError(std::make_exception_ptr(std::runtime_error(message)));
        return std::function<void()>();
    });
}

// Tuesday 10 March 2026, 08:00 in New York, two days after the clocks went forward.
class MorningBriefingProvidersTest : public test::ScheduleDataTest {
protected:
    void SetUp() override {
        clock_.set(local(2026, 3, 10, 8));
        makeContainer();
    }

    Subscription keep() {
        return c().listen(showMorningBriefingProvider, [](bool) {});
    }
    bool shown() { return c().read(showMorningBriefingProvider); }
    const AsyncValue<MorningBriefing>& briefing() { return c().read(morningBriefingProvider); }

    void dismissOn(std::optional<QDateTime> day) {
        SettingsCompanion changes;
        changes.morningBriefingDismissedOn = day ? std::optional(day->toUTC()) : std::nullopt;
        await(db().settingsDao().update(std::move(changes)));
    }
};

} // namespace

TEST_F(MorningBriefingProvidersTest, TheCardShowsOnceLoadedHidesWhenPutAwayAndReturnsTheNextDay) {
    const QString task = addTask(QStringLiteral("Write the plan"), local(2026, 3, 10));
    auto held = keep();
    EXPECT_FALSE(shown()) << "still loading";
    EXPECT_TRUE(briefing().isLoading());
    settle();
    ASSERT_TRUE(briefing().hasValue());
    EXPECT_EQ(briefing().value().planned.size(), 1u);
    EXPECT_TRUE(shown());

    dismissOn(local(2026, 3, 10));
    settle();
    EXPECT_FALSE(shown());
    // Yesterday's dismissal does not count today.
    dismissOn(local(2026, 3, 9));
    settle();
    EXPECT_TRUE(shown());
    dismissOn(local(2026, 3, 10));
    settle();

    // Past midnight the unfinished task is carried over, and the briefing is back.
    clock_.set(local(2026, 3, 11, 0, 1));
    settle();
    ASSERT_TRUE(briefing().hasValue());
    EXPECT_EQ(briefing().value().day, local(2026, 3, 11));
    ASSERT_EQ(briefing().value().carriedOver.size(), 1u);
    EXPECT_EQ(briefing().value().carriedOver[0].task.id, task);
    EXPECT_TRUE(shown());
}

TEST_F(MorningBriefingProvidersTest, TheBriefingReadsTheDaysListsAndFollowsWritesWithoutReloading) {
    addTask(QStringLiteral("Left open"), local(2026, 3, 7), local(2026, 3, 8));
    addTask(QStringLiteral("Ship"), std::nullopt, local(2026, 3, 20));
    const QString late = addTask(QStringLiteral("Report"), local(2026, 3, 23), local(2026, 3, 20));
    addMeeting(QStringLiteral("Standup"), local(2026, 3, 10, 9), local(2026, 3, 10, 9, 30));
    addMeeting(QStringLiteral("Tomorrow"), local(2026, 3, 11, 9), local(2026, 3, 11, 9, 30));
    auto held = keep();
    settle();
    ASSERT_TRUE(briefing().hasValue());
    const MorningBriefing& first = briefing().value();
    ASSERT_EQ(first.meetings.size(), 1u);
    EXPECT_EQ(first.meetings[0].title, QStringLiteral("Standup"));
    ASSERT_EQ(first.carriedOver.size(), 1u);
    ASSERT_EQ(first.deadlines.size(), 1u);
    EXPECT_EQ(first.deadlines[0].task.task.id, late);

    // Every change is seen as data, never as loading, so the card does not blink while rows change.
    std::vector<bool> states;
    auto watch = c().listen(morningBriefingProvider,
                            [&](const AsyncValue<MorningBriefing>& v) { states.push_back(v.isLoading()); });
    TasksCompanion moved;
    moved.id = late;
    moved.scheduledDate = local(2026, 3, 10).toUTC();
    await(db().tasksDao().updateTask(moved));
    settle();
    EXPECT_EQ(states, std::vector<bool>({false}));
    EXPECT_TRUE(briefing().value().deadlines.empty());
    EXPECT_EQ(briefing().value().planned.size(), 1u);
}

TEST_F(MorningBriefingProvidersTest, AnEmptyBriefingOrAPendingListKeepsTheCardHidden) {
    // An agent's work alone is listed but makes no briefing: no card, and clocking in waits for nothing.
    auto delegated = TasksCompanion::insert(QStringLiteral("Fix the flaky build"));
    delegated.id = QStringLiteral("delegated");
    delegated.status = TaskStatus::waiting;
    delegated.waitingOnKind = WaitingOnKind::agent;
    delegated.waitingOn = QStringLiteral("Build bot");
    write([&](SqlConnection& conn) { conn.insert(db().tasks(), delegated); });
    auto held = keep();
    settle();
    ASSERT_TRUE(briefing().hasValue());
    EXPECT_EQ(briefing().value().agentWork.size(), 1u);
    EXPECT_TRUE(briefing().value().isEmpty());
    EXPECT_FALSE(shown());
    EXPECT_FALSE(await(morningBriefingWaiting(c())));

    addTask(QStringLiteral("Plan"), local(2026, 3, 10));
    makeContainer(
        {openAgentRunsProvider.overrideWith([](Ref&) { return pending<QHash<QString, AgentRun>>(); })});
    auto again = keep();
    settle();
    EXPECT_TRUE(briefing().isLoading());
    EXPECT_FALSE(shown());
}

TEST_F(MorningBriefingProvidersTest, WaitingAnswersTheShowRuleOnceLoadedThenLetsGo) {
    addTask(QStringLiteral("Plan"), local(2026, 3, 10));
    bool released = false;
    makeContainer({openDatedTasksProvider.overrideWith([&](Ref& ref) {
        // The real list, watched through a stream that tells when it is let go.
        auto real = ref.watch(tasksDaoProvider)->watchOpenDatedWithProject();
        return Stream<std::vector<TaskWithProject>>([real, &released](auto sink) {
            auto subscription =
                std::make_shared<Subscription>(real.listen([sink](const auto& v) { sink->add(v); }));
            return std::function<void()>([subscription, &released] {
                subscription->cancel();
                released = true;
            });
        });
    })});
    EXPECT_TRUE(await(morningBriefingWaiting(c())));
    drainEvents();
    drainEvents();
    EXPECT_TRUE(released) << "the briefing's lists are let go once answered";

    dismissOn(local(2026, 3, 10));
    EXPECT_FALSE(await(morningBriefingWaiting(c())));
}

TEST_F(MorningBriefingProvidersTest, AFailedListEndsTheWaitWithItsError) {
    addTask(QStringLiteral("Plan"), local(2026, 3, 10));
    makeContainer({waitingTasksProvider.overrideWith(
        [](Ref&) { return failing<std::vector<TaskWithProject>>("The waiting list could not be read"); })});
    auto held = keep();
    try {
        await(morningBriefingWaiting(c()));
        FAIL() << "the wait ended without the error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The waiting list could not be read");
    }
    EXPECT_FALSE(shown());
}
