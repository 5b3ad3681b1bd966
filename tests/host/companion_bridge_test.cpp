// The companion bridge with the test as the library: readiness, commands, task searches and what the
// library pushes.
#include "host/companion/companion_bridge.h"
#include "tests/host/fakes/companion_library.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
using host::CompanionBridge;
using host::CompanionError;
using host::CompanionReply;
using host::CompanionTaskRef;
using test::CompanionLibrary;

ChannelValue stopTimer() {
    return mapOf({{"command", "stopTimer"}});
}

// Waiting calls go through once the library shows it is ready, whichever way it shows it.
TEST(CompanionBridge, ReadinessReleasesEveryWaitingCall) {
    for (const bool byReady : {false, true}) {
        SCOPED_TRACE(byReady ? "ready call" : "ping answered true");
        CompanionLibrary library;
        library.answers["ping"] = MethodReply::success(false);
        library.answers["run"] = MethodReply::success(mapOf({{"ok", true}, {"message", "Done"}}));
        std::vector<std::shared_ptr<test::Outcome<CompanionReply>>> calls;
        for (int i = 0; i < 3; ++i)
            calls.push_back(library.start(library.bridge.run(stopTimer())));
        library.tick(std::chrono::seconds(2));
        EXPECT_FALSE(library.bridge.isReady());
        EXPECT_FALSE(library.methods().contains("run"));
        // Each waiting call asks on its own, every 200 ms.
        EXPECT_GE(library.methods().count("ping"), 3 * 10);

        if (byReady)
            EXPECT_EQ(library.call(protocol::companion::ready).kind, MethodReply::Kind::Success);
        else
            library.answers["ping"] = MethodReply::success(true);
        library.tick(CompanionBridge::pingInterval);
        library.settle();
        EXPECT_TRUE(library.bridge.isReady());
        for (const auto& call : calls) {
            ASSERT_TRUE(call->done);
            EXPECT_EQ(call->value, (CompanionReply{true, "Done", false}));
        }
        EXPECT_EQ(library.methods().count("run"), 3);

        // Ready stays ready: no further pings.
        const qsizetype pings = library.methods().count("ping");
        const auto later = library.start(library.bridge.run(stopTimer()));
        library.settle();
        EXPECT_TRUE(later->done);
        EXPECT_EQ(library.methods().count("ping"), pings);
    }
}

TEST(CompanionBridge, GivesUpWhenTheLibraryIsNotReadyWithinTwentySeconds) {
    struct Case {
        const char* name;
        MethodReply pong;
    };
    const Case cases[] = {
        {"false", MethodReply::success(false)},
        {"not a boolean", MethodReply::success("yes")},
        {"an error", MethodReply::failure({"not_ready", "Orvel is still starting", {}})},
        {"not implemented", MethodReply::notImplemented()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanionLibrary library;
        library.answers["ping"] = c.pong;
        const auto reply = library.start(library.bridge.run(stopTimer()));
        const auto tasks = library.start(library.bridge.findTasks(std::nullopt, std::nullopt));
        library.tick(std::chrono::milliseconds(19800));
        EXPECT_FALSE(reply->done);
        library.tick(std::chrono::milliseconds(600));
        for (const std::optional<CompanionError>& error : {reply->error, tasks->error}) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), CompanionError::Kind::NotRunning);
            EXPECT_EQ(error->description(), "Orvel didn't finish starting. Open Orvel and try again.");
        }
        EXPECT_TRUE(reply->done && tasks->done);
        EXPECT_FALSE(library.methods().contains("run"));
        EXPECT_FALSE(library.methods().contains("findTasks"));
    }
}

