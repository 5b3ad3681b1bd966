// The day plan behind "Suggested for today": its switch, the once-a-day proposal and the accept and
// dismiss writes.
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/async/detached.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/day_plan/day_plan.h"
#include "app/core/platform/platform_providers.h"
#include "tests/app/core/ai_assist/routing_fixture.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using namespace std::chrono_literals;
using test::local;

namespace {

// Proposes what the test scripts, one event-loop turn later, and counts the calls.
class ScriptedSource final : public DayPlanProposalSource {
public:
    std::vector<DayPlanProposal> next;
    bool fail = false;
    std::vector<QDateTime> days;

    QCoro::Task<std::vector<DayPlanProposal>> propose(DayLoad load) override {
        days.push_back(load.day);
        co_await nextEventLoopTurn();
        if (fail) throw std::runtime_error("model failed");
        co_return next;
    }
};

// The app's providers over a fresh database in New York time, with a native end that has no handler
// for the on-device model unless a test puts one on it.
class DayPlanTest : public test::ScheduleDataTest {
protected:
    test::ChannelPair channels_;
    std::shared_ptr<ScriptedSource> source_ = std::make_shared<ScriptedSource>();

    void SetUp() override {
        makeContainer({dayPlanProposalSourceProvider.overrideWithValue(
            std::shared_ptr<DayPlanProposalSource>(source_))});
    }
    void TearDown() override { container_.reset(); }
    void makeContainer(std::vector<Override> more = {}) {
        more.push_back(binaryMessengerProvider.overrideWithValue(&channels_.library));
        ScheduleDataTest::makeContainer(std::move(more));
    }

    void setSwitches(bool master, bool feature) {
        SettingsCompanion changes;
        changes.aiAssistEnabled = master;
        changes.aiDayPlanProposalsEnabled = feature;
        test::await(c().read(settingsDaoProvider)->update(std::move(changes)));
        settle();
    }
    DayLoad loadFor(const QDateTime& day) const {
        DayLoad load;
        load.day = day;
        return load;
    }
    DayPlanProposals& proposals() { return c().notifier(dayPlanProposalsProvider); }
};

} // namespace

TEST_F(DayPlanTest, TheFeatureNeedsBothSwitchesAndIsOffWhileTheSettingsLoad) {
    const auto enabled = isAiFeatureEnabledProvider(AiFeature::backlogDayPlanProposals);
    std::vector<bool> seen;
    auto subscription = c().listen(enabled, [&](bool on) { seen.push_back(on); }, {.fireImmediately = true});
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.front()) << "still loading";

    struct Case {
        bool master, feature, on;
    };
    for (const Case& k : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        setSwitches(k.master, k.feature);
        EXPECT_EQ(c().read(enabled), k.on) << k.master << k.feature;
    }
    EXPECT_FALSE(c().read(isAiFeatureEnabledProvider(AiFeature::projectRouting)));
}

TEST_F(DayPlanTest, TheProposalRunsOncePerDayAndShowsRunningMeanwhile) {
    source_->next = {{"a"}, {"b"}};
    const DayPlanProposalState earlier = c().read(dayPlanProposalsProvider);
    const QDateTime today = local(2025, 3, 4);

    test::await(proposals().ensureFor(loadFor(today)));
    EXPECT_TRUE(source_->days.empty()) << "the feature is off";
    EXPECT_EQ(c().read(dayPlanProposalsProvider), DayPlanProposalState{});

    setSwitches(true, true);
    auto running = proposals().ensureFor(loadFor(today));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{earlier.day, {}, true}));
    test::await(proposals().ensureFor(loadFor(today))); // already running: not asked twice
    test::await(std::move(running));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{today, {{"a"}, {"b"}}, false}));

    test::await(proposals().ensureFor(loadFor(today)));
    EXPECT_EQ(source_->days.size(), 1u);

    // A new day asks again; a failure proposes nothing and the day still counts as run.
    source_->fail = true;
    const QDateTime tomorrow = local(2025, 3, 5);
    test::await(proposals().ensureFor(loadFor(tomorrow)));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{tomorrow, {}, false}));
    test::await(proposals().ensureFor(loadFor(tomorrow)));
    EXPECT_EQ(source_->days, (std::vector<QDateTime>{today, tomorrow}));
}

TEST_F(DayPlanTest, WithoutANativeEndTheDayRunsAndProposesNothing) {
    makeContainer();
    addTask("Write report");
    // As the band does: it asks once the switch reads on.
    auto watching = c().listen(isAiFeatureEnabledProvider(AiFeature::backlogDayPlanProposals), [](bool) {});
    setSwitches(true, true);
    test::await(c().notifier(dayPlanProposalsProvider).ensureFor(loadFor(local(2025, 3, 4))));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{local(2025, 3, 4), {}, false}));
}

