#include "app/core/ai_assist/capture_mode_inference.h"
#include "app/core/async/shared_future.h"
#include "tests/app/core/ai_assist/routing_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <deque>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::await;

namespace {

const ChoiceQuestion& modeQuestionOf(const CaptureModeRequest& request) {
    return std::get<ChoiceQuestion>(request.subjects.front().second.questions.front().second);
}

struct CaptureFixture : test::AiAssistFixture {
    CaptureFixture() { turn(AiFeature::captureModeInference, true); }
    std::shared_ptr<CaptureModeInferenceService> service =
        store.container.read(captureModeInferenceServiceProvider);
};

// A service whose answers the test gives, one question at a time.
class ScriptedService final : public CaptureModeInferenceService {
public:
    ScriptedService() : CaptureModeInferenceService(nullptr, nullptr, nullptr) {}
    bool isEnabled() const override { return enabled; }
    QCoro::Task<CaptureModeSuggestion> suggest(QString text, CaptureContext) override {
        asked << text;
        SharedFuture<CaptureModeSuggestion> answer;
        answers.push_back(answer);
        co_return co_await answer;
    }
    // Answers the question asked `index`-th.
    void answer(int index, std::optional<CaptureMode> mode) {
        answers.at(std::size_t(index)).resolve(CaptureModeSuggestion{mode});
    }

    bool enabled = true;
    QStringList asked;
    std::deque<SharedFuture<CaptureModeSuggestion>> answers;
};

struct ControllerFixture {
    TestClock clock{test::local(2025, 3, 7, 9, 5)};
    ScopedClock useClock{clock};
    std::shared_ptr<ScriptedService> service = std::make_shared<ScriptedService>();
    QList<CaptureMode> suggested;
    CaptureModeInferenceController controller{service, {}, [this](CaptureMode mode) { suggested << mode; }};

    void type(const QString& text, std::chrono::milliseconds pause) {
        controller.textChanged(text);
        clock.advance(pause);
    }
};

} // namespace

TEST(CaptureModeInference, OnlyTextsOfEightOrMoreCountAfterTrimming) {
    const struct {
        const char* text;
        bool worth;
    } cases[] = {
        {"buy milk", true}, {"ping Al", false}, {"  ping Al  ", false}, {"\tbuy milk\n", true}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isWorthClassifying(c.text), c.worth) << c.text;
    EXPECT_FALSE(CaptureModeRequest::build("  ping Al  ", {}));
}

TEST(CaptureModeInference, OffersAPinOnlyWithWorkInProgress) {
    const auto plain = CaptureModeRequest::build("  buy milk ", {});
    ASSERT_TRUE(plain);
    const ChoiceQuestion& question = modeQuestionOf(*plain);
    EXPECT_EQ(question.instructions,
              "The user typed this into a quick-capture box. Is it a note to keep or a task to do?");
    ASSERT_EQ(question.options.size(), 2u);
    EXPECT_EQ(question.options[0].key, "note");
    EXPECT_EQ(question.options[1].key, "task");
    EXPECT_EQ(plain->context.toJson(), "{}");
    EXPECT_EQ(plain->subjects.front().first, "mode");
    EXPECT_EQ(plain->subjects.front().second.facts.toJson(), R"({"capture_text":"buy milk"})");

    const auto pinned = CaptureModeRequest::build("found the race", {true, "Fix login"});
    ASSERT_TRUE(pinned);
    const ChoiceQuestion& withPin = modeQuestionOf(*pinned);
    EXPECT_EQ(withPin.instructions,
              "The user typed this into a quick-capture box. Is it a note to keep, a task to "
              "do, or an addition to the work already in progress?");
    ASSERT_EQ(withPin.options.size(), 3u);
    EXPECT_EQ(withPin.options[2].key, "pin");
    EXPECT_EQ(
        withPin.options[2].description,
        "An addition to the work already in progress on \"Fix login\" — a finding, a decision, a dead end, "
        "or "
        "the next step in that same piece of work. It reads as a continuation of something, not as a new "
        "standalone item.");
    EXPECT_EQ(pinned->context.toJson(), R"({"work_in_progress":"Fix login"})");
}