TEST(CompanionBridge, DecodesRunRepliesAndBringsTheAppForwardWhenAsked) {
    struct Case {
        const char* name;
        ChannelValue answer;
        CompanionReply reply;
    };
    const Case cases[] = {
        {"done", mapOf({{"ok", true}, {"message", "Timer stopped"}}), {true, "Timer stopped", false}},
        {"needs the app although refused",
         mapOf({{"ok", false}, {"message", "Pick a project"}, {"needsApp", true}}),
         {false, "Pick a project", true}},
        {"not a map", ChannelValue("ok"), {false, "Orvel didn't answer", false}},
        {"null", ChannelValue(), {false, "Orvel didn't answer", false}},
        {"no message", mapOf({{"ok", true}}), {true, "Orvel didn't answer", false}},
        {"keys of other kinds",
         mapOf({{"ok", "true"}, {"message", 5}, {"needsApp", 1}}),
         {false, "Orvel didn't answer", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanionLibrary library;
        library.answers["ping"] = MethodReply::success(true);
        library.answers["run"] = MethodReply::success(c.answer);
        const ChannelValue command = mapOf({{"command", "startTimer"}, {"taskId", "t1"}});
        const auto reply = library.start(library.bridge.run(command));
        library.settle();
        ASSERT_TRUE(reply->done);
        EXPECT_EQ(reply->value, c.reply);
        EXPECT_EQ(library.broughtForward, c.reply.needsApp ? 1 : 0);
        ASSERT_EQ(library.methods(), (QStringList{"ping", "run"}));
        EXPECT_EQ(library.received[1].arguments, command);
    }
}

TEST(CompanionBridge, TurnsRefusalsIntoErrorsToShow) {
    struct Case {
        const char* name;
        MethodReply answer;
        CompanionError::Kind kind;
        const char* description;
    };
    const Case cases[] = {
        {"an error with a message", MethodReply::failure({"bad_args", "startTimer needs \"taskId\"", {}}),
         CompanionError::Kind::Failed, "startTimer needs \"taskId\""},
        {"an error without one", MethodReply::failure({"not_ready", "", {}}), CompanionError::Kind::Failed,
         "not_ready"},
        {"not implemented", MethodReply::notImplemented(), CompanionError::Kind::NotRunning,
         "Orvel didn't finish starting. Open Orvel and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanionLibrary library;
        library.answers["ping"] = MethodReply::success(true);
        library.answers["run"] = c.answer;
        library.answers["findTasks"] = c.answer;
        const auto reply = library.start(library.bridge.run(stopTimer()));
        const auto tasks = library.start(library.bridge.findTasks(QStringLiteral("report"), std::nullopt));
        library.settle();
        for (const std::optional<CompanionError>& error : {reply->error, tasks->error}) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), c.kind);
            EXPECT_EQ(error->description(), c.description);
        }
        EXPECT_EQ(library.broughtForward, 0);
    }
}

