#include "app/core/ai_assist/ai_assist_gate.h"
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/ai_assist/on_device_decision_client.h"
#include "app/core/platform/platform_providers.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/settings_store.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using engine::mapOf;
using test::await;

namespace {

QCoro::Task<int> answer(int value, bool& ran) {
    ran = true;
    co_return value;
}

QCoro::Task<int> failing() {
    throw OnDeviceDecisionFailedException("failed");
    co_return 0;
}

} // namespace

TEST(AiAssistGate, AFreshDatabaseRunsOnlyTheRuleBasedFeatures) {
    test::SettingsStore store;
    const auto gate = store.container.read(aiAssistGateProvider);
    auto keep = store.container.listen(settingsProvider, [](const auto&) {});
    ASSERT_TRUE(test::waitUntil([&] { return store.container.read(settingsProvider).hasValue(); }));

    EXPECT_TRUE(store.row().aiAssistEnabled);
    for (const AiFeatureInfo& info : aiFeatures()) {
        EXPECT_EQ(gate->isEnabled(info.feature), info.enabledByDefault) << info.name.toStdString();
        EXPECT_EQ(info.enabledByDefault, info.provider == AiProvider::heuristics) << info.name.toStdString();
    }
    EXPECT_EQ(localityLabel(AiFeature::projectRouting), "Runs on-device with a language model");
    EXPECT_EQ(localityLabel(AiFeature::untrackedGapClassification), "Runs on-device");
}

TEST(AiAssistGate, TheMasterSwitchStopsEveryFeatureAndKeepsTheirOwnSwitches) {
    test::SettingsStore store;
    const auto gate = store.container.read(aiAssistGateProvider);
    auto keep = store.container.listen(settingsProvider, [](const auto&) {});
    await(setAiFeatureEnabled(store.dao(), AiFeature::backlogDayPlanProposals, true));
    ASSERT_TRUE(test::waitUntil([&] { return gate->isEnabled(AiFeature::backlogDayPlanProposals); }));

    await(setAiAssistEnabled(store.dao(), false));
    ASSERT_TRUE(test::waitUntil([&] { return !gate->isEnabled(AiFeature::backlogDayPlanProposals); }));
    bool ran = false;
    const auto skipped =
        await(gate->run<int>(AiFeature::backlogDayPlanProposals, [&] { return answer(1, ran); }));
    EXPECT_EQ(skipped, std::nullopt);
    EXPECT_FALSE(ran) << "the body never runs while the master switch is off";
    EXPECT_TRUE(store.row().aiDayPlanProposalsEnabled);

    await(setAiAssistEnabled(store.dao(), true));
    ASSERT_TRUE(test::waitUntil([&] { return gate->isEnabled(AiFeature::backlogDayPlanProposals); }));
    EXPECT_EQ(await(gate->run<int>(AiFeature::backlogDayPlanProposals, [&] { return answer(2, ran); })), 2);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(gate->isEnabled(AiFeature::projectRouting)) << "the others stay as they were";
}

TEST(AiAssistGate, DropsAResultWhenTheFeatureWentOffWhileItRan) {
    test::ChannelPair c;
    test::FakeNativeChannel native(c.native, u"on_device_decisions");
    native.hold("evaluate");
    test::SettingsStore store({binaryMessengerProvider.overrideWithValue(&c.library)});
    const auto gate = store.container.read(aiAssistGateProvider);
    const auto client = store.container.read(onDeviceDecisionClientProvider);
    auto keep = store.container.listen(settingsProvider, [](const auto&) {});
    ASSERT_TRUE(test::waitUntil([&] { return gate->isEnabled(AiFeature::untrackedGapClassification); }));

    const DecisionSubjects subjects{
        {"g0", DecisionSubject{OrderedJson::object({}), {{"g0.work", NoulQuestion{"Work"}}}}}};
    auto running = gate->run<DecisionResponse>(AiFeature::untrackedGapClassification, [&] {
        return client->evaluate(OrderedJson::object({}), subjects);
    });
    ASSERT_TRUE(native.waitForCalls(1));
    await(setAiFeatureEnabled(store.dao(), AiFeature::untrackedGapClassification, false));
    ASSERT_TRUE(test::waitUntil([&] { return !gate->isEnabled(AiFeature::untrackedGapClassification); }));
    native.release(
        "evaluate",
        engine::MethodReply::success(mapOf(
            {{"answers",
              mapOf({{"g0.work", mapOf({{"type", "noul"}, {"certainty", "high"}, {"holds", true}})}})}})));

    EXPECT_EQ(await(std::move(running)), std::nullopt);
}

TEST(AiAssistGate, ABodysErrorPassesThrough) {
    test::SettingsStore store;
    const auto gate = store.container.read(aiAssistGateProvider);
    auto keep = store.container.listen(settingsProvider, [](const auto&) {});
    ASSERT_TRUE(test::waitUntil([&] { return gate->isEnabled(AiFeature::meetingAttendanceReconciliation); }));

    EXPECT_THROW(await(gate->run<int>(AiFeature::meetingAttendanceReconciliation, [] { return failing(); })),
                 OnDeviceDecisionFailedException);
}