TEST(CaptureModeInference, OnlyAConfidentOfferedModeCounts) {
    CaptureFixture f;
    const QString timedTask = f.addTask("Fix login");
    const struct {
        const char* name;
        const char* choice;
        const char* certainty;
        std::optional<QString> runningTask;
        std::optional<CaptureMode> mode;
    } cases[] = {
        {"high", "task", "high", {}, CaptureMode::task},
        {"medium", "task", "medium", {}, {}},
        {"pin without a timer", "pin", "high", {}, {}},
        {"pin on the running task", "pin", "high", timedTask, CaptureMode::pin},
        {"a pin on a task that is gone", "pin", "high", "gone", {}},
        {"a mode never offered", "readLater", "high", {}, {}},
    };
    for (const auto& c : cases) {
        f.native.answer("evaluate", test::choices({{"mode", c.choice, c.certainty}}).value);
        EXPECT_EQ(await(f.service->suggest("found the race", CaptureContext{c.runningTask})).mode, c.mode)
            << c.name;
    }
    EXPECT_EQ(f.native.lastArguments("evaluate").value(u"model"), engine::ChannelValue("contentTagging"));

    f.native.answerError("evaluate", "unavailable", "modelNotReady");
    test::AiAssistFixture::DebugLines debug;
    EXPECT_EQ(await(f.service->suggest("found the race", {})).mode, std::nullopt);
    EXPECT_TRUE(debug.lines().contains(
        "Capture mode inference unavailable: The on-device model is unavailable (modelNotReady)."))
        << debug.lines().join('\n').toStdString();
}

TEST(CaptureModeInference, NoSuggestionPastTheBudgetOrWhileOff) {
    CaptureFixture f;
    f.native.hold("evaluate");
    auto pending = f.service->suggest("found the race", {});
    ASSERT_TRUE(f.native.waitForCalls(1));
    f.clock.advance(1500ms);
    EXPECT_EQ(await(std::move(pending)).mode, std::nullopt);
    f.native.release("evaluate", test::choices({{"mode", "task", "high"}}));

    f.turn(AiFeature::captureModeInference, false);
    EXPECT_FALSE(f.service->isEnabled());
    EXPECT_EQ(await(f.service->suggest("found the race", {})).mode, std::nullopt);
    EXPECT_EQ(f.native.calls().size(), 1u);
}

TEST(CaptureModeInferenceController, AsksOncePerPauseAndNeverTheSameTextTwice) {
    ControllerFixture f;
    f.type("buy milk", 300ms);
    f.type("buy milk now", 300ms);
    EXPECT_TRUE(f.service->asked.isEmpty()) << "each keystroke restarts the wait";
    f.clock.advance(100ms);
    EXPECT_EQ(f.service->asked, QStringList({"buy milk now"}));

    f.type("buy milk no", 100ms);
    f.type("  buy milk now ", 400ms);
    f.type("ping Al", 400ms);
    EXPECT_EQ(f.service->asked, QStringList({"buy milk now"})) << "the same text again, then one too short";

    f.service->answer(0, CaptureMode::task);
    test::drainEvents();
    EXPECT_EQ(f.suggested, QList<CaptureMode>({CaptureMode::task}));
}

TEST(CaptureModeInferenceController, TheNewestQuestionWins) {
    ControllerFixture f;
    f.type("buy milk", 400ms);
    f.type("buy oat milk", 400ms);
    ASSERT_EQ(f.service->asked.size(), 2);
    f.service->answer(1, CaptureMode::note);
    f.service->answer(0, CaptureMode::task);
    test::drainEvents();
    EXPECT_EQ(f.suggested, QList<CaptureMode>({CaptureMode::note})) << "the older answer came late";
}

TEST(CaptureModeInferenceController, TheUsersChoiceOrClosingStopsEverything) {
    for (const bool chose : {true, false}) {
        ControllerFixture f;
        f.type("buy milk", 400ms);
        f.controller.textChanged("buy oat milk");
        if (chose)
            f.controller.userChoseMode();
        else
            f.controller.dispose();
        f.clock.advance(400ms);
        f.type("buy almond milk", 400ms);
        f.service->answer(0, CaptureMode::task);
        test::drainEvents();
        EXPECT_EQ(f.service->asked, QStringList({"buy milk"})) << chose;
        EXPECT_TRUE(f.suggested.isEmpty()) << chose;
    }
}

TEST(CaptureModeInferenceController, AsksNothingWhileTheFeatureIsOff) {
    ControllerFixture f;
    f.service->enabled = false;
    f.type("buy milk", 400ms);
    EXPECT_TRUE(f.service->asked.isEmpty());
}
