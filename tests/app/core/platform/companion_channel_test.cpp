#include "app/core/platform/companion_channel.h"
#include "engine/completion.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::companion;
using engine::ChannelList;
using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
using test::await;

namespace {

struct CompanionChannelCalls : ::testing::Test {
    test::ChannelPair c;
    CompanionChannel channel{c.library};
    test::FakeNativeChannel native{c.native, u"companion"};
};

QString describe(const CompanionCommand& command) {
    return std::visit(
        [](const auto& c) -> QString {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, StartTimer>) return "StartTimer(" + c.taskId + ")";
            if constexpr (std::is_same_v<T, CaptureTask>)
                return "CaptureTask(" + c.text + ", " + (c.today ? "today" : "backlog") + ")";
            if constexpr (std::is_same_v<T, CaptureNote>) return "CaptureNote(" + c.text + ")";
            if constexpr (std::is_same_v<T, JoinMeeting>) return "JoinMeeting(" + c.key + ")";
            return QString::number(CompanionCommand(c).index());
        },
        command);
}

} // namespace

TEST(CompanionChannel, DecodeCommandBuildsEachCommandOrFailsWithItsMessage) {
    struct Case {
        const char* name;
        ChannelValue arguments;
        std::optional<CompanionCommand> command; // none: fails
        QString code = {};
        QString message = {};
    };
    const Case cases[] = {
        {"clockIn", mapOf({{"command", "clockIn"}}), ClockIn{}},
        {"clockOut", mapOf({{"command", "clockOut"}}), ClockOut{}},
        {"startTimer", mapOf({{"command", "startTimer"}, {"taskId", "t1"}}), StartTimer{"t1"}},
        {"stopTimer", mapOf({{"command", "stopTimer"}}), StopTimer{}},
        {"captureTask for today", mapOf({{"command", "captureTask"}, {"text", "Buy milk"}, {"today", true}}),
         CaptureTask{"Buy milk", true}},
        {"captureTask with empty text", mapOf({{"command", "captureTask"}, {"text", ""}}),
         CaptureTask{"", false}},
        {"captureTask today not the boolean true",
         mapOf({{"command", "captureTask"}, {"text", "a"}, {"today", 1}}), CaptureTask{"a", false}},
        {"captureNote", mapOf({{"command", "captureNote"}, {"text", "Idea"}}), CaptureNote{"Idea"}},
        {"whatsNext", mapOf({{"command", "whatsNext"}}), WhatsNext{}},
        {"joinMeeting", mapOf({{"command", "joinMeeting"}, {"key", "m1@1736157600"}}),
         JoinMeeting{"m1@1736157600"}},
        {"startTimer without taskId", mapOf({{"command", "startTimer"}}), std::nullopt, "bad_args",
         "startTimer needs \"taskId\""},
        {"startTimer with a numeric taskId", mapOf({{"command", "startTimer"}, {"taskId", 5}}), std::nullopt,
         "bad_args", "startTimer needs \"taskId\""},
        {"captureTask without text", mapOf({{"command", "captureTask"}, {"today", true}}), std::nullopt,
         "bad_args", "captureTask needs \"text\""},
        {"captureNote without text", mapOf({{"command", "captureNote"}}), std::nullopt, "bad_args",
         "captureNote needs \"text\""},
        {"joinMeeting without key", mapOf({{"command", "joinMeeting"}, {"key", nullptr}}), std::nullopt,
         "bad_args", "joinMeeting needs \"key\""},
        {"numeric command", mapOf({{"command", 7}}), std::nullopt, "unknown_command", "Unknown command: 7"},
        {"unknown name", mapOf({{"command", "fly"}}), std::nullopt, "unknown_command",
         "Unknown command: fly"},
        {"no command", mapOf({}), std::nullopt, "unknown_command", "Unknown command: null"},
        {"wrong case", mapOf({{"command", "ClockIn"}}), std::nullopt, "unknown_command",
         "Unknown command: ClockIn"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.command) {
            const CompanionCommand decoded = CompanionChannel::decodeCommand(testCase.arguments);
            EXPECT_EQ(decoded, *testCase.command) << describe(decoded).toStdString();
            continue;
        }
        try {
            const CompanionCommand decoded = CompanionChannel::decodeCommand(testCase.arguments);
            ADD_FAILURE() << "decoded " << describe(decoded).toStdString();
        } catch (const engine::PlatformError& e) {
            EXPECT_EQ(e.code, testCase.code);
            EXPECT_EQ(e.message, testCase.message);
        }
    }
}

