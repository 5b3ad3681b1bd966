// Summarizing a transcript with the on-device model: how long a transcript may be for one prompt, how a
// longer one is split, what the model is asked and in which sessions, how an overflowing context is
// retried, and how each failure reaches the library on the "meeting_transcription" channel. The model is
// played from a script; the library's end is an in-process messenger.
#include "engine/protocol/meeting_transcription.h"
#include "host/meeting_transcription/meeting_transcription_service.h"
#include "host/transcription/transcript_chunker.h"
#include "host/transcription/transcription_engine.h"
#include "tests/host/fakes/fake_logind.h"
#include "tests/host/fakes/fake_portal_inhibit.h"
#include "tests/host/fakes/scripted_local_model.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

namespace orvel {
namespace {

namespace meeting_transcription_contract = protocol::meeting_transcription;
using engine::MethodReply;
using host::LocalModelError;
using host::ModelAvailability;
using test::ScriptedLocalModel;

const QString instructions = QStringLiteral(
    "You summarize meeting transcripts. Be factual and concise; extract only action items and decisions that "
    "are explicitly present. Transcript lines may be labeled \"Me\" (this computer's user) and \"Them\" (the "
    "other call participants); use the labels to attribute action items when they help.");

QDBusConnection noBus() {
    return QDBusConnection(QStringLiteral("orvel-test-no-bus"));
}

QJsonObject summaryContent(const QString& summary, const QStringList& actionItems = {},
                           const QStringList& decisions = {}) {
    return {{"summary", summary},
            {"actionItems", QJsonArray::fromStringList(actionItems)},
            {"decisions", QJsonArray::fromStringList(decisions)}};
}

// The engine over a scripted model, with the channel's host end answering from it.
struct Summaries {
    explicit Summaries(QDBusConnection sessionBus = noBus(), QDBusConnection systemBus = noBus())
        : transcription(std::make_shared<host::TranscriptionEngine>(nullptr, std::move(sessionBus),
                                                                    std::move(systemBus), model)),
          service(context, host::engineTranscriber(transcription)) {}

    MethodReply summarize(const QString& transcript) const {
        return test::await(library.call(meeting_transcription_contract::summarize.toString(),
                                        meeting_transcription_contract::encodeTranscript(transcript)));
    }
    QStringList prompts() const {
        QStringList prompts;
        for (const auto& generation : model->generations)
            prompts << generation.prompt;
        return prompts;
    }