TEST(CompanionBridge, SendsTaskSearchesWithTheKeysGivenOnly) {
    struct Case {
        const char* name;
        std::optional<QString> query;
        std::optional<QStringList> ids;
        ChannelValue sent;
    };
    const engine::ChannelList ids{"t1", "t2"};
    const Case cases[] = {
        {"neither", std::nullopt, std::nullopt, mapOf({})},
        {"a query", "report", std::nullopt, mapOf({{"query", "report"}})},
        {"ids", std::nullopt, QStringList{"t1", "t2"}, mapOf({{"ids", ids}})},
        {"both", "report", QStringList{"t1", "t2"}, mapOf({{"query", "report"}, {"ids", ids}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanionLibrary library;
        library.answers["ping"] = MethodReply::success(true);
        const auto tasks = library.start(library.bridge.findTasks(c.query, c.ids));
        library.settle();
        ASSERT_TRUE(tasks->done);
        EXPECT_EQ(tasks->value, std::vector<CompanionTaskRef>{});
        ASSERT_EQ(library.methods(), (QStringList{"ping", "findTasks"}));
        EXPECT_EQ(library.received[1].arguments, c.sent);
    }
}

TEST(CompanionBridge, KeepsWellFormedTasksInTheAnswersOrder) {
    CompanionLibrary library;
    library.answers["ping"] = MethodReply::success(true);
    library.answers["findTasks"] = MethodReply::success(engine::ChannelList{
        mapOf({{"id", "t2"}, {"title", "Write report"}, {"projectName", "Orvel"}}),
        mapOf({{"id", "t3"}}),
        mapOf({{"id", "t4"}, {"title", "Call Ana"}, {"projectName", 7}}),
        ChannelValue("t5"),
        mapOf({{"id", 6}, {"title", "Numbered"}}),
        mapOf({{"id", "t1"}, {"title", "Plan week"}, {"projectName", ChannelValue()}}),
    });
    const auto tasks = library.start(library.bridge.findTasks(std::nullopt, std::nullopt));
    library.settle();
    ASSERT_TRUE(tasks->done);
    EXPECT_EQ(tasks->value, (std::vector<CompanionTaskRef>{{"t2", "Write report", "Orvel"},
                                                           {"t4", "Call Ana", std::nullopt},
                                                           {"t1", "Plan week", std::nullopt}}));

    library.answers["findTasks"] = MethodReply::success(mapOf({{"id", "t1"}, {"title", "Plan week"}}));
    const auto notAList = library.start(library.bridge.findTasks(std::nullopt, std::nullopt));
    library.settle();
    EXPECT_EQ(notAList->value, std::vector<CompanionTaskRef>{});
}

TEST(CompanionBridge, KeepsWhatTheLibraryPushes) {
    CompanionLibrary library;
    std::vector<ChannelValue> heard;
    int captureClosed = 0;
    library.bridge.setOnSnapshot([&](const ChannelValue& snapshot) { heard.push_back(snapshot); });
    library.bridge.setOnCaptureClosed([&] { ++captureClosed; });
    EXPECT_EQ(library.bridge.lastSnapshot(), mapOf({}));

    const ChannelValue snapshot = mapOf({{"timer", ChannelValue()}, {"tasks", engine::ChannelList{}}});
    EXPECT_EQ(library.call(protocol::companion::update, snapshot).kind, MethodReply::Kind::Success);
    EXPECT_EQ(library.bridge.lastSnapshot(), snapshot);
    // Anything but a map clears what was kept: the panel shows its empty state.
    EXPECT_EQ(library.call(protocol::companion::update, ChannelValue("later")).kind,
              MethodReply::Kind::Success);
    EXPECT_EQ(library.bridge.lastSnapshot(), mapOf({}));
    EXPECT_EQ(heard, (std::vector<ChannelValue>{snapshot, mapOf({})}));

    EXPECT_EQ(library.call(protocol::companion::captureClosed).kind, MethodReply::Kind::Success);
    EXPECT_EQ(captureClosed, 1);
    EXPECT_EQ(library.call(u"openMenu").kind, MethodReply::Kind::NotImplemented);
    EXPECT_FALSE(library.bridge.isReady());
    EXPECT_EQ(library.call(protocol::companion::ready).kind, MethodReply::Kind::Success);
    EXPECT_TRUE(library.bridge.isReady());

    library.bridge.openCapture(mapOf({{"browserUrl", "https://example.com"}}));
    library.settle();
    ASSERT_EQ(library.methods(), QStringList{"openCapture"});
    EXPECT_EQ(library.received[0].arguments, mapOf({{"browserUrl", "https://example.com"}}));
}

// A request still waiting when the bridge goes ends with the not-running error instead of hanging.
TEST(CompanionBridge, EndsWaitingRequestsWhenItGoes) {
    auto library = std::make_unique<CompanionLibrary>();
    library->answers["ping"] = MethodReply::success(false);
    const auto reply = library->start(library->bridge.run(stopTimer()));
    library->tick(std::chrono::seconds(1));
    ASSERT_FALSE(reply->done);
    library.reset();
    ASSERT_TRUE(reply->done);
    ASSERT_TRUE(reply->error);
    EXPECT_EQ(reply->error->kind(), CompanionError::Kind::NotRunning);
}

} // namespace
} // namespace orvel