TEST_F(DayPlanTest, AcceptSchedulesAndDismissIsRememberedForThatDayOnly) {
    const QString a = addTask("Write report");
    const QString b = addTask("Review plan");
    const QDateTime today = local(2025, 3, 4);
    const auto service = c().read(dayPlanServiceProvider);

    test::await(service->accept(a, today));
    EXPECT_EQ(test::await(db().tasksDao().getTaskById(a))->scheduledDate, today);

    QSet<QString> dismissed;
    auto subscription =
        c().listen(dismissedDayPlanTaskIdsProvider(today), [&](const AsyncValue<QSet<QString>>& v) {
            if (v.hasValue()) dismissed = v.value();
        });
    test::await(service->dismiss({b}, today));
    settle();
    EXPECT_EQ(dismissed, QSet<QString>{b});
    EXPECT_TRUE(test::await(db().dayPlanDismissalsDao().dismissedOn(local(2025, 3, 5))).isEmpty());
}

namespace {

// The model-backed proposal over a scripted native end, the feature switched on, at Tuesday 4 March 2025
// 10:00 with business hours 8–17.
class ModelDayPlanTest : public DayPlanTest {
protected:
    std::unique_ptr<test::FakeNativeChannel> native_;
    const QDateTime today_ = local(2025, 3, 4);
    Subscription switchWatch_;

    void SetUp() override {
        native_ = std::make_unique<test::FakeNativeChannel>(channels_.native, u"on_device_decisions");
        makeContainer();
        // As the band does, so the switch follows the settings row.
        switchWatch_ =
            c().listen(isAiFeatureEnabledProvider(AiFeature::backlogDayPlanProposals), [](bool) {});
        setSwitches(true, true);
    }
    void TearDown() override {
        switchWatch_ = {};
        container_.reset();
        native_.reset();
    }

    DayLoad todaysLoad() const { return buildDayLoad(8, 17, today_, {}, clock_.now(), {}); }
    // The task ids the last request asked about.
    QStringList askedIds() const {
        QStringList ids;
        const engine::ChannelValue subjects = native_->lastArguments("evaluate").value(u"subjects");
        for (const engine::ChannelValue& subject : subjects.toList())
            ids << subject.value(u"id").toString();
        ids.sort();
        return ids;
    }
    std::size_t evaluations() const {
        return std::size_t(std::count_if(native_->calls().begin(), native_->calls().end(),
                                         [](const auto& call) { return call.method == "evaluate"; }));
    }
};

} // namespace

TEST_F(ModelDayPlanTest, AsksAboutOpenBacklogTasksNotTurnedDownForTheDay) {
    const QString open = addTask("Write report");
    const QString started =
        addTask("Review plan", std::nullopt, std::nullopt, std::nullopt, TaskStatus::inProgress);
    addTask("Chase invoice", std::nullopt, std::nullopt, std::nullopt, TaskStatus::waiting);
    addTask("Old chore", std::nullopt, std::nullopt, std::nullopt, TaskStatus::done);
    addTask("On the day already", today_);
    const QString turnedDown = addTask("Not today");
    const QString yesterdays = addTask("Turned down yesterday");
    test::await(db().dayPlanDismissalsDao().dismiss({turnedDown}, today_));
    test::await(db().dayPlanDismissalsDao().dismiss({yesterdays}, today_.addDays(-1)));
    native_->answerWith("evaluate", [&](const engine::ChannelValue&) {
        return test::choices(
            {{open, "today", "high"}, {started, "today", "medium"}, {yesterdays, "stay", "high"}});
    });
    const auto source = c().read(dayPlanProposalSourceProvider);

    const auto proposals = test::await(source->propose(todaysLoad()));
    QStringList expected{open, started, yesterdays};
    expected.sort();
    EXPECT_EQ(askedIds(), expected);
    EXPECT_EQ(proposals, (std::vector<DayPlanProposal>{{open, DayPlanBucket::today, 0.9},
                                                       {started, DayPlanBucket::today, 0.75}}));
    EXPECT_TRUE(test::await(db().dayPlanDismissalsDao().dismissedOn(today_.addDays(-1))).isEmpty())
        << "earlier days' dismissals are pruned first";
    EXPECT_EQ(test::await(db().dayPlanDismissalsDao().dismissedOn(today_)), QSet<QString>{turnedDown});

    setSwitches(true, false);
    EXPECT_TRUE(test::await(source->propose(todaysLoad())).empty());
    EXPECT_EQ(evaluations(), 1u) << "the feature off asks nothing";
}

