// The decisions channel's host end over a scripted local model, with the library's end played on an
// in-process messenger: how requests are read, what the model is asked, how its answers come back and how
// each failure reaches the library.
#include "engine/protocol/on_device_decisions.h"
#include "host/decisions/decision_prompt.h"
#include "host/decisions/decision_schema.h"
#include "host/decisions/on_device_decisions_service.h"
#include "tests/host/fakes/fake_logind.h"
#include "tests/host/fakes/scripted_local_model.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace orvel {
namespace {

namespace on_device_decisions_contract = protocol::on_device_decisions;
using engine::ChannelList;
using engine::ChannelMap;
using engine::ChannelValue;
using engine::MethodReply;
using host::LocalModelError;
using host::ModelAvailability;
using host::ModelUseCase;
using test::ScriptedLocalModel;

on_device_decisions_contract::Question choice(const QString& id, const QString& instructions,
                                              std::vector<on_device_decisions_contract::Option> options) {
    return {id, instructions, true, std::move(options)};
}
on_device_decisions_contract::Question noul(const QString& id, const QString& instructions) {
    return {id, instructions, false, {}};
}
ChannelValue request(std::vector<on_device_decisions_contract::Subject> subjects,
                     const QString& model = QStringLiteral("general")) {
    return on_device_decisions_contract::encodeEvaluateRequest(
        {model, QStringLiteral(R"({"today":"2025-03-07 Friday"})"), std::move(subjects)});
}
// A subject with one yes/no question "<id>.q".
on_device_decisions_contract::Subject yesNoSubject(const QString& id) {
    return {
        id, QStringLiteral(R"({"title":"%1"})").arg(id), {noul(id + QStringLiteral(".q"), "It is urgent")}};
}
QJsonObject answerOf(const QJsonValue& answer, const QString& certainty = QStringLiteral("high")) {
    return QJsonObject{{"answer", answer}, {"certainty", certainty}};
}
QJsonObject content(std::initializer_list<std::pair<QString, QJsonObject>> properties) {
    QJsonObject object;
    for (const auto& [label, answer] : properties)
        object.insert(label, answer);
    return object;
}
ChannelValue noulAnswer(bool holds, const char* certainty = "high") {
    return engine::mapOf({{"type", "noul"}, {"holds", holds}, {"certainty", certainty}});
}
ChannelValue choiceAnswer(const char* key, const char* certainty = "high") {
    return engine::mapOf({{"type", "choice"}, {"choice", key}, {"certainty", certainty}});
}
ChannelValue answers(ChannelMap entries) {
    return engine::mapOf({{"answers", ChannelValue(std::move(entries))}});
}

QDBusConnection noBus() {
    return QDBusConnection(QStringLiteral("orvel-test-no-bus"));
}

// The service on one end of a messenger pair, the library's channel on the other.
struct Decisions {
    explicit Decisions(std::shared_ptr<host::LocalModel> backend, QDBusConnection bus = noBus())
        : service(context, std::move(backend), std::move(bus)) {}

    MethodReply call(QStringView method, ChannelValue arguments = {}) const {
        return test::await(library.call(method.toString(), std::move(arguments)));
    }
    MethodReply evaluate(ChannelValue arguments) const {
        return call(on_device_decisions_contract::evaluate, std::move(arguments));
    }

    engine::MessengerPair pair;
    host::ServiceContext context{pair.first(), nullptr, host::systemClock()};
    host::OnDeviceDecisionsService service;
    engine::MethodChannel library{pair.second(), on_device_decisions_contract::channelName()};
};

std::string onDeviceDecisionsDescribe(const MethodReply& reply) {
    if (reply.kind == MethodReply::Kind::Error)
        return "error " + reply.error.code.toStdString() + ": " + reply.error.message.toStdString();
    if (reply.kind == MethodReply::Kind::NotImplemented) return "not implemented";
    return "success " + engine::debugString(reply.value).toStdString();
}
void expectError(const MethodReply& reply, const char* code, const char* message, const char* name = "") {
    EXPECT_EQ(reply.kind, MethodReply::Kind::Error) << name << ": " << onDeviceDecisionsDescribe(reply);
    EXPECT_EQ(reply.error.code, code) << name;
    EXPECT_EQ(reply.error.message, message) << name;
}

// Info lines of the decisions log while it lives.
class DecisionsLog {
public:
    DecisionsLog() {
        lines_().clear();
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
                if (QLatin1String(context.category) == QLatin1String("orvel.decisions")) lines_() << text;
            });
    }
    ~DecisionsLog() { qInstallMessageHandler(previous_); }
    QStringList lines() const { return lines_(); }

