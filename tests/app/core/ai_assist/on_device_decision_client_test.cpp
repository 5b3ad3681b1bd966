#include "app/core/ai_assist/on_device_decision_client.h"
#include "app/core/platform/platform_providers.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelList;
using engine::ChannelMap;
using engine::ChannelValue;
using engine::mapOf;
using engine::MethodError;
using engine::MethodReply;
using test::await;

namespace {

// A subject with one choice question and one yes/no question.
DecisionSubject deckSubject() {
    return {
        OrderedJson("Send the deck"),
        {{"a0.kind", ChoiceQuestion{"Which kind?", {{"task", "Something to do"}, {"note", "Worth keeping"}}}},
         {"a0.mine", NoulQuestion{"The speaker will do it"}}}};
}

ChannelValue answersOf(ChannelValue answers) {
    return mapOf({{"answers", std::move(answers)}});
}

} // namespace

TEST(OnDeviceDecisionClient, SubjectsWithoutQuestionsAreNotSent) {
    test::ChannelPair c;
    test::FakeNativeChannel native(c.native, u"on_device_decisions");
    native.answer(
        "evaluate",
        answersOf(mapOf({{"q", mapOf({{"type", "noul"}, {"certainty", "high"}, {"holds", true}})}})));
    OnDeviceDecisionClient client(c.library);

    const DecisionResponse none = await(client.evaluate(OrderedJson::object({}), {}));
    const DecisionResponse empty =
        await(client.evaluate(OrderedJson::object({}), {{"a", DecisionSubject{OrderedJson::object({}), {}}},
                                                        {"b", DecisionSubject{}}}));

    EXPECT_TRUE(none.answers.isEmpty());
    EXPECT_TRUE(empty.answers.isEmpty());
    EXPECT_TRUE(native.calls().empty()) << "nothing to ask, nothing sent";
}

TEST(OnDeviceDecisionClient, SendsTheRequestAsTheNativeSideReadsIt) {
    test::ChannelPair c;
    test::FakeNativeChannel native(c.native, u"on_device_decisions");
    native.answer("evaluate", answersOf(ChannelMap{}));
    OnDeviceDecisionClient client(c.library);
    const OrderedJson context = OrderedJson::object({{"now", "2025-03-07 09:05 Friday"}, {"day", "Friday"}});

    await(client.evaluate(
        context, {{"empty", DecisionSubject{OrderedJson::object({{"x", 1}}), {}}}, {"a0", deckSubject()}},
        DecisionModel::contentTagging));

    const ChannelValue expected = mapOf({
        {"model", "contentTagging"},
        {"context", R"({"now":"2025-03-07 09:05 Friday","day":"Friday"})"},
        {"subjects",
         ChannelList{mapOf({
             {"id", "a0"},
             {"facts", "\"Send the deck\""},
             {"questions",
              ChannelList{
                  mapOf(
                      {{"id", "a0.kind"},
                       {"type", "choice"},
                       {"instructions", "Which kind?"},
                       {"options", ChannelList{mapOf({{"key", "task"}, {"description", "Something to do"}}),
                                               mapOf({{"key", "note"}, {"description", "Worth keeping"}})}}}),
                  mapOf({{"id", "a0.mine"}, {"type", "noul"}, {"instructions", "The speaker will do it"}})}},
         })}},
    });
    ASSERT_EQ(native.methods(), QStringList{"evaluate"});
    EXPECT_EQ(native.lastArguments("evaluate"), expected)
        << engine::debugString(native.lastArguments("evaluate")).toStdString();

    await(client.evaluate(OrderedJson::object({}), {{"a0", deckSubject()}}));
    EXPECT_EQ(native.lastArguments("evaluate").value(u"model"), ChannelValue("general"))
        << "the default model";
}

