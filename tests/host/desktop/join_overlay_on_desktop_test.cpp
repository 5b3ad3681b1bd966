// The join overlay on an X server with openbox: the real Orvel, its library played from the test's script,
// covers the screen on every desktop, takes Escape, and gives the focus back to the window the user was in
// when the overlay closes, whether the library answers the dismissal or not.
#include "engine/protocol/join_overlay.h"
#include "tests/host/desktop/probe_window.h"
#include "tests/host/scripted_app/scripted_app.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QProcess>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace orvel {
namespace {
// Before Xlib, whose Success is a macro.
bool succeeded(const engine::MethodReply& reply) {
    return reply.kind == engine::MethodReply::Kind::Success;
}
} // namespace
} // namespace orvel

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orvel {
namespace {

using engine::ChannelValue;
namespace overlay = protocol::join_overlay;

// The X server as another client sees it.
class X11Probe {
public:
    X11Probe() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~X11Probe() { xcb_disconnect(connection_); }

    std::uint32_t activeWindow() { return cardinals(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW).value(0); }
    QList<std::uint32_t> cardinals(std::uint32_t window, const char* name,
                                   xcb_atom_t type = XCB_ATOM_CARDINAL) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom(name), type, 0, 64), nullptr);
        QList<std::uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values = QList<std::uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

// A key pressed and let go on the keyboard, through the X server.
void pressKey(KeySym key) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, 0);
    XCloseDisplay(display);
}

ChannelValue twoCards() {
    overlay::Card review;
    review.key = QStringLiteral("m1@1760000000");
    review.title = QStringLiteral("Design Review");
    review.startLabel = QStringLiteral("9:00 AM");
    review.meetingLink = QStringLiteral("https://meet.google.com/abc-defg-hij");
    review.providerLabel = QStringLiteral("Google Meet");
    overlay::Card oneOnOne = review;
    oneOnOne.key = QStringLiteral("m2@1760000000");
    oneOnOne.title = QStringLiteral("Weekly 1:1");
    return overlay::encodeCards({true, false, {review, oneOnOne}});
}

TEST(JoinOverlayOnDesktop, TheOverlayTakesTheKeysAndGivesTheFocusBackWhenItCloses) {
    test::ScriptedApp app;
    ASSERT_TRUE(app.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
                          orvel::test::builtFile(QStringLiteral(ORVEL_SCRIPTED_APP_FILE))));
    app.listen(overlay::name);
    X11Probe x11;
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    ASSERT_TRUE(other.waitForStarted());
    test::ProbeWindow probe("probe", "OrvelProbe", static_cast<std::uint32_t>(other.processId()));
    probe.activate();
    ASSERT_TRUE(test::waitUntil([&] { return x11.activeWindow() == probe.id(); }, 15000));

    for (const bool libraryAnswers : {true, false}) {
        const qsizetype dismissals = app.receivedCount(overlay::name, overlay::onDismiss);
        EXPECT_TRUE(succeeded(app.call(overlay::name, overlay::show, twoCards())));
        std::uint32_t shown = 0;
        ASSERT_TRUE(test::waitUntil(
            [&] {
                shown = x11.activeWindow();
                return shown != 0 && shown != probe.id();
            },
            15000));
        // On every desktop, out of the taskbar, above the others and covering the screen.
        EXPECT_EQ(x11.cardinals(shown, "_NET_WM_DESKTOP"), QList<std::uint32_t>{0xFFFFFFFF});
        const QList<std::uint32_t> states = x11.cardinals(shown, "_NET_WM_STATE", XCB_ATOM_ATOM);
        for (const char* state :
             {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN"})
            EXPECT_TRUE(states.contains(x11.atom(state))) << state;

        pressKey(XK_Escape);
        ASSERT_TRUE(app.waitForReceived(overlay::name, overlay::onDismiss, dismissals));
        if (libraryAnswers) {
            EXPECT_TRUE(succeeded(app.call(overlay::name, overlay::dismiss)));
        }
        // Unanswered, the overlay closes itself after 2 s.
        EXPECT_TRUE(test::waitUntil([&] { return x11.activeWindow() == probe.id(); }, 10000))
            << (libraryAnswers ? "after the library's dismiss" : "without an answer");
    }
    other.kill();
    other.waitForFinished();
    EXPECT_EQ(app.quit(), 0);
}

} // namespace
} // namespace orvel