private:
    static QStringList& lines_() {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler previous_ = nullptr;
};

TEST(DecisionRequests, AreReadForgivinglyBelowTheTopLevel) {
    const auto list = [](std::initializer_list<ChannelValue> items) {
        return ChannelValue(ChannelList(items));
    };
    const ChannelValue option = engine::mapOf({{"key", "a"}, {"description", "Work"}});
    const ChannelValue noDescription = engine::mapOf({{"key", "b"}});
    const ChannelValue yesNo = engine::mapOf({{"id", "n"}, {"type", "noul"}, {"instructions", "Urgent"}});
    const auto subjectWith = [](ChannelValue questions, const char* id = "s1") {
        return engine::mapOf({{"id", id}, {"facts", "{}"}, {"questions", std::move(questions)}});
    };
    const auto choiceOf = [](ChannelValue options) {
        return engine::mapOf(
            {{"id", "c"}, {"type", "choice"}, {"instructions", "Which"}, {"options", options}});
    };
    const auto args = [](ChannelValue subjects, ChannelValue model = {}) {
        ChannelMap map{{ChannelValue("context"), ChannelValue("{}")},
                       {ChannelValue("subjects"), std::move(subjects)}};
        if (!model.isNull()) map.emplace_back(ChannelValue("model"), std::move(model));
        return ChannelValue(std::move(map));
    };
    const on_device_decisions_contract::Question yesNoQuestion = noul("n", "Urgent");
    const auto expected = [](std::vector<on_device_decisions_contract::Subject> subjects,
                             const char* model = "general") {
        return std::optional<on_device_decisions_contract::EvaluateRequest>(
            on_device_decisions_contract::EvaluateRequest{model, "{}", std::move(subjects)});
    };

    struct Case {
        const char* name;
        ChannelValue arguments;
        std::optional<on_device_decisions_contract::EvaluateRequest> request; // none: refused as malformed
    };
    const Case cases[] = {
        {"not a map", list({ChannelValue("context")}), std::nullopt},
        {"no context", engine::mapOf({{"subjects", ChannelList{}}}), std::nullopt},
        {"context not text", engine::mapOf({{"context", 3}, {"subjects", ChannelList{}}}), std::nullopt},
        {"subjects not a list", engine::mapOf({{"context", "{}"}, {"subjects", engine::mapOf({})}}),
         std::nullopt},
        {"a key that is not text",
         ChannelValue(ChannelMap{{ChannelValue("context"), ChannelValue("{}")},
                                 {ChannelValue("subjects"), ChannelValue(ChannelList{})},
                                 {ChannelValue(7), ChannelValue("x")}}),
         std::nullopt},
        {"no model is the general one", args(list({subjectWith(list({yesNo}))})),
         expected({{"s1", "{}", {yesNoQuestion}}})},
        {"a model that is not text is the general one", args(list({subjectWith(list({yesNo}))}), 5),
         expected({{"s1", "{}", {yesNoQuestion}}})},
        {"content tagging", args(list({subjectWith(list({yesNo}))}), "contentTagging"),
         expected({{"s1", "{}", {yesNoQuestion}}}, "contentTagging")},
        {"an option without a description is dropped",
         args(list({subjectWith(list({choiceOf(list({noDescription, option}))}))})),
         expected({{"s1", "{}", {choice("c", "Which", {{"a", "Work"}})}}})},
        {"a choice left without options is dropped, and its subject with it",
         args(list({subjectWith(list({choiceOf(list({noDescription}))})), subjectWith(list({yesNo}), "s2")})),
         expected({{"s2", "{}", {yesNoQuestion}}})},
        {"a choice left without options leaves the subject's other questions",
         args(list({subjectWith(list({choiceOf(list({})), yesNo}))})),
         expected({{"s1", "{}", {yesNoQuestion}}})},
        {"a question of another type is dropped",
         args(list({subjectWith(
             list({engine::mapOf({{"id", "x"}, {"type", "scale"}, {"instructions", "How"}}), yesNo}))})),
         expected({{"s1", "{}", {yesNoQuestion}}})},
        {"a question without instructions is dropped",
         args(list({subjectWith(list({engine::mapOf({{"id", "x"}, {"type", "noul"}}), yesNo}))})),
         expected({{"s1", "{}", {yesNoQuestion}}})},
        {"a subject without facts is dropped",
         args(
             list({engine::mapOf({{"id", "s0"}, {"questions", list({yesNo})}}), subjectWith(list({yesNo}))})),
         expected({{"s1", "{}", {yesNoQuestion}}})},
        {"a subject that is not a map is dropped",
         args(list({ChannelValue("s0"), subjectWith(list({yesNo}))})),
         expected({{"s1", "{}", {yesNoQuestion}}})},
        {"all subjects dropped", args(list({engine::mapOf({{"id", "s0"}, {"facts", "{}"}})})), expected({})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(on_device_decisions_contract::decodeEvaluateRequest(c.arguments), c.request) << c.name;

        // Through the channel: refused at once, or one generation per subject left.
        const auto model = std::make_shared<ScriptedLocalModel>();
        Decisions decisions(model);
        const MethodReply reply = decisions.evaluate(c.arguments);
        if (!c.request) {
            expectError(reply, "invalidArgs", "Malformed decision request", c.name);
            EXPECT_EQ(model->sessionsOpened, 0) << c.name;
            continue;
        }
        EXPECT_EQ(reply.kind, MethodReply::Kind::Success)
            << c.name << ": " << onDeviceDecisionsDescribe(reply);
        EXPECT_EQ(model->generations.size(), c.request->subjects.size()) << c.name;
        const ModelUseCase useCase =
            c.request->model == "contentTagging" ? ModelUseCase::contentTagging : ModelUseCase::general;
        for (const auto& generation : model->generations)
            EXPECT_EQ(generation.useCase, useCase) << c.name;
        if (c.request->subjects.empty()) {
            EXPECT_EQ(reply.value, answers({})) << c.name;
        }
    }
}

TEST(DecisionRequests, ReadBackExactlyWhatTheLibrarySends) {
    const on_device_decisions_contract::EvaluateRequest sent{
        "contentTagging",
        R"({"now":"2025-03-07 09:05 Friday"})",
        {{"t1",
          R"({"title":"Send \"invoice\""})",
          {choice("t1.route", "Which project?", {{"p1", "Billing"}, {"p2", "Hiring"}}),
           noul("t1.urgent", "Urgent")}},
         {"t2", R"("plain text")", {noul("t2.urgent", "Urgent")}}}};
    EXPECT_EQ(on_device_decisions_contract::decodeEvaluateRequest(
                  on_device_decisions_contract::encodeEvaluateRequest(sent)),
              sent);
}

