// The nudges channel's host end over the desktop's notification server, played on the test's session bus:
// what the library asks reaches the server as the notification spec has it, and clicks come back as taps.
#include "engine/protocol/nudges.h"
#include "host/nudges/notifier.h"
#include "host/nudges/nudges_service.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/test_support.h"

#include <QDBusConnection>
#include <QStringList>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
namespace nudges = protocol::nudges;

// The service over the session bus, and the library's end of its channel. Everything the host does that
// the library or the user would see goes into one log, in order: "bringForward", "onTap <payload>".
class Nudges {
public:
    explicit Nudges(QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                        QStringLiteral("nudges-under-test")))
        : channel_(pair_.second(), nudges::channelName()) {
        channel_.setMethodCallHandler([this](const engine::MethodCall& call, engine::MethodResult result) {
            log << call.method + QLatin1Char(' ') + engine::debugString(call.arguments);
            result.success();
        });
        const host::ServiceContext context{pair_.first(), nullptr, host::systemClock(),
                                           [this] { log << QStringLiteral("bringForward"); }};
        service_ = std::make_unique<host::NudgesService>(context, host::freedesktopNotifier(bus));
    }
    ~Nudges() {
        service_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("nudges-under-test"));
    }

    MethodReply call(QStringView method, ChannelValue arguments = {}) const {
        return test::await(channel_.call(method.toString(), std::move(arguments)));
    }
    MethodReply post(const QString& id, const QString& body, std::optional<QString> payload = {}) const {
        return call(nudges::post, nudges::encodeNotification(
                                      {id, QStringLiteral("Over its estimate"), body, std::move(payload)}));
    }

    QStringList log;

private:
    engine::MessengerPair pair_;
    engine::MethodChannel channel_;
    std::unique_ptr<host::NudgesService> service_;
};

void expectSuccess(const MethodReply& reply, const ChannelValue& value, const char* what) {
    EXPECT_EQ(reply.kind, MethodReply::Kind::Success)
        << what << ": " << reply.error.code.toStdString() << " " << reply.error.message.toStdString();
    EXPECT_EQ(reply.value, value) << what;
}

TEST(Nudges, PostsReplacesAndWithdrawsThroughTheServer) {
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    Nudges host;

    expectSuccess(host.call(nudges::isPermitted), true, "isPermitted");
    expectSuccess(host.call(nudges::requestPermission), true, "requestPermission");
    expectSuccess(host.post("overEstimate|t1", "Write the report is past its estimate", "today"), true,
                  "post");
    ASSERT_EQ(server.notified.size(), 1);
    const test::FakeNotificationServer::Notification first = server.notified[0];
    EXPECT_EQ(first.appName, "Orvel");
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, "Over its estimate");
    EXPECT_EQ(first.body, "Write the report is past its estimate");
    EXPECT_EQ(first.actions, (QStringList{"default", "Open"}));
    EXPECT_EQ(first.hints.value("urgency"), QVariant::fromValue(uchar(1)));
    EXPECT_EQ(first.hints.value("desktop-entry"), "com.halvenor.orvel");
    EXPECT_EQ(first.expireTimeout, -1);

    // The same id again replaces what is shown; another id shows beside it.
    expectSuccess(host.post("overEstimate|t1", "Still past its estimate", "today"), true, "second post");
    expectSuccess(host.post("away-prompt", "Were you away?"), true, "away prompt");
    ASSERT_EQ(server.notified.size(), 3);
    EXPECT_EQ(server.notified[1].replacesId, first.id);
    EXPECT_EQ(server.shown.keys(), (QList<uint>{first.id, server.notified[2].id}));
    EXPECT_EQ(server.shown.value(first.id).body, "Still past its estimate");

    // Withdrawing closes it; an id never shown is withdrawn all the same, with nothing to close.
    expectSuccess(host.call(nudges::withdraw, nudges::encodeWithdraw("away-prompt")), {}, "withdraw");
    expectSuccess(host.call(nudges::withdraw, nudges::encodeWithdraw("nothing")), {}, "withdraw unknown");
    ASSERT_TRUE(test::waitUntil([&] { return !server.closed.isEmpty(); }));
    test::drainEvents();
    EXPECT_EQ(server.closed, QList<uint>{server.notified[2].id});
    // Withdrawn is forgotten: posted again it comes anew.
    expectSuccess(host.post("away-prompt", "Were you away?"), true, "away prompt again");
    EXPECT_EQ(server.notified.last().replacesId, 0u);

    server.refuseNotify = QStringLiteral("Too many notifications");
    const MethodReply refused = host.post("overEstimate|t2", "Past its estimate");
    EXPECT_EQ(refused.kind, MethodReply::Kind::Error);
    EXPECT_EQ(refused.error.code, "post_failed");
    EXPECT_EQ(refused.error.message, "Too many notifications");
}

