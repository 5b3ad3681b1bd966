// The companion channel wired by the bridge, driven from its native end as the host drives it.
#include "app/features/companion/capture_panel.h"
#include "app/features/companion/companion_bridge.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/app/features/companion/companion_fixture.h"
#include "tests/support/fake_native_channel.h"

#include <gtest/gtest.h>

using namespace orvel;
using engine::ChannelList;
using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
using test::local;

namespace {

class CompanionBridge : public test::CompanionTest {
protected:
    test::FakeNativeChannel host{nativeEnd(), u"companion"};

    CompanionBridge() {
        host.answerNothing(QStringLiteral("update"));
        host.answerNothing(QStringLiteral("ready"));
        host.answerNothing(QStringLiteral("captureClosed"));
    }
    void start() {
        c().read(companionBridgeProvider);
        settle();
    }
    int callsOf(const QString& method) const {
        int n = 0;
        for (const auto& call : host.calls())
            n += call.method == method;
        return n;
    }
    ChannelValue lastUpdate() const { return host.lastArguments(QStringLiteral("update")); }
};

} // namespace

TEST_F(CompanionBridge, SendsTheSnapshotFirstThenReadyOnceAndEveryChangeAfter) {
    start();
    ASSERT_EQ(host.methods(), QStringList({"update", "ready"}));
    EXPECT_EQ(lastUpdate(), mapOf({{"tasks", ChannelList{}}}));

    const QString task = addTask("Write docs", local(2026, 3, 9));
    settle();
    EXPECT_EQ(host.methods(), QStringList({"update", "ready", "update"}));
    EXPECT_EQ(lastUpdate(), mapOf({{"tasks", ChannelList{mapOf({{"id", task}, {"title", "Write docs"}})}}}));
}

TEST_F(CompanionBridge, ARunningTimerSendsNoUpdateAsItTicks) {
    const QString task = addTask("Fix login", local(2026, 3, 9));
    start();
    test::expectSuccess(host.callLibrary("run", mapOf({{"command", "startTimer"}, {"taskId", task}})),
                        mapOf({{"ok", true}, {"message", "Timing Fix login"}, {"needsApp", false}}));
    settle();
    const int updates = callsOf(QStringLiteral("update"));
    EXPECT_TRUE(lastUpdate().value(u"timer").kind() == ChannelValue::Kind::Map);
    for (int second = 0; second < 10; ++second) {
        clock_.advance(std::chrono::seconds(1));
        settle();
    }
    EXPECT_EQ(callsOf(QStringLiteral("update")), updates);
}

TEST_F(CompanionBridge, PingAndRunFollowTheHandlersFromAttachToDisposal) {
    c().read(companionChannelProvider);
    test::expectSuccess(host.callLibrary("ping"), false);
    test::expectError(host.callLibrary("run", mapOf({{"command", "whatsNext"}})), "not_ready",
                      "Orvel is still starting");
    start();
    test::expectSuccess(host.callLibrary("ping"), true);

    c().invalidate(companionBridgeProvider);
    settle();
    test::expectSuccess(host.callLibrary("ping"), false);
    test::expectError(host.callLibrary("run", mapOf({{"command", "clockIn"}})), "not_ready",
                      "Orvel is still starting");
    test::expectError(host.callLibrary("findTasks", mapOf({})), "not_ready", "Orvel is still starting");
}

TEST_F(CompanionBridge, CommandsAndSearchesAnswerThroughTheChannel) {
    start();
    const struct {
        const char* name;
        const char* method;
        ChannelValue arguments;
        std::optional<ChannelValue> answer; // none: the error below
        QString code = {};
        QString message = {};
    } cases[] = {
        {"a capture", "run", mapOf({{"command", "captureTask"}, {"text", "Buy milk"}, {"today", true}}),
         mapOf({{"ok", true}, {"message", "Added Buy milk for today"}, {"needsApp", false}})},
        {"a refusal", "run", mapOf({{"command", "stopTimer"}}),
         mapOf({{"ok", false}, {"message", "No timer is running"}, {"needsApp", false}})},
        {"a missing argument", "run", mapOf({{"command", "startTimer"}}), std::nullopt, "bad_args",
         "startTimer needs \"taskId\""},
        {"an unknown command", "run", mapOf({{"command", "x"}}), std::nullopt, "unknown_command",
         "Unknown command: x"},
        {"a search", "findTasks", mapOf({{"query", "milk"}}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MethodReply reply = host.callLibrary(c.method, c.arguments);
        if (QLatin1String(c.method) == QLatin1String("findTasks")) {
            ASSERT_EQ(reply.kind, MethodReply::Kind::Success);
            const auto tasks = protocol::companion::decodeTasks(reply.value);
            ASSERT_EQ(tasks.size(), 1u);
            EXPECT_EQ(tasks[0].title, "Buy milk");
        } else if (c.answer) {
            test::expectSuccess(reply, *c.answer);
        } else {
            test::expectError(reply, c.code, c.message);
        }
    }
}

TEST_F(CompanionBridge, ADatabaseFailureInACommandIsAnErrorReply) {
    start();
    write([](SqlConnection& conn) {
        conn.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON notes "
                                    "BEGIN SELECT RAISE(ABORT, 'The disk is full'); END"));
        return 0;
    });
    const MethodReply reply = host.callLibrary("run", mapOf({{"command", "captureNote"}, {"text", "Ideas"}}));
    EXPECT_EQ(reply.kind, MethodReply::Kind::Error);
}

TEST_F(CompanionBridge, OpenCaptureHandsTheRequestToTheCapturePanel) {
    start();
    test::expectSuccess(host.callLibrary("openCapture", mapOf({{"willRestorePrevious", true}})));
    const auto pending = c().notifier(capturePanelRequestProvider).take();
    ASSERT_TRUE(pending);
    EXPECT_TRUE(pending->willRestorePrevious);
}