// Orvel's own model: nothing can run, so nothing is ever generated.
class CountingModel final : public host::LocalModel {
public:
    host::ModelAvailability availability(ModelUseCase useCase) const override {
        return inner->availability(useCase);
    }
    std::optional<int> contextSize(ModelUseCase useCase) const override {
        return inner->contextSize(useCase);
    }
    QCoro::Task<std::optional<int>> countTokens(ModelUseCase useCase, QString text) override {
        return inner->countTokens(useCase, std::move(text));
    }
    std::unique_ptr<host::LocalModelSession> openSession(ModelUseCase useCase,
                                                         const QString& instructions) override {
        ++sessionsOpened;
        return inner->openSession(useCase, instructions);
    }
    std::unique_ptr<host::LocalModel> inner = host::nullLocalModel();
    int sessionsOpened = 0;
};

TEST(OnDeviceDecisionsService, OverOrvelsOwnModelSaysTheDeviceIsNotEligibleAndNeverGenerates) {
    const auto model = std::make_shared<CountingModel>();
    Decisions decisions(model);
    const MethodReply availability = decisions.call(on_device_decisions_contract::availability);
    EXPECT_EQ(availability.kind, MethodReply::Kind::Success);
    EXPECT_EQ(availability.value, ChannelValue("deviceNotEligible"));
    for (const QString& model : {QStringLiteral("general"), QStringLiteral("contentTagging")})
        expectError(decisions.evaluate(request({yesNoSubject("s1")}, model)), "unavailable",
                    "deviceNotEligible");
    // Even with nothing to ask, the model's state is what the library hears.
    expectError(decisions.evaluate(request({})), "unavailable", "deviceNotEligible");
    EXPECT_EQ(model->sessionsOpened, 0);
    EXPECT_EQ(decisions.call(u"summarize").kind, MethodReply::Kind::NotImplemented);
}