TEST_F(ModelDayPlanTest, UnusableAnswersProposeNothingAndAFailureIsOneDebugLine) {
    const QString a = addTask("A");
    const QString b = addTask("B");
    addTask("C");
    native_->answerWith("evaluate", [&](const engine::ChannelValue&) {
        return test::choices({{a, "today", "high"}, {b, "tomorrow", "high"}});
    });
    const auto classifier = c().read(dayPlanClassifierProvider);
    const auto candidates =
        test::await(dayPlanCandidates(c().read(tasksDaoProvider), c().read(timeEntriesDaoProvider),
                                      c().read(dayPlanDismissalsDaoProvider), today_));
    ASSERT_EQ(candidates.size(), 3u);

    const auto placed = test::await(classifier->classify(candidates, todaysLoad()));
    EXPECT_EQ(placed.keys(), QList<QString>{a}) << "an unknown key and a missing answer place nothing";
    const engine::ChannelValue arguments = native_->lastArguments("evaluate");
    EXPECT_EQ(arguments.value(u"model"), engine::ChannelValue("general"));

    // Nothing to ask: no call.
    EXPECT_TRUE(test::await(classifier->classify({}, todaysLoad())).isEmpty());
    DayLoad evening = todaysLoad();
    evening.now = local(2025, 3, 4, 17, 1);
    EXPECT_TRUE(test::await(classifier->classify(candidates, evening)).isEmpty());
    EXPECT_EQ(evaluations(), 1u);

    native_->answerError("evaluate", "failed", "The model stopped");
    test::AiAssistFixture::DebugLines debug;
    EXPECT_TRUE(test::await(classifier->classify(candidates, todaysLoad())).isEmpty());
    EXPECT_TRUE(debug.lines().contains("Day plan proposals unavailable: The model stopped"))
        << debug.lines().join('\n').toStdString();
}

TEST_F(ModelDayPlanTest, EnsureForAsksOncePerDayAndNotWhileAsking) {
    const QString a = addTask("A");
    native_->hold("evaluate");
    auto first = proposals().ensureFor(todaysLoad());
    ASSERT_TRUE(native_->waitForCalls(1));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{std::nullopt, {}, true}));
    test::await(proposals().ensureFor(todaysLoad()));

    ASSERT_TRUE(native_->release("evaluate", test::choices({{a, "today", "high"}})));
    test::await(std::move(first));
    EXPECT_EQ(c().read(dayPlanProposalsProvider),
              (DayPlanProposalState{today_, {{a, DayPlanBucket::today, 0.9}}, false}));
    test::await(proposals().ensureFor(todaysLoad()));
    test::drainEvents();
    EXPECT_EQ(evaluations(), 1u);
}

TEST_F(ModelDayPlanTest, AnAnswerPastTwoMinutesIsDroppedAndTheDayCountsAsRun) {
    const QString a = addTask("A");
    native_->hold("evaluate");
    test::AiAssistFixture::DebugLines debug;
    auto run = proposals().ensureFor(todaysLoad());
    ASSERT_TRUE(native_->waitForCalls(1));
    clock_.advance(119s);
    test::drainEvents();
    EXPECT_TRUE(c().read(dayPlanProposalsProvider).running);
    clock_.advance(1s);
    test::await(std::move(run));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{today_, {}, false}));
    EXPECT_TRUE(debug.lines().contains("Day plan proposals unavailable: timed out after 120 s"))
        << debug.lines().join('\n').toStdString();

    ASSERT_TRUE(native_->release("evaluate", test::choices({{a, "today", "high"}})));
    test::drainEvents();
    test::await(proposals().ensureFor(todaysLoad()));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{today_, {}, false}));
    EXPECT_EQ(evaluations(), 1u);
}

TEST_F(ModelDayPlanTest, AFailingReadEndsTheRunWithNothingForTheDay) {
    addTask("A");
    native_->answerWith("evaluate", [](const engine::ChannelValue&) { return test::choices({}); });
    write([](SqlConnection& conn) { conn.execute(QStringLiteral("DROP TABLE day_plan_dismissals")); });
    test::AiAssistFixture::DebugLines debug;
    test::await(proposals().ensureFor(todaysLoad()));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{today_, {}, false}));
    EXPECT_EQ(debug.lines().filter("Day plan proposals unavailable: ").size(), 1)
        << debug.lines().join('\n').toStdString();
    EXPECT_EQ(evaluations(), 0u);
}
