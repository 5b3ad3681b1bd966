// The companion's snapshot of the day, live over a fresh database, and the "what's next" sentences.
#include "app/core/async/stream.h"
#include "app/features/companion/companion_providers.h"
#include "app/features/companion/companion_snapshot_builder.h"
#include "tests/app/features/companion/companion_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelList;
using engine::ChannelValue;
using engine::mapOf;
using test::await;
using test::local;

namespace {

class CompanionSnapshotTest : public test::CompanionTest {
protected:
    QStringList taskTitles(const CompanionSnapshot& s) {
        QStringList titles;
        for (const auto& t : s.tasks)
            titles << t.title;
        return titles;
    }
};

} // namespace

TEST_F(CompanionSnapshotTest, NothingOnIsOnlyAnEmptyTaskList) {
    EXPECT_EQ(snapshot().toNative(), mapOf({{"tasks", ChannelList{}}}));
}

TEST_F(CompanionSnapshotTest, TasksAreTodaysScheduledListWithoutDoneOrTimedOnesAndProjectsOnlyWhenSet) {
    const QString web = addProject("Web");
    addTask("Write docs", local(2026, 3, 9), TaskStatus::todo, web);
    addTask("Call Dana", local(2026, 3, 9));
    addTask("Shipped", local(2026, 3, 9), TaskStatus::done);
    const QString timed = addTask("Fix login", local(2026, 3, 9));
    const QString review = addTask("Review PR", local(2026, 3, 9));
    write([review, &links = db().taskLinks()](SqlConnection& conn) {
        auto link = TaskLinksCompanion::insert(review, ExternalLinkType::github, "PR",
                                               "https://github.com/o/r/pull/1");
        link.id = genId();
        conn.insert(links, link);
    });
    addTask("Due on Friday", std::nullopt, TaskStatus::todo, std::nullopt, std::nullopt, local(2026, 3, 6));
    addTask("Someday");
    addRunningEntry(timed, local(2026, 3, 9, 8, 0));
    restoredTimer();

    const CompanionSnapshot s = snapshot();
    ASSERT_EQ(taskTitles(s), QStringList({"Write docs", "Call Dana", "Review PR", "Due on Friday"}));
    EXPECT_EQ(s.tasks[0].projectName, QStringLiteral("Web"));
    EXPECT_FALSE(s.tasks[1].projectName);
    ASSERT_TRUE(s.timer);
    EXPECT_EQ(*s.timer, (CompanionTimer{timed, "Fix login", local(2026, 3, 9, 8, 0)}));
}

TEST_F(CompanionSnapshotTest, TheTimersTitleComesFromTodaysListUntilItsOwnLoads) {
    StreamController<std::optional<QString>> title;
    makeContainer(
        {timedTaskTitleProvider.overrideWith([&title](Ref&, const QString&) { return title.stream(); })});
    const QString listed = addTask("Fix login", local(2026, 3, 9));
    addRunningEntry(listed, local(2026, 3, 9, 8, 0));
    restoredTimer();
    EXPECT_EQ(snapshot().timer->title, "Fix login");

    title.add(QStringLiteral("Fix the login page"));
    EXPECT_EQ(snapshot().timer->title, "Fix the login page");
    title.add(std::nullopt);
    EXPECT_EQ(snapshot().timer->title, "Untitled task");
}

TEST_F(CompanionSnapshotTest, ATimedTaskOffTodaysListIsUntitledWhileItsTitleLoads) {
    StreamController<std::optional<QString>> title;
    makeContainer(
        {timedTaskTitleProvider.overrideWith([&title](Ref&, const QString&) { return title.stream(); })});
    const QString gone = addTask("Gone", local(2026, 3, 9));
    addRunningEntry(gone, local(2026, 3, 9, 8, 0));
    restoredTimer();
    write([gone](SqlConnection& conn) {
        return conn.execute(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {gone});
    });
    EXPECT_EQ(snapshot().timer->title, "Untitled task");
}

TEST_F(CompanionSnapshotTest, TheWorkDayIsTodaysOrOneLeftOpen) {
    addWorkSession(local(2026, 3, 9, 7, 0), local(2026, 3, 9, 8, 0));
    EXPECT_EQ(snapshot().workDay,
              (CompanionWorkDay{local(2026, 3, 9, 7, 0), local(2026, 3, 9, 8, 0), false}));
    EXPECT_EQ(snapshot().toNative().value(u"workDay"),
              mapOf({{"startedAt", ChannelValue::integer(local(2026, 3, 9, 7, 0).toMSecsSinceEpoch())},
                     {"endedAt", ChannelValue::integer(local(2026, 3, 9, 8, 0).toMSecsSinceEpoch())},
                     {"carriedOver", false}}));
}