TEST_F(CompanionChannelCalls, BeforeTheRunCallbackPingIsFalseAndRequestsAreNotReady) {
    test::expectSuccess(native.callLibrary("ping"), false);
    test::expectError(native.callLibrary("run", mapOf({{"command", "clockIn"}})), "not_ready",
                      "Orvel is still starting");
    test::expectError(native.callLibrary("findTasks", mapOf({})), "not_ready", "Orvel is still starting");

    channel.setOnRun([](CompanionCommand) -> QCoro::Task<CompanionOutcome> { co_return CompanionOutcome{}; });
    test::expectSuccess(native.callLibrary("ping"), true);
    // findTasks has its own callback.
    test::expectError(native.callLibrary("findTasks", mapOf({})), "not_ready", "Orvel is still starting");

    // Disposing forgets the callbacks and the handler: the native side then gets not implemented.
    channel.dispose();
    EXPECT_EQ(native.callLibrary("ping").kind, MethodReply::Kind::NotImplemented);
}

TEST_F(CompanionChannelCalls, RunAnswersTheOutcomeAndPassesFailuresBack) {
    QList<CompanionCommand> received;
    channel.setOnRun([&](CompanionCommand command) -> QCoro::Task<CompanionOutcome> {
        received << command;
        if (std::holds_alternative<ClockOut>(command))
            throw engine::PlatformError("db_error", "The disk is full.");
        co_return CompanionOutcome{true, "Clocked in at 9:00 AM", false};
    });

    test::expectSuccess(native.callLibrary("run", mapOf({{"command", "clockIn"}})),
                        mapOf({{"ok", true}, {"message", "Clocked in at 9:00 AM"}, {"needsApp", false}}));
    test::expectError(native.callLibrary("run", mapOf({{"command", "clockOut"}})), "db_error",
                      "The disk is full.");
    test::expectError(native.callLibrary("run", mapOf({{"command", "startTimer"}})), "bad_args",
                      "startTimer needs \"taskId\"");
    // An argument that is not a map reads as an empty one.
    test::expectError(native.callLibrary("run", "clockIn"), "unknown_command", "Unknown command: null");
    EXPECT_EQ(received, (QList<CompanionCommand>{ClockIn{}, ClockOut{}}));
}

TEST_F(CompanionChannelCalls, ARunStaysOpenUntilItsCallbackCompletesWhileOtherCallsAreAnswered) {
    engine::Completion<CompanionOutcome> outcome;
    channel.setOnRun([&](CompanionCommand) -> QCoro::Task<CompanionOutcome> { co_return co_await outcome; });

    auto reply = std::make_shared<std::optional<MethodReply>>();
    engine::MethodChannel(c.native, engine::channelName(u"companion"))
        .invokeMethod("run", mapOf({{"command", "whatsNext"}}),
                      [reply](MethodReply r) { *reply = std::move(r); });
    test::expectSuccess(native.callLibrary("ping"), true);
    EXPECT_FALSE(reply->has_value());

    outcome.resolve(CompanionOutcome{true, "No more meetings today.", false});
    ASSERT_TRUE(test::waitUntil([&] { return reply->has_value(); }));
    test::expectSuccess(**reply,
                        mapOf({{"ok", true}, {"message", "No more meetings today."}, {"needsApp", false}}));
}

