// The status drafts as live values over a database: when they are absent and what they read.
#include "app/core/database/daos/notes_dao.h"
#include "app/core/report/day_replay_providers.h"
#include "app/core/report/status_update_providers.h"
#include "app/core/router/root_navigator.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::await;
using test::drainEvents;
using test::local;

namespace {

template <typename T> Stream<T> pending() {
    return Stream<T>([](std::shared_ptr<StreamSink<T>>) { return std::function<void()>(); });
}

// The clock stands at Tuesday 4 March 2025, 10:00 in New York.
class StatusUpdateProvidersTest : public test::ScheduleDataTest {
protected:
    template <typename P> Subscription keep(const P& provider) {
        return c().listen(provider, [](const auto&) {});
    }

    void complete(const QString& id, const QDateTime& at) {
        TasksCompanion t;
        t.id = id;
        t.status = TaskStatus::done;
        t.completedAt = at.toUTC();
        await(db().tasksDao().updateTask(t));
    }

    void wait(const QString& id, WaitingOnKind kind, const QString& who) {
        TasksCompanion t;
        t.id = id;
        t.status = TaskStatus::waiting;
        t.waitingOnKind = kind;
        t.waitingOn = who;
        await(db().tasksDao().updateTask(t));
    }
};

} // namespace

TEST_F(StatusUpdateProvidersTest, TheStandupIsAbsentUntilItsListsLoadThenFollowsWrites) {
    const QString login = addTask(QStringLiteral("Fix login"), local(2025, 3, 4));
    complete(login, local(2025, 3, 4, 9));
    addTask(QStringLiteral("Deploy"), local(2025, 3, 4));
    addTask(QStringLiteral("Write docs"), local(2025, 3, 5));
    wait(addTask(QStringLiteral("Review"), local(2025, 3, 4)), WaitingOnKind::person, QStringLiteral("Ann"));

    const auto key = standupDraftProvider(local(2025, 3, 4, 17, 30)); // any time of the day
    auto draft = keep(key);
    EXPECT_EQ(c().read(key), std::nullopt);
    settle();
    EXPECT_EQ(c().read(key),
              std::optional<QString>(QStringLiteral("Standup — Tue, Mar 4\n\n"
                                                    "Done\n- Fix login\n\n"
                                                    "Next\n- Deploy\n- Write docs\n\n"
                                                    "Blockers\n- Review — waiting on Ann\n- ")));

    auto n = NotesCompanion::insert(QStringLiteral("Standup notes"));
    n.id = genId();
    n.createdAt = local(2025, 3, 3, 16).toUTC();
    n.updatedAt = local(2025, 3, 4, 9).toUTC();
    write([&](SqlConnection& conn) { conn.insert(db().notes(), n); });
    settle();
    EXPECT_TRUE(c().read(key)->contains(QStringLiteral("Notes\n- Standup notes\n\nNext")));
}

TEST_F(StatusUpdateProvidersTest, APendingListMakesTheDraftAbsentButPendingWaitingTasksCountAsNone) {
    wait(addTask(QStringLiteral("Review")), WaitingOnKind::person, QStringLiteral("Ann"));
    makeContainer(
        {waitingTasksProvider.overrideWith([](Ref&) { return pending<std::vector<TaskWithProject>>(); })});
    const auto day = standupDraftProvider(local(2025, 3, 4));
    const auto week = weeklyStatusDraftProvider(DateRange::week(local(2025, 3, 2)));
    auto a = keep(day);
    auto b = keep(week);
    settle();
    EXPECT_EQ(c().read(day), std::optional<QString>(QStringLiteral(
                                 "Standup — Tue, Mar 4\n\nDone\n- Nothing completed\n\nBlockers\n- ")));
    EXPECT_EQ(c().read(week),
              std::optional<QString>(QStringLiteral(
                  "Weekly status — Mar 2 – 8, 2025\n\nNothing recorded this week.\n\nBlockers\n- ")));

    makeContainer({replayCarriedTasksProvider(local(2025, 3, 5)).overrideWith([](Ref&) {
                       return pending<std::vector<TaskWithProject>>();
                   }),
                   weekNotesTouchedProvider.overrideWith(
                       [](Ref&, const DateRange&) { return pending<std::vector<Note>>(); })});
    auto c1 = keep(day);
    auto c2 = keep(week);
    settle();
    EXPECT_EQ(c().read(day), std::nullopt);
    EXPECT_EQ(c().read(week), std::nullopt);
}

TEST_F(StatusUpdateProvidersTest, TheWeeklyDraftReadsTheWeeksTasksAndNotes) {
    const QString guide = addTask(QStringLiteral("Guide"));
    complete(guide, local(2025, 3, 3, 11));
    complete(addTask(QStringLiteral("Last week")), local(2025, 3, 1, 11));
    const DateRange range = DateRange::week(local(2025, 3, 2));
    auto draft = keep(weeklyStatusDraftProvider(range));
    settle();
    EXPECT_EQ(c().read(weeklyStatusDraftProvider(range)),
              std::optional<QString>(QStringLiteral("Weekly status — Mar 2 – 8, 2025\n\n"
                                                    "1 task completed\n\n"
                                                    "Other\n- Guide\n\n"
                                                    "Blockers\n- ")));
}

TEST_F(StatusUpdateProvidersTest, TheDialogOpensByIntentWithACopyOfTheText) {
    auto navigator = test::navigatorWithAppIntents();
    auto shown = showStatusUpdateDialog(navigator, QStringLiteral("Standup draft"), QStringLiteral("Text"));
    ASSERT_EQ(navigator->count(), 1);
    const QVariantMap properties =
        navigator->data(navigator->index(0), RootNavigator::PropertiesRole).toMap();
    EXPECT_EQ(properties.value(QStringLiteral("title")), QStringLiteral("Standup draft"));
    EXPECT_EQ(properties.value(QStringLiteral("text")), QStringLiteral("Text"));
    EXPECT_EQ(navigator->data(navigator->index(0), RootNavigator::NameRole),
              QStringLiteral("StatusUpdateDialog"));
    navigator->dismissAll();
    drainEvents();
    EXPECT_TRUE(shown.isReady());
}