TEST(CompanionSnapshot, ASessionStillOpenFromYesterdayIsCarriedOver) {
    struct Case {
        const char* zone;
        QDateTime now;
        QDateTime started;
        bool carriedOver;
    };
    // Havana skips from midnight to one o'clock on 8 March 2026: its day starts at 1:00.
    const Case cases[] = {
        {"Europe/Berlin", local(2026, 3, 9, 9, 5), local(2026, 3, 8, 17, 0), true},
        {"Europe/Berlin", local(2026, 3, 9, 9, 5), local(2026, 3, 9, 0, 0), false},
        {"America/Havana", local(2026, 3, 8, 1, 10), local(2026, 3, 7, 23, 50), true},
        {"America/Havana", local(2026, 3, 8, 1, 10), local(2026, 3, 8, 1, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.started.toString().toStdString());
        test::CompanionWorld w(c.zone, c.now);
        w.addWorkSession(c.started);
        const auto day = w.snapshot().workDay;
        ASSERT_TRUE(day);
        EXPECT_EQ(day->carriedOver, c.carriedOver);
        EXPECT_FALSE(day->endedAt);
    }
}

TEST_F(CompanionSnapshotTest, TheNextMeetingIsRebuiltAtItsStartAndItsEnd) {
    addMeeting("Retro", local(2026, 3, 9, 8, 0), local(2026, 3, 9, 9, 0));
    const QString standup = addMeeting("Standup", local(2026, 3, 9, 10, 0), local(2026, 3, 9, 10, 30),
                                       "https://meet.example.com/s");
    addMeeting("Planning", local(2026, 3, 9, 11, 0), local(2026, 3, 9, 12, 0));
    std::vector<std::optional<CompanionMeeting>> seen;
    const Subscription listening = c().listen(
        companionSnapshotProvider, [&seen](const CompanionSnapshot& s) { seen.push_back(s.nextMeeting); },
        {.fireImmediately = true});
    settle();
    ASSERT_TRUE(seen.back());
    const CompanionMeeting expected{standup + "@" +
                                        QString::number(local(2026, 3, 9, 10, 0).toSecsSinceEpoch()),
                                    "Standup",
                                    "10:00 AM",
                                    local(2026, 3, 9, 10, 0),
                                    local(2026, 3, 9, 10, 30),
                                    false,
                                    QStringLiteral("https://meet.example.com/s")};
    EXPECT_EQ(*seen.back(), expected);

    const std::size_t before = seen.size();
    clock_.set(local(2026, 3, 9, 9, 59, 59));
    settle();
    EXPECT_EQ(seen.size(), before) << "nothing changes before the start";
    clock_.set(local(2026, 3, 9, 10, 0));
    settle();
    EXPECT_TRUE(seen.back()->started);
    EXPECT_EQ(seen.back()->title, "Standup");
    clock_.set(local(2026, 3, 9, 10, 30));
    settle();
    EXPECT_EQ(seen.back()->title, "Planning");
    EXPECT_FALSE(seen.back()->link);
    clock_.set(local(2026, 3, 9, 12, 0));
    settle();
    EXPECT_FALSE(seen.back());
}

TEST(CompanionWhatsNext, TimeUntilAMeetingReadsInWholeMinutesRoundedUp) {
    test::ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now = local(2026, 3, 9, 9, 0);
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {61 * 60, "in 1 hour 1 minute"},
        {2 * 3600, "in 2 hours"},
        {90, "in 2 minutes"},
        {60, "in 1 minute"},
        {1, "in 1 minute"},
        {59 * 60 + 1, "in 1 hour"},
        {3 * 3600 + 120, "in 3 hours 2 minutes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeUntilText(now, now.addSecs(c.seconds)), c.text) << c.seconds << " s";
}

TEST(CompanionWhatsNext, SaysTheTimerTheNextMeetingAndTheNextTask) {
    test::ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now = local(2026, 3, 9, 7, 30);
    CompanionMeeting standup{
        "m@1", "Standup", "9:30 AM", local(2026, 3, 9, 9, 30), local(2026, 3, 9, 10, 0), false, std::nullopt};
    CompanionMeeting onNow = standup;
    onNow.started = true;
    const struct {
        const char* name;
        CompanionSnapshot snapshot;
        const char* text;
    } cases[] = {
        {"everything",
         {CompanionTimer{"t", "Fix login", now}, std::nullopt, standup, {{"d", "Write docs", std::nullopt}}},
         "You're timing Fix login. Next meeting: Standup at 9:30 AM, in 2 hours. Next on today's list: Write "
         "docs."},
        {"nothing", {}, "No more meetings today. Today's list is clear."},
        {"a meeting on now",
         {std::nullopt, std::nullopt, onNow, {{"a", "First", "Web"}, {"b", "Second", std::nullopt}}},
         "Standup is on now. Next on today's list: First."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeWhatsNext(c.snapshot, now), c.text) << c.name;
}
