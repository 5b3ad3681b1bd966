// The running Orvel on an X server with a window manager, its library played from the test's script and
// the desktop's notification server played on the session bus: a nudge is shown as a desktop notification,
// and clicking it brings the minimised main window back and hands the library the nudge's target.
#include "engine/protocol/nudges.h"
#include "tests/host/scripted_app/scripted_app.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::MethodReply;
namespace nudges = protocol::nudges;

TEST(NudgesOnDesktop, AClickedNotificationRaisesTheMinimisedWindowAndSendsItsTarget) {
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    test::ScriptedApp app;
    ASSERT_TRUE(app.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
                          orvel::test::builtFile(QStringLiteral(ORVEL_SCRIPTED_APP_FILE))));
    app.listen(nudges::name);
    EXPECT_EQ(app.call(nudges::name, nudges::listening).kind, MethodReply::Kind::Success);
    EXPECT_EQ(app.call(nudges::name, nudges::isPermitted).value, ChannelValue(true));

    const MethodReply posted =
        app.call(nudges::name, nudges::post,
                 nudges::encodeNotification({"overEstimate|t1|2025-01-06 00:00:00.000", "Over its estimate",
                                             "Write the report is past its estimate", "overEstimate:t1"}));
    EXPECT_EQ(posted.kind, MethodReply::Kind::Success) << posted.error.message.toStdString();
    EXPECT_EQ(posted.value, ChannelValue(true));
    ASSERT_EQ(server.notified.size(), 1);
    EXPECT_EQ(server.notified[0].appName, "Orvel");
    EXPECT_EQ(server.notified[0].summary, "Over its estimate");
    EXPECT_EQ(server.notified[0].body, "Write the report is past its estimate");

    ASSERT_TRUE(test::waitUntil([&] { return app.window().exposed; }, 15000));
    app.minimize();
    ASSERT_TRUE(test::waitUntil([&] { return app.window().minimized; }, 15000));

    server.invokeAction(server.notified[0].id);
    ASSERT_TRUE(app.waitForReceived(nudges::name, nudges::onTap));
    EXPECT_EQ(app.received.last().arguments, ChannelValue("overEstimate:t1"));
    test::ScriptedApp::WindowState window;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            window = app.window();
            return !window.minimized && window.exposed;
        },
        15000))
        << window.visibility.toStdString();
    EXPECT_EQ(app.receivedCount(nudges::name, nudges::onTap), 1);

    EXPECT_EQ(app.quit(), 0);
}

} // namespace
} // namespace orvel