TEST(DecisionResponse, DecodesEachAnswerOrDropsIt) {
    const struct {
        const char* name;
        ChannelValue answer;
        std::optional<DecisionAnswer> expected;
    } cases[] = {
        {"choice", mapOf({{"type", "choice"}, {"certainty", "medium"}, {"choice", "x"}}),
         ChoiceAnswer{DecisionCertainty::medium, "x"}},
        {"yes", mapOf({{"type", "noul"}, {"certainty", "high"}, {"holds", true}}),
         NoulAnswer{DecisionCertainty::high, true}},
        {"no", mapOf({{"type", "noul"}, {"certainty", "low"}, {"holds", false}}),
         NoulAnswer{DecisionCertainty::low, false}},
        {"unknown certainty", mapOf({{"type", "choice"}, {"certainty", "certain"}, {"choice", "x"}}),
         std::nullopt},
        {"no certainty", mapOf({{"type", "choice"}, {"choice", "x"}}), std::nullopt},
        {"holds as text", mapOf({{"type", "noul"}, {"certainty", "high"}, {"holds", "true"}}), std::nullopt},
        {"choice not text", mapOf({{"type", "choice"}, {"certainty", "high"}, {"choice", 3}}), std::nullopt},
        {"unknown type", mapOf({{"type", "scale"}, {"certainty", "high"}, {"choice", "x"}}), std::nullopt},
        {"not a map", ChannelValue("choice"), std::nullopt},
    };
    for (const auto& c : cases) {
        const DecisionResponse response = DecisionResponse::fromChannel(answersOf(mapOf({{"q", c.answer}})));
        if (!c.expected) {
            EXPECT_TRUE(response.answers.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(response.answers.size(), 1) << c.name;
        const DecisionAnswer& answer = response.answers.value("q");
        EXPECT_EQ(answer.index(), c.expected->index()) << c.name;
        EXPECT_EQ(certaintyOf(answer), certaintyOf(*c.expected)) << c.name;
        if (const auto* choice = std::get_if<ChoiceAnswer>(&answer))
            EXPECT_EQ(choice->choice, std::get<ChoiceAnswer>(*c.expected).choice) << c.name;
        else
            EXPECT_EQ(std::get<NoulAnswer>(answer).holds, std::get<NoulAnswer>(*c.expected).holds) << c.name;
    }

    EXPECT_DOUBLE_EQ(certaintyValue(DecisionCertainty::low), 0.6);
    EXPECT_DOUBLE_EQ(certaintyValue(DecisionCertainty::medium), 0.75);
    EXPECT_DOUBLE_EQ(certaintyValue(DecisionCertainty::high), 0.9);
    EXPECT_DOUBLE_EQ((NoulAnswer{DecisionCertainty::high, false}.probability()), 1 - 0.9);
}

TEST(DecisionResponse, ReadsTheAnswersMapWhateverElseComes) {
    const ChannelValue choice = mapOf({{"type", "choice"}, {"certainty", "high"}, {"choice", "task"}});
    const ChannelValue yes = mapOf({{"type", "noul"}, {"certainty", "high"}, {"holds", true}});

    EXPECT_TRUE(DecisionResponse::fromChannel({}).answers.isEmpty()) << "null reply";
    EXPECT_TRUE(DecisionResponse::fromChannel(mapOf({{"answers", ChannelList{choice}}})).answers.isEmpty());
    EXPECT_TRUE(DecisionResponse::fromChannel(ChannelValue("answers")).answers.isEmpty());

    const DecisionResponse response = DecisionResponse::fromChannel(
        answersOf(ChannelValue(ChannelMap{{ChannelValue("kind"), choice},
                                          {ChannelValue("mine"), yes},
                                          {ChannelValue(7), yes},
                                          {ChannelValue("broken"), ChannelValue(1)}})));
    EXPECT_EQ(response.answers.size(), 3);
    ASSERT_NE(response.choice("kind"), nullptr);
    EXPECT_EQ(response.choice("kind")->choice, "task");
    EXPECT_EQ(response.choice("mine"), nullptr) << "a yes/no answer is no choice";
    EXPECT_EQ(response.choice("missing"), nullptr);
    EXPECT_TRUE(response.answers.contains("7")) << "a number key is read as its text";
}

TEST(OnDeviceDecisionClient, TurnsFailuresIntoItsExceptions) {
    const struct {
        const char* name;
        std::optional<MethodError> error; // none: no handler
        bool unavailable;
        OnDeviceModelAvailability availability;
        QString text;
    } cases[] = {
        {"no handler", std::nullopt, true, OnDeviceModelAvailability::unsupported,
         "OnDeviceModelUnavailableException: The on-device model is unavailable (unsupported)."},
        {"not ready", MethodError{"unavailable", "modelNotReady", {}}, true,
         OnDeviceModelAvailability::modelNotReady,
         "OnDeviceModelUnavailableException: The on-device model is unavailable (modelNotReady)."},
        {"not turned on", MethodError{"unavailable", "appleIntelligenceNotEnabled", {}}, true,
         OnDeviceModelAvailability::modelNotEnabled,
         "OnDeviceModelUnavailableException: The on-device model is unavailable "
         "(appleIntelligenceNotEnabled)."},
        {"unavailable, no reason", MethodError{"unavailable", {}, {}}, true,
         OnDeviceModelAvailability::unknown,
         "OnDeviceModelUnavailableException: The on-device model is unavailable (unknown)."},
        {"failed, no message",
         MethodError{"failed", {}, {}},
         false,
         {},
         "OnDeviceDecisionFailedException: failed"},
        {"malformed",
         MethodError{"invalidArgs", "Malformed decision request", {}},
         false,
         {},
         "OnDeviceDecisionFailedException: Malformed decision request"},
    };
    for (const auto& c : cases) {
        test::ChannelPair pair;
        std::optional<test::FakeNativeChannel> native;
        if (c.error) {
            native.emplace(pair.native, u"on_device_decisions");
            native->answerError("evaluate", c.error->code, c.error->message);
        }
        OnDeviceDecisionClient client(pair.library);
        try {
            await(client.evaluate(OrderedJson::object({}), {{"a0", deckSubject()}}));
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const OnDeviceModelUnavailableException& e) {
            EXPECT_TRUE(c.unavailable) << c.name;
            EXPECT_EQ(e.availability(), c.availability) << c.name;
            EXPECT_EQ(QString::fromStdString(e.what()), c.text) << c.name;
        } catch (const OnDeviceDecisionFailedException& e) {
            EXPECT_FALSE(c.unavailable) << c.name;
            EXPECT_EQ(QString::fromStdString(e.what()), c.text) << c.name;
        }
    }
}

TEST(OnDeviceDecisionClient, AvailabilityNeverThrows) {
    const struct {
        const char* name;
        std::optional<MethodReply> reply; // none: no handler
        OnDeviceModelAvailability expected;
    } cases[] = {
        {"no handler", std::nullopt, OnDeviceModelAvailability::unsupported},
        {"error reply", MethodReply::failure({"failed", "boom", {}}), OnDeviceModelAvailability::unsupported},
        {"not implemented", MethodReply::notImplemented(), OnDeviceModelAvailability::unsupported},
        {"null", MethodReply::success({}), OnDeviceModelAvailability::unknown},
        {"bogus", MethodReply::success("bogus"), OnDeviceModelAvailability::unknown},
        {"not text", MethodReply::success(1), OnDeviceModelAvailability::unknown},
        {"available", MethodReply::success("available"), OnDeviceModelAvailability::available},
        {"not eligible", MethodReply::success("deviceNotEligible"),
         OnDeviceModelAvailability::deviceNotEligible},
        {"not turned on", MethodReply::success("appleIntelligenceNotEnabled"),
         OnDeviceModelAvailability::modelNotEnabled},
        {"not ready", MethodReply::success("modelNotReady"), OnDeviceModelAvailability::modelNotReady},
    };
    for (const auto& c : cases) {
        test::ChannelPair pair;
        std::optional<test::FakeNativeChannel> native;
        if (c.reply) {
            native.emplace(pair.native, u"on_device_decisions");
            const MethodReply reply = *c.reply;
            native->answerWith("availability", [reply](const ChannelValue&) { return reply; });
        }
        OnDeviceDecisionClient client(pair.library);
        EXPECT_EQ(await(client.availability()), c.expected) << c.name;
    }
}

TEST(OnDeviceDecisionClient, AReplyAfterTheCallerIsGoneTouchesNothing) {
    test::ChannelPair c;
    test::FakeNativeChannel native(c.native, u"on_device_decisions");
    native.hold("evaluate");
    {
        auto client = std::make_unique<OnDeviceDecisionClient>(c.library);
        auto pending = client->evaluate(OrderedJson::object({}), {{"a0", deckSubject()}});
        ASSERT_TRUE(native.waitForCalls(1));
    } // the caller stopped waiting and the client went with it
    EXPECT_TRUE(native.release(
        "evaluate", MethodReply::success(answersOf(mapOf(
                        {{"a0.mine", mapOf({{"type", "noul"}, {"certainty", "low"}, {"holds", true}})}})))));
    test::drainEvents();
}

TEST(OnDeviceModelAvailabilityProvider, AsksAgainWhenWatchedAnew) {
    test::ChannelPair c;
    test::FakeNativeChannel native(c.native, u"on_device_decisions");
    native.answer("availability", "deviceNotEligible");
    ProviderContainer container({binaryMessengerProvider.overrideWithValue(&c.library)});

    for (int showing = 1; showing <= 2; ++showing) {
        bool available = true;
        auto listening = container.listen(
            onDeviceModelAvailableProvider, [&](bool value) { available = value; },
            ListenOptions{.fireImmediately = true});
        ASSERT_TRUE(test::waitUntil([&] {
            const auto& value = container.read(onDeviceModelAvailabilityProvider);
            return value.hasValue() && *value.valueOrNull() == OnDeviceModelAvailability::deviceNotEligible;
        }));
        EXPECT_FALSE(available);
        listening = {};
        test::drainEvents();
        EXPECT_EQ(native.calls().size(), std::size_t(showing));
    }
}
