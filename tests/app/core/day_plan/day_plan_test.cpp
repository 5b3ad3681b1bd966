// The day plan behind "Suggested for today": its switch, the once-a-day proposal and the accept and
// dismiss writes.
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/async/detached.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/day_plan/day_plan.h"
#include "tests/app/core/schedule/schedule_data_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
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

class DayPlanTest : public test::ScheduleDataTest {
protected:
    std::shared_ptr<ScriptedSource> source_ = std::make_shared<ScriptedSource>();

    void SetUp() override {
        makeContainer({dayPlanProposalSourceProvider.overrideWithValue(
            std::shared_ptr<DayPlanProposalSource>(source_))});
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
    const QDateTime today = local(2025, 3, 4);

    test::await(proposals().ensureFor(loadFor(today)));
    EXPECT_TRUE(source_->days.empty()) << "the feature is off";
    EXPECT_EQ(c().read(dayPlanProposalsProvider), DayPlanProposalState{});

    setSwitches(true, true);
    auto running = proposals().ensureFor(loadFor(today));
    EXPECT_TRUE(c().read(dayPlanProposalsProvider).running);
    EXPECT_TRUE(c().read(dayPlanProposalsProvider).proposals.empty());
    test::await(proposals().ensureFor(loadFor(today))); // already running: not asked twice
    test::await(std::move(running));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{today, {{"a"}, {"b"}}, false}));

    test::await(proposals().ensureFor(loadFor(today)));
    EXPECT_EQ(source_->days.size(), 1u);

    // A new day asks again; a failure keeps nothing for that day, so the next trigger asks again.
    source_->fail = true;
    const QDateTime tomorrow = local(2025, 3, 5);
    test::await(proposals().ensureFor(loadFor(tomorrow)));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{today, {{"a"}, {"b"}}, false}));
    source_->fail = false;
    source_->next = {{"c"}};
    test::await(proposals().ensureFor(loadFor(tomorrow)));
    EXPECT_EQ(c().read(dayPlanProposalsProvider), (DayPlanProposalState{tomorrow, {{"c"}}, false}));
    EXPECT_EQ(source_->days, (std::vector<QDateTime>{today, tomorrow, tomorrow}));
}

TEST_F(DayPlanTest, WithoutAModelTheDayRunsAndProposesNothing) {
    makeContainer();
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