TEST_F(CompanionChannelCalls, FindTasksPassesQueryAndIdsAndAnswersTaskMaps) {
    struct Query {
        std::optional<QString> query;
        std::optional<QStringList> ids;
    };
    QList<Query> queries;
    channel.setOnFindTasks([&](std::optional<QString> query,
                               std::optional<QStringList> ids) -> QCoro::Task<std::vector<CompanionTask>> {
        queries << Query{query, ids};
        co_return std::vector<CompanionTask>{{"t2", "Review PR", "Orvel"},
                                             {"t1", "Write notes", std::nullopt}};
    });

    test::expectSuccess(
        native.callLibrary("findTasks", mapOf({{"ids", ChannelList{"t2", "t1"}}, {"query", "re"}})),
        ChannelList{mapOf({{"id", "t2"}, {"title", "Review PR"}, {"projectName", "Orvel"}}),
                    mapOf({{"id", "t1"}, {"title", "Write notes"}})});
    test::expectSuccess(native.callLibrary("findTasks", mapOf({{"ids", "t1"}})),
                        ChannelList{mapOf({{"id", "t2"}, {"title", "Review PR"}, {"projectName", "Orvel"}}),
                                    mapOf({{"id", "t1"}, {"title", "Write notes"}})});
    ASSERT_EQ(queries.size(), 2);
    EXPECT_EQ(queries[0].query, "re");
    EXPECT_EQ(queries[0].ids, (QStringList{"t2", "t1"}));
    EXPECT_EQ(queries[1].query, std::nullopt);
    EXPECT_EQ(queries[1].ids, std::nullopt); // text, not a list: no id list
}

TEST_F(CompanionChannelCalls, OpenCaptureHandsOverTheDecodedPress) {
    test::expectSuccess(native.callLibrary("openCapture", mapOf({{"willRestorePrevious", true}})));
    QList<QuickCaptureHotkey> requests;
    channel.setOnOpenCapture([&](const QuickCaptureHotkey& request) { requests << request; });
    test::expectSuccess(native.callLibrary("openCapture", mapOf({{"willRestorePrevious", true}})));
    EXPECT_EQ(requests, (QList<QuickCaptureHotkey>{{true, std::nullopt, false}}));
}

TEST_F(CompanionChannelCalls, AnyOtherMethodIsNotImplemented) {
    test::QmlWarnings warnings;
    EXPECT_EQ(native.callLibrary("fly").kind, MethodReply::Kind::NotImplemented);
    EXPECT_TRUE(warnings.messages().join('\n').contains("No such method: fly"))
        << warnings.messages().join('\n').toStdString();
}

TEST_F(CompanionChannelCalls, PushesSnapshotsAndSignalsOneWayIgnoringFailures) {
    native.answerNothing("ready");
    native.answerError("update", "busy");
    CompanionSnapshot snapshot;
    snapshot.tasks.push_back({"t1", "Write notes", std::nullopt});
    channel.update(snapshot);
    channel.ready();
    channel.captureClosed(); // not implemented natively: ignored
    ASSERT_TRUE(native.waitForCalls(3));
    EXPECT_EQ(native.methods(), (QStringList{"update", "ready", "captureClosed"}));
    EXPECT_EQ(native.lastArguments("update"), snapshot.toNative());

    // Nothing waits for an answer, so an engine with no native end that goes away leaves nothing behind
    // (the leak check at exit would report a waiting call).
    auto alone = std::make_unique<test::ChannelPair>();
    CompanionChannel(alone->library).update(snapshot);
    alone.reset();
}

TEST(CompanionChannel, ARunInFlightIsStillAnsweredAfterTheClientIsGone) {
    test::ChannelPair c;
    auto channel = std::make_unique<CompanionChannel>(c.library);
    test::FakeNativeChannel native(c.native, u"companion");
    engine::Completion<CompanionOutcome> outcome;
    channel->setOnRun(
        [outcome](CompanionCommand) -> QCoro::Task<CompanionOutcome> { co_return co_await outcome; });

    auto reply = std::make_shared<std::optional<MethodReply>>();
    engine::MethodChannel(c.native, engine::channelName(u"companion"))
        .invokeMethod("run", mapOf({{"command", "stopTimer"}}),
                      [reply](MethodReply r) { *reply = std::move(r); });
    ASSERT_TRUE(test::waitUntil([&] { return native.callLibrary("ping").value == ChannelValue(true); }));
    channel.reset();
    outcome.resolve(CompanionOutcome{false, "No timer is running", false});
    ASSERT_TRUE(test::waitUntil([&] { return reply->has_value(); }));
    test::expectSuccess(**reply,
                        mapOf({{"ok", false}, {"message", "No timer is running"}, {"needsApp", false}}));
}