    std::shared_ptr<ScriptedLocalModel> model = std::make_shared<ScriptedLocalModel>();
    std::shared_ptr<host::TranscriptionEngine> transcription;
    engine::MessengerPair pair;
    host::ServiceContext context{pair.first(), nullptr, host::systemClock()};
    host::MeetingTranscriptionService service;
    engine::MethodChannel library{pair.second(), meeting_transcription_contract::channelName()};
};

// "<code>|<message>" of an error reply, or what else came back.
std::string outcome(const MethodReply& reply) {
    if (reply.kind == MethodReply::Kind::Error)
        return (reply.error.code + QLatin1Char('|') + reply.error.message).toStdString();
    if (reply.kind == MethodReply::Kind::NotImplemented) return "not implemented";
    return "success " + engine::debugString(reply.value).toStdString();
}

TEST(TranscriptChunker, CutsAfterSentenceEndsThenWhitespaceThenAtTheWindowsEnd) {
    const QString e = QStringLiteral("e\u0301"); // one character of two code units
    const struct {
        const char* name;
        QString text;
        qsizetype maxCharacters;
        QStringList pieces;
    } cases[] = {
        {"a sentence end, then the last space",
         "First point. Second point is longer",
         20,
         {"First point.", "Second point is", "longer"}},
        {"question and exclamation marks", "Why? Yes! Done", 8, {"Why?", "Yes!", "Done"}},
        {"a line feed before a later space", "One\ntwo three", 10, {"One", "two three"}},
        {"no break in a window", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"a letter and its accent are one character", "caf" + e + " caf" + e, 4, {"caf" + e, "caf" + e}},
        {"fits once counted in characters", e.repeated(5), 5, {e.repeated(5)}},
        {"trimmed before it is measured", "  \n Hello there. \t", 12, {"Hello there."}},
        {"a maximum below 1 keeps it whole", " a b ", 0, {"a b"}},
        {"blank", " \n\t ", 10, {}},
        {"empty", "", 10, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::TranscriptChunker::chunk(c.text, c.maxCharacters), c.pieces) << c.name;
}

TEST(SummaryBudget, SharesTheContextLeftByTheInstructionsInTheTranscriptsCharactersPerToken) {
    const QString transcript = QStringLiteral("word ").repeated(4000); // 20000 characters
    const struct {
        const char* name;
        std::optional<int> context;
        int instructionTokens;
        int transcriptTokens;
        bool countingFails;
        qsizetype budget;
    } cases[] = {
        // (4096 - 300 - 768 - 64) × 20000 / 5000
        {"a small context", 4096, 300, 5000, false, 11856},
        {"no context size given is 4096 tokens", std::nullopt, 300, 5000, false, 11856},
        // The reserve for the answer is a quarter of a small context: 2000 - 300 - 500 - 64.
        {"a quarter of the context held back", 2000, 300, 5000, false, 4544},
        {"instructions fill the context", 4096, 4096, 5000, false, 8000},
        {"the model cannot count tokens", 4096, 300, 5000, true, 8000},
        {"a transcript of no tokens", 4096, 300, 0, false, 8000},
        {"a budget below one character", 4096, 300, 100'000'000, false, 8000},
    };
    for (const auto& c : cases) {
        const auto model = std::make_shared<ScriptedLocalModel>();
        model->contextTokens = c.context;
        model->tokenCounts = {{instructions, c.instructionTokens}, {transcript, c.transcriptTokens}};
        model->countingFails = c.countingFails;
        EXPECT_EQ(test::await(host::TranscriptionEngine::chunkCharacterBudget(model, transcript)), c.budget)
            << c.name;
    }

    const auto model = std::make_shared<ScriptedLocalModel>();
    model->contextTokens = 4096;
    model->defaultTokenCount = 300;
    EXPECT_EQ(test::await(host::TranscriptionEngine::chunkCharacterBudget(model, QString())), 8000)
        << "an empty transcript";
}

TEST(MeetingSummaries, AskForAWholeTranscriptsSummaryInOneSession) {
    Summaries summaries;
    summaries.model->outcomes = {ScriptedLocalModel::answer(summaryContent("We met.", {"Ann sends notes"}))};

    const MethodReply reply = summaries.summarize(QStringLiteral("Me: Hello.\nThem: Hi."));
    ASSERT_EQ(reply.kind, MethodReply::Kind::Success) << outcome(reply);
    EXPECT_EQ(meeting_transcription_contract::decodeSummary(reply.value),
              (meeting_transcription_contract::Summary{"We met.", {"Ann sends notes"}, {}}));
    EXPECT_EQ(summaries.model->sessionsOpened, 1);
    ASSERT_EQ(summaries.model->generations.size(), 1u);
    const auto& generation = summaries.model->generations[0];
    EXPECT_EQ(generation.useCase, host::ModelUseCase::general);
    EXPECT_EQ(generation.instructions, instructions);
    EXPECT_EQ(instructions.size(), 286);
    EXPECT_EQ(generation.prompt, "Summarize this meeting transcript:\n\nMe: Hello.\nThem: Hi.");
    EXPECT_TRUE(generation.includeSchemaInPrompt);
    EXPECT_EQ(generation.options, host::GenerationOptions{});

    // The three properties in order, each described, all required.
    const QJsonObject schema = QJsonDocument::fromJson(generation.schema).object();
    EXPECT_EQ(schema.value("required").toArray(), QJsonArray({"summary", "actionItems", "decisions"}));
    EXPECT_LT(generation.schema.indexOf("\"summary\""), generation.schema.indexOf("\"actionItems\""));
    EXPECT_LT(generation.schema.indexOf("\"actionItems\""), generation.schema.indexOf("\"decisions\""));
    const QJsonObject properties = schema.value("properties").toObject();
    EXPECT_EQ(properties.value("summary").toObject().value("description"),
              "A concise 2-4 sentence summary of the meeting");
    EXPECT_EQ(properties.value("actionItems").toObject().value("items").toObject().value("type"), "string");
    EXPECT_EQ(properties.value("decisions").toObject().value("description"),
              "Decisions made in the meeting, if any");
}

TEST(MeetingSummaries, SummarizeEachPieceInItsOwnSessionThenCombineThem) {
    Summaries summaries;
    summaries.model->outcomes = {
        ScriptedLocalModel::answer(summaryContent("Plans.", {"a", "b"}, {"c"})),
        ScriptedLocalModel::answer(summaryContent("Dates.")),
        ScriptedLocalModel::answer(summaryContent("All of it.", {"a", "b"}, {"c"})),
    };
    const host::MeetingSummary summary = test::await(
        summaries.transcription->summarizeChunked(QStringLiteral("First point. Second point."), 15));
    EXPECT_EQ(summary, (host::MeetingSummary{"All of it.", {"a", "b"}, {"c"}}));
    EXPECT_EQ(summaries.prompts(),
              QStringList({"Summarize this portion of a meeting transcript:\n\nFirst point.",
                           "Summarize this portion of a meeting transcript:\n\nSecond point.",
                           "Combine these partial summaries of one meeting into a single summary with merged "
                           "action items and decisions:\n\n"
                           "Part 1: Plans.\nAction items: a; b\nDecisions: c\n\nPart 2: Dates."}));
    EXPECT_EQ(summaries.model->sessionsOpened, 3);
    for (const auto& generation : summaries.model->generations)
        EXPECT_EQ(generation.instructions, instructions);

    // A blank transcript has no pieces: the model combines none.
    Summaries blank;
    blank.model->outcomes = {ScriptedLocalModel::answer(summaryContent("Nothing was said."))};
    EXPECT_EQ(test::await(blank.transcription->summarizeChunked(QStringLiteral(" \n "), 100)).summary,
              "Nothing was said.");
    EXPECT_EQ(blank.prompts(), QStringList({"Combine these partial summaries of one meeting into a single "
                                            "summary with merged action items and decisions:\n\n"}));
}

// Without token counts the budget is 8000 characters; a transcript of 12000 without a break is two pieces.
TEST(MeetingSummaries, RetryWithHalfThePieceWhileTheContextOverflows) {
    const QString transcript(12000, QLatin1Char('x'));
    const auto overflow = [] {
        return ScriptedLocalModel::fails(LocalModelError::Kind::contextOverflow,
                                         QStringLiteral("The context window was exceeded"));
    };
    const auto pieceLengths = [](const Summaries& summaries) {
        std::vector<qsizetype> lengths;
        const QString portion = QStringLiteral("Summarize this portion of a meeting transcript:\n\n");
        for (const QString& prompt : summaries.prompts())
            lengths.push_back(prompt.startsWith(portion) ? prompt.size() - portion.size() : -1);
        return lengths;
    };

    Summaries once;
    once.model->countingFails = true;
    once.model->outcomes = {overflow(), ScriptedLocalModel::answer(summaryContent("One.")),
                            ScriptedLocalModel::answer(summaryContent("Two.")),
                            ScriptedLocalModel::answer(summaryContent("Three.")),
                            ScriptedLocalModel::answer(summaryContent("Whole."))};
    const MethodReply recovered = once.summarize(transcript);
    ASSERT_EQ(recovered.kind, MethodReply::Kind::Success) << outcome(recovered);
    EXPECT_EQ(meeting_transcription_contract::decodeSummary(recovered.value).summary, "Whole.");
    // The overflowing first piece, then the second try's pieces of 4000 and their combining prompt.
    EXPECT_EQ(pieceLengths(once), (std::vector<qsizetype>{8000, 4000, 4000, 4000, -1}));

    Summaries always;
    always.model->countingFails = true;
    always.model->outcomes = {overflow(), overflow(), overflow(),
                              ScriptedLocalModel::answer(summaryContent("-"))};
    EXPECT_EQ(outcome(always.summarize(transcript)), "summaryUnavailable|The context window was exceeded");
    EXPECT_EQ(pieceLengths(always), (std::vector<qsizetype>{8000, 4000, 2000}));
}

TEST(MeetingSummaries, EndAtOnceOnAnyOtherFailureAndReportItAsUnavailable) {
    const QString unreadable = QStringLiteral(
        "summaryUnavailable|The on-device model's answer could not be read as a meeting summary");
    QJsonObject noDecisions = summaryContent("We met.");
    noDecisions.remove("decisions");
    QJsonObject numberedItems = summaryContent("We met.");
    numberedItems.insert("actionItems", QJsonArray{1});
    const struct {
        const char* name;
        ScriptedLocalModel::Outcome first;
        QString reply;
    } cases[] = {
        {"a model error", ScriptedLocalModel::fails(LocalModelError::Kind::rateLimited, "Too many requests"),
         "summaryUnavailable|Too many requests"},
        {"any other failure", ScriptedLocalModel::throws(std::runtime_error("Broken pipe")),
         "summaryUnavailable|Broken pipe"},
        {"an answer without decisions", ScriptedLocalModel::answer(noDecisions), unreadable},
        {"action items that are not text", ScriptedLocalModel::answer(numberedItems), unreadable},
        {"a summary that is not text", ScriptedLocalModel::answer({{"summary", 3}}), unreadable},
    };
    for (const auto& c : cases) {
        Summaries summaries;
        summaries.model->outcomes = {c.first, ScriptedLocalModel::answer(summaryContent("Fine."))};
        // Two pieces: the failing first one drops the summary before the second is asked.
        EXPECT_EQ(outcome(summaries.summarize(QStringLiteral("One. Two. ").repeated(1000))),
                  c.reply.toStdString())
            << c.name;
        EXPECT_EQ(summaries.model->generations.size(), 1u) << c.name;
    }
}

TEST(MeetingSummaries, SayWhyTheModelIsUnavailableWithoutAskingIt) {
    const struct {
        ModelAvailability availability;
        const char* message;
    } cases[] = {
        {ModelAvailability::deviceNotEligible, "This computer does not support the on-device model"},
        {ModelAvailability::notEnabled, "The on-device model is not turned on"},
        {ModelAvailability::notReady, "The on-device model is still downloading"},
        {ModelAvailability::otherReason, "The on-device model is not available"},
    };
    for (const auto& c : cases) {
        Summaries summaries;
        summaries.model->availabilities = {{host::ModelUseCase::general, c.availability}};
        EXPECT_EQ(outcome(summaries.summarize(QStringLiteral("Me: Hello."))),
                  std::string("summaryUnavailable|") + c.message);
        EXPECT_EQ(summaries.model->sessionsOpened, 0) << c.message;
        EXPECT_EQ(summaries.model->countedTexts, QStringList()) << c.message;
    }
}

// Runs one summary whose first generation the model holds until `held` says the machine is kept awake,
// then lets it end; returns what the library gets.
std::string summarizeWhileHeld(Summaries& summaries, const std::function<bool()>& held) {
    std::optional<MethodReply> reply;
    auto run = [&]() -> QCoro::Task<void> {
        reply = co_await summaries.library.call(
            meeting_transcription_contract::summarize.toString(),
            meeting_transcription_contract::encodeTranscript(QStringLiteral("Me: Hello.")));
    };
    auto running = run();
    EXPECT_TRUE(test::waitUntil([&] { return summaries.model->holding() == 1 && held(); }))
        << "held while the model works";
    summaries.model->releaseAll();
    EXPECT_TRUE(test::waitUntil([&] { return reply.has_value(); }));
    return reply ? outcome(*reply) : "no reply";
}

TEST(MeetingSummaries, KeepTheMachineAwakeUntilTheyEndEitherWay) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    Summaries summaries(bus.connect(QStringLiteral("host")), bus.connect(QStringLiteral("host")));
    ScriptedLocalModel& model = *summaries.model;
    const auto script = [&] {
        ScriptedLocalModel::Outcome failing =
            ScriptedLocalModel::fails(LocalModelError::Kind::other, QStringLiteral("Model crashed"));
        failing.hold = true;
        model.outcomes = {ScriptedLocalModel::held(summaryContent("We met.")), std::move(failing),
                          ScriptedLocalModel::held({{"summary", "no lists"}})};
    };
    const std::string outcomes[] = {
        "success", "summaryUnavailable|Model crashed",
        "summaryUnavailable|The on-device model's answer could not be read as a meeting summary"};
    const auto runAll = [&](const std::function<bool()>& held, const std::function<bool()>& released) {
        script();
        for (const std::string& expected : outcomes) {
            const std::string reply = summarizeWhileHeld(summaries, held);
            EXPECT_EQ(reply.rfind("success", 0) == 0 ? "success" : reply, expected);
            EXPECT_TRUE(test::waitUntil(released)) << "released after " << expected;
        }
    };

    {
        test::FakePortalInhibit portal(bus.connect(QStringLiteral("portal")));
        ASSERT_TRUE(portal.registerOn());
        runAll([&] { return portal.held() == 1; }, [&] { return portal.held() == 0; });
        EXPECT_EQ(portal.inhibitRequests, QStringList(3, QStringLiteral("12|Summarizing meeting recording")));

        model.availabilities = {{host::ModelUseCase::general, ModelAvailability::notReady}};
        EXPECT_EQ(outcome(summaries.summarize(QStringLiteral("Me: Hello."))),
                  "summaryUnavailable|The on-device model is still downloading");
        EXPECT_FALSE(test::waitUntil([&] { return portal.granted() > 3; }, 500))
            << "none taken for an unavailable model";
        model.availabilities.clear();
    }

    // A session without the portal: logind's idle lock.
    test::FakeLogind logind(bus.connect(QStringLiteral("logind")));
    ASSERT_TRUE(logind.registerOn());
    runAll([&] { return logind.heldInhibitors() == 1; }, [&] { return logind.heldInhibitors() == 0; });
    EXPECT_EQ(logind.inhibitRequests,
              QStringList(3, QStringLiteral("idle|Orvel|Summarizing meeting recording|block")));
}

} // namespace
} // namespace orvel