TEST(OnDeviceDecisionsService, RefusesEachModelWithItsOwnReasonAndReportsTheGeneralOneFirst) {
    struct Case {
        const char* name;
        ModelAvailability general;
        ModelAvailability tagging;
        const char* overall;
        const char* generalReply; // the error message, or null for an answer
        const char* taggingReply;
    };
    const Case cases[] = {
        {"both available", ModelAvailability::available, ModelAvailability::available, "available", nullptr,
         nullptr},
        {"tagging not ready", ModelAvailability::available, ModelAvailability::notReady, "modelNotReady",
         nullptr, "modelNotReady"},
        {"general not enabled", ModelAvailability::notEnabled, ModelAvailability::available,
         "appleIntelligenceNotEnabled", "appleIntelligenceNotEnabled", nullptr},
        {"both unavailable", ModelAvailability::deviceNotEligible, ModelAvailability::notReady,
         "deviceNotEligible", "deviceNotEligible", "modelNotReady"},
        {"another reason", ModelAvailability::otherReason, ModelAvailability::available, "unknown", "unknown",
         nullptr},
    };
    for (const Case& c : cases) {
        const auto model = std::make_shared<ScriptedLocalModel>();
        model->availabilities = {{ModelUseCase::general, c.general},
                                 {ModelUseCase::contentTagging, c.tagging}};
        Decisions decisions(model);
        EXPECT_EQ(decisions.call(on_device_decisions_contract::availability).value, ChannelValue(c.overall))
            << c.name;
        const auto check = [&](const QString& modelName, const char* refusal) {
            const MethodReply reply = decisions.evaluate(request({yesNoSubject("s1")}, modelName));
            if (refusal)
                expectError(reply, "unavailable", refusal, c.name);
            else
                EXPECT_EQ(reply.kind, MethodReply::Kind::Success)
                    << c.name << ": " << onDeviceDecisionsDescribe(reply);
        };
        check(QStringLiteral("general"), c.generalReply);
        check(QStringLiteral("contentTagging"), c.taggingReply);
        // Any other name asks the general model.
        check(QStringLiteral("summaries"), c.generalReply);
    }
}

TEST(DecisionPrompt, ListsTheContextTheFactsAndTheQuestionsByPosition) {
    const on_device_decisions_contract::Subject subject{
        "task-42",
        R"({"title":"Send invoice"})",
        {choice("route.task-42", "Which project does it belong to?", {{"p1", "Billing"}, {"p2", "Hiring"}})}};
    const QString prompt = host::DecisionPrompt::text(R"({"now":"morning"})", subject);
    EXPECT_EQ(prompt, "Context:\n"
                      "{\"now\":\"morning\"}\n"
                      "\n"
                      "Subject:\n"
                      "{\"title\":\"Send invoice\"}\n"
                      "\n"
                      "Questions:\n"
                      "q0: Which project does it belong to? Answer with one option key.\n"
                      "  - p1: Billing\n"
                      "  - p2: Hiring");
    EXPECT_EQ(prompt.split('\n').size(), 10);

    const on_device_decisions_contract::Subject two{
        "s-7", "facts", {noul("zz", "It is due today."), choice("aa", "Mode?", {{"n", "Note"}})}};
    EXPECT_EQ(host::DecisionPrompt::text("ctx", two),
              "Context:\nctx\n\nSubject:\nfacts\n\nQuestions:\n"
              "q0: Is this true? It is due today. Answer true or false.\n"
              "q1: Mode? Answer with one option key.\n"
              "  - n: Note");
    EXPECT_FALSE(host::DecisionPrompt::text("ctx", two).contains("s-7"));

    EXPECT_EQ(
        host::DecisionPrompt::instructions,
        "You make small, careful judgements for a personal planner app. You are given a context, one "
        "subject, and questions about that subject. Answer every question about the subject, using the "
        "context to inform your answers. For each answer, rate your certainty: \"high\" only when the "
        "subject clearly settles it, \"medium\" when it probably does, and \"low\" when you are guessing.");
    EXPECT_EQ(host::DecisionPrompt::instructions.size(), 369);
}