TEST(Nudges, RefusesPostsAndWithdrawalsWithoutTheirArguments) {
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    Nudges host;
    struct Case {
        const char* name;
        QStringView method;
        ChannelValue arguments;
        const char* message;
    };
    const Case cases[] = {
        {"post without body", nudges::post, mapOf({{"id", "n1"}, {"title", "Over"}}),
         "post needs id/title/body"},
        {"post with a number for title", nudges::post, mapOf({{"id", "n1"}, {"title", 3}, {"body", "b"}}),
         "post needs id/title/body"},
        {"post without a map", nudges::post, ChannelValue("n1"), "post needs id/title/body"},
        {"withdraw without id", nudges::withdraw, mapOf({}), "withdraw needs id"},
        {"withdraw with a number for id", nudges::withdraw, mapOf({{"id", 7}}), "withdraw needs id"},
    };
    for (const Case& c : cases) {
        const MethodReply reply = host.call(c.method, c.arguments);
        EXPECT_EQ(reply.kind, MethodReply::Kind::Error) << c.name;
        EXPECT_EQ(reply.error.code, "bad_args") << c.name;
        EXPECT_EQ(reply.error.message, c.message) << c.name;
        EXPECT_EQ(reply.error.details, c.arguments) << c.name;
    }
    EXPECT_TRUE(server.notified.isEmpty());
}

TEST(Nudges, AnswerNotPermittedWhereNothingShowsNotifications) {
    struct Case {
        const char* name;
        bool server;
        bool silent;
        bool bus;
    };
    // A server that never answers is given up on after a second.
    const Case cases[] = {{"no server on the bus", false, false, true},
                          {"a server that hangs", true, true, true},
                          {"no session bus", false, false, false}};
    for (const Case& c : cases) {
        test::FakeNotificationServer server;
        if (c.server) {
            ASSERT_TRUE(server.start()) << c.name;
        }
        server.silent = c.silent;
        Nudges host(c.bus ? QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                          QStringLiteral("nudges-under-test"))
                          : QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                          QStringLiteral("nudges-under-test")));
        expectSuccess(host.call(nudges::isPermitted), false, c.name);
        expectSuccess(host.call(nudges::requestPermission), false, c.name);
        expectSuccess(host.post("away-prompt", "Were you away?"), false, c.name);
        expectSuccess(host.call(nudges::withdraw, nudges::encodeWithdraw("away-prompt")), {}, c.name);
        EXPECT_TRUE(server.notified.isEmpty()) << c.name;
    }
}

TEST(Nudges, ClicksBringTheWindowForwardAndSendTheirPayloadOnce) {
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    Nudges host;
    for (const auto& [id, payload] :
         std::initializer_list<std::pair<QString, std::optional<QString>>>{{"replay", "replay:2025-01-05"},
                                                                           {"today", "today"},
                                                                           {"away-prompt", std::nullopt},
                                                                           {"standup", "standup:2025-01-06"}})
        expectSuccess(host.post(id, "Body", payload), true, qPrintable(id));
    ASSERT_EQ(server.notified.size(), 4);
    const uint replay = server.notified[0].id, today = server.notified[1].id, away = server.notified[2].id,
               standup = server.notified[3].id;
    const auto settle = [&](qsizetype entries) {
        EXPECT_TRUE(test::waitUntil([&] { return host.log.size() >= entries; }));
        test::drainEvents();
    };

    // Before the library listens only the later click is kept, and it goes out once when it does.
    server.invokeAction(replay);
    server.invokeAction(today);
    settle(2);
    EXPECT_EQ(host.log, (QStringList{"bringForward", "bringForward"}));
    expectSuccess(host.call(nudges::listening), {}, "listening");
    settle(3);
    EXPECT_EQ(host.log.mid(2), QStringList{"onTap \"today\""});

    // After it, a click is sent at once, once the window is in front; without payload only the window
    // comes forward.
    server.invokeAction(standup);
    settle(5);
    EXPECT_EQ(host.log.mid(3), (QStringList{"bringForward", "onTap \"standup:2025-01-06\""}));
    server.invokeAction(away);
    settle(6);
    EXPECT_EQ(host.log.mid(5), QStringList{"bringForward"});

    // Dismissed, another button, or another app's notification: nothing.
    server.dismiss(replay);
    server.invokeAction(replay);
    server.invokeAction(today, QStringLiteral("snooze"));
    server.invokeAction(standup + 100);
    // A click that does count, to know the ones before it were seen.
    server.invokeAction(away);
    settle(7);
    EXPECT_EQ(host.log.mid(6), QStringList{"bringForward"});
}

TEST(Nudges, KeepsTextAsTextAndAsksForSoundWhereTheServerCan) {
    struct Case {
        const char* name;
        QStringList capabilities;
        const char* body;
        bool sound;
    };
    const Case cases[] = {
        {"plain server", {"actions", "body"}, "a < b & c", false},
        {"markup and sound", {"actions", "body", "body-markup", "sound"}, "a &lt; b &amp; c", true},
        {"sound alone", {"actions", "body", "sound"}, "a < b & c", true},
    };
    for (const Case& c : cases) {
        test::FakeNotificationServer server(c.capabilities);
        ASSERT_TRUE(server.start()) << c.name;
        Nudges host;
        expectSuccess(host.post("n1", "a < b & c"), true, c.name);
        ASSERT_EQ(server.notified.size(), 1) << c.name;
        EXPECT_EQ(server.notified[0].body, c.body) << c.name;
        EXPECT_EQ(server.notified[0].hints.value("sound-name"),
                  c.sound ? QVariant("message-new-instant") : QVariant())
            << c.name;
    }
    EXPECT_EQ(host::notificationBody("<b>&amp;</b>", true), "&lt;b&gt;&amp;amp;&lt;/b&gt;");
}

} // namespace
} // namespace orvel