TEST(DecisionSchema, DescribesEachQuestionByPositionInOrder) {
    const on_device_decisions_contract::Subject subject{
        "s1",
        "{}",
        {choice("route", "Which \"project\"?", {{"p2", "Hiring"}, {"p1", "Billing"}}),
         noul("urgent", "It is urgent.")}};
    const QByteArray schema = host::DecisionSchema::build(subject);
    EXPECT_EQ(
        schema,
        R"({"title":"Decision","type":"object","properties":{)"
        R"("q0":{"title":"Q0Answer","description":"Which \"project\"?","type":"object","properties":{)"
        R"("answer":{"title":"Q0Option","description":"One of the option keys listed for q0","type":"string","enum":["p2","p1"]},)"
        R"("certainty":{"title":"Q0Certainty","description":"How clearly the subject settles this answer","type":"string","enum":["high","medium","low"]}},)"
        R"("required":["answer","certainty"],"additionalProperties":false},)"
        R"("q1":{"title":"Q1Answer","description":"It is urgent.","type":"object","properties":{)"
        R"("answer":{"type":"boolean"},)"
        R"("certainty":{"title":"Q1Certainty","description":"How clearly the subject settles this answer","type":"string","enum":["high","medium","low"]}},)"
        R"("required":["answer","certainty"],"additionalProperties":false}},)"
        R"("required":["q0","q1"],"additionalProperties":false})");
    QJsonParseError error;
    QJsonDocument::fromJson(schema, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
}

TEST(DecisionSchema, ReadsBackOnlyTheUsableAnswers) {
    const on_device_decisions_contract::Subject subject{
        "s1",
        "{}",
        {choice("route", "Which?", {{"p1", "Billing"}, {"p2", "Hiring"}}), noul("urgent", "Urgent.")}};
    struct Case {
        const char* name;
        QJsonObject content;
        ChannelMap expected;
    };
    const Case cases[] = {
        {"both answered",
         content({{"q0", answerOf("p2", "medium")}, {"q1", answerOf(true, "low")}}),
         {{ChannelValue("route"), choiceAnswer("p2", "medium")},
          {ChannelValue("urgent"), noulAnswer(true, "low")}}},
        {"a choice not among the keys",
         content({{"q0", answerOf("p3")}, {"q1", answerOf(false)}}),
         {{ChannelValue("urgent"), noulAnswer(false)}}},
        {"a certainty of another word",
         content({{"q0", answerOf("p1", "certain")}, {"q1", answerOf(false)}}),
         {{ChannelValue("urgent"), noulAnswer(false)}}},
        {"q1 missing", content({{"q0", answerOf("p1")}}), {{ChannelValue("route"), choiceAnswer("p1")}}},
        {"a yes/no answered in text",
         content({{"q0", answerOf("p1")}, {"q1", answerOf("true")}}),
         {{ChannelValue("route"), choiceAnswer("p1")}}},
        {"keyed by question id, not label",
         content({{"route", answerOf("p1")}, {"urgent", answerOf(true)}}),
         {}},
        {"no certainty", content({{"q0", QJsonObject{{"answer", "p1"}}}}), {}},
        {"not an object", QJsonObject{{"q0", "p1"}, {"q1", true}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelValue(host::DecisionSchema::read(c.content, subject)), ChannelValue(c.expected))
            << c.name;
}

TEST(OnDeviceDecisionsService, AsksEachSubjectInAFreshGreedySessionAndMergesTheAnswers) {
    const auto model = std::make_shared<ScriptedLocalModel>();
    model->outcomes = {ScriptedLocalModel::answer(content({{"q0", answerOf("p1")}, {"q1", answerOf(true)}})),
                       ScriptedLocalModel::answer(content({{"q0", answerOf(false, "low")}}))};
    Decisions decisions(model);
    const on_device_decisions_contract::Subject first{
        "s1", "{\"n\":1}", {choice("route", "Which?", {{"p1", "Billing"}}), noul("shared", "A")}};
    // The same question id again: the later subject's answer wins.
    const on_device_decisions_contract::Subject second{"s2", "{\"n\":2}", {noul("shared", "B")}};
    const MethodReply reply = decisions.evaluate(request({first, second}, "contentTagging"));

    ASSERT_EQ(reply.kind, MethodReply::Kind::Success) << onDeviceDecisionsDescribe(reply);
    EXPECT_EQ(reply.value, answers({{ChannelValue("route"), choiceAnswer("p1")},
                                    {ChannelValue("shared"), noulAnswer(false, "low")}}));
    EXPECT_EQ(model->sessionsOpened, 2);
    ASSERT_EQ(model->generations.size(), 2u);
    for (const auto& generation : model->generations) {
        EXPECT_EQ(generation.useCase, ModelUseCase::contentTagging);
        EXPECT_EQ(generation.instructions, host::DecisionPrompt::instructions);
        EXPECT_TRUE(generation.includeSchemaInPrompt);
        EXPECT_EQ(generation.options, (host::GenerationOptions{.greedy = true}));
    }
    const QString context = R"({"today":"2025-03-07 Friday"})";
    EXPECT_EQ(model->generations[1].prompt, host::DecisionPrompt::text(context, second));
    EXPECT_EQ(model->generations[1].schema, host::DecisionSchema::build(second));
}

TEST(OnDeviceDecisionsService, EndsOrSkipsOnModelErrorsAsEachRequires) {
    using Kind = LocalModelError::Kind;
    const auto answered = [] { return ScriptedLocalModel::answer(content({{"q0", answerOf(true)}})); };
    struct Case {
        const char* name;
        std::vector<ScriptedLocalModel::Outcome> outcomes;
        std::optional<std::pair<const char*, const char*>> error; // code and message
        ChannelMap expected;
        std::size_t generations;
        const char* logged = nullptr;
    };
    const Case cases[] = {
        {"assets go missing in subject 2",
         {answered(), ScriptedLocalModel::fails(Kind::assetsUnavailable), answered()},
         std::pair{"unavailable", "modelNotReady"},
         {},
         2},
        {"rate limited in subject 3 after two answers",
         {answered(), answered(), ScriptedLocalModel::fails(Kind::rateLimited)},
         std::pair{"failed", "The on-device model is rate limited."},
         {},
         3},
        {"another model error in subject 1 is skipped",
         {ScriptedLocalModel::fails(Kind::other, "The schema was refused"), answered(), answered()},
         std::nullopt,
         {{ChannelValue("s2.q"), noulAnswer(true)}, {ChannelValue("s3.q"), noulAnswer(true)}},
         3,
         "Skipped decision subject: The schema was refused"},
        {"a context overflow in subject 2 is skipped",
         {answered(), ScriptedLocalModel::fails(Kind::contextOverflow, "Too long"), answered()},
         std::nullopt,
         {{ChannelValue("s1.q"), noulAnswer(true)}, {ChannelValue("s3.q"), noulAnswer(true)}},
         3,
         "Skipped decision subject: Too long"},
        {"any other failure of a generation is skipped",
         {answered(), answered(), ScriptedLocalModel::throws(std::runtime_error("Lost the model server"))},
         std::nullopt,
         {{ChannelValue("s1.q"), noulAnswer(true)}, {ChannelValue("s2.q"), noulAnswer(true)}},
         3,
         "Skipped decision subject: Lost the model server"},
    };
    for (const Case& c : cases) {
        DecisionsLog log;
        const auto model = std::make_shared<ScriptedLocalModel>();
        model->outcomes = {c.outcomes.begin(), c.outcomes.end()};
        Decisions decisions(model);
        const MethodReply reply =
            decisions.evaluate(request({yesNoSubject("s1"), yesNoSubject("s2"), yesNoSubject("s3")}));
        if (c.error) {
            expectError(reply, c.error->first, c.error->second, c.name);
        } else {
            EXPECT_EQ(reply.kind, MethodReply::Kind::Success)
                << c.name << ": " << onDeviceDecisionsDescribe(reply);
            EXPECT_EQ(reply.value, answers(c.expected)) << c.name;
        }
        EXPECT_EQ(model->generations.size(), c.generations) << c.name;
        EXPECT_EQ(log.lines(), c.logged ? QStringList{c.logged} : QStringList()) << c.name;
    }
}

TEST(OnDeviceDecisionsService, AnswersAFailureOutsideTheModelsErrorsWithItsText) {
    const auto model = std::make_shared<ScriptedLocalModel>();
    model->openSessionError = std::make_exception_ptr(std::runtime_error("No session could be opened"));
    Decisions decisions(model);
    expectError(decisions.evaluate(request({yesNoSubject("s1")})), "failed", "No session could be opened");
}

TEST(OnDeviceDecisionsService, AnswersAvailabilityWhileARequestRunsAndHoldsOneIdleLockPerRun) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    test::FakeLogind logind(bus.connect(QStringLiteral("logind")));
    ASSERT_TRUE(logind.registerOn());
    const auto model = std::make_shared<ScriptedLocalModel>();
    Decisions decisions(model, bus.connect(QStringLiteral("host")));

    // Held mid-run: the channel still answers availability.
    model->outcomes = {ScriptedLocalModel::held(content({{"q0", answerOf(true)}}))};
    std::optional<MethodReply> held;
    decisions.library.invokeMethod(on_device_decisions_contract::evaluate.toString(),
                                   request({yesNoSubject("s1")}),
                                   [&held](MethodReply reply) { held = std::move(reply); });
    ASSERT_TRUE(test::waitUntil([&] { return model->holding() == 1; }));
    EXPECT_EQ(decisions.call(on_device_decisions_contract::availability).value, ChannelValue("available"));
    ASSERT_TRUE(test::waitUntil([&] { return logind.heldInhibitors() == 1; }));
    EXPECT_EQ(logind.inhibitRequests, QStringList{"idle|Orvel|Answering AI Assist decisions|block"});
    EXPECT_FALSE(held);
    model->releaseAll();
    ASSERT_TRUE(test::waitUntil([&] { return held.has_value(); }));
    EXPECT_EQ(held->value, answers({{ChannelValue("s1.q"), noulAnswer(true)}}));
    EXPECT_TRUE(test::waitUntil([&] { return logind.heldInhibitors() == 0; })) << "released after a success";

    // A skipped subject, then a failure: one lock each, each released.
    model->outcomes = {ScriptedLocalModel::fails(LocalModelError::Kind::other)};
    EXPECT_EQ(decisions.evaluate(request({yesNoSubject("s1")})).kind, MethodReply::Kind::Success);
    EXPECT_TRUE(test::waitUntil([&] {
        return logind.grantedInhibitors() == 2 && logind.heldInhibitors() == 0;
    })) << "released after a skip";
    model->outcomes = {ScriptedLocalModel::fails(LocalModelError::Kind::rateLimited)};
    EXPECT_EQ(decisions.evaluate(request({yesNoSubject("s1")})).kind, MethodReply::Kind::Error);
    EXPECT_TRUE(test::waitUntil([&] {
        return logind.grantedInhibitors() == 3 && logind.heldInhibitors() == 0;
    })) << "released after a failure";
    // Refused before the run: no lock at all.
    model->availabilities = {{ModelUseCase::general, ModelAvailability::notReady}};
    EXPECT_EQ(decisions.evaluate(request({yesNoSubject("s1")})).kind, MethodReply::Kind::Error);
    test::drainEvents();
    EXPECT_EQ(logind.inhibitRequests.size(), 3);
}

} // namespace
} // namespace orvel
