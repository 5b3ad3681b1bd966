// The quick-capture hot key and the capture panel on an X server with a window manager: Ctrl+Alt+Space
// pressed through XTest (and xdotool), the window in front as openbox reports it, and the activation
// requests the host sends the window manager. The library's ends of the channels are played by the test,
// then by Orvel's test library and by App itself.
#include "engine/engine.h"
#include "engine/method_channel.h"
#include "engine/method_codec.h"
#include "engine/protocol/companion.h"
#include "engine/protocol/quick_capture.h"
#include "host/companion/companion_bridge.h"
#include "host/main_window.h"
#include "host/quick_capture/capture_panel.h"
#include "host/quick_capture/quick_capture_service.h"
#include "host/x11/x11_root.h"
#include "tests/host/desktop/desktop_input.h"
#include "tests/host/desktop/probe_window.h"
#include "tests/host/scripted_app/scripted_app.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>
// X.h's status code would stand in for the channel reply's kind below.
#undef Success

namespace orvel {
namespace {

using engine::ChannelValue;
using engine::mapOf;
using engine::MethodReply;
using test::pressHotkey;
using test::xdotoolKey;
namespace capture = protocol::quick_capture;
namespace companion = protocol::companion;

void pause(int ms) {
    test::waitUntil([] { return false; }, ms);
}

xcb_window_t activeWindow() {
    return host::X11Root::ofApplication()->activeWindow();
}

// A client that hears what is asked of the window manager: the requests to activate a window, sent to the
// root with the substructure masks, by window.
class ActivationRequests {
public:
    ActivationRequests() {
        connection_ = xcb_connect(nullptr, nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        activeAtom_ = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        xcb_flush(connection_);
    }
    ~ActivationRequests() { xcb_disconnect(connection_); }

    // The windows asked for since the last call.
    std::vector<xcb_window_t> take() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == activeAtom_) seen_.push_back(message->window);
            }
            std::free(event);
        }
        return std::exchange(seen_, {});
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t activeAtom_ = XCB_ATOM_NONE;
    std::vector<xcb_window_t> seen_;
};

// The library's ends of the quick-capture and companion channels, recording what the host sends.
class LibraryEnd {
public:
    struct Call {
        QString method;
        ChannelValue arguments;
    };

    explicit LibraryEnd(engine::BinaryMessenger& end)
        : capture_(end, capture::channelName()), companion_(end, companion::channelName()) {
        for (engine::MethodChannel* channel : {&capture_, &companion_})
            channel->setMethodCallHandler(
                [this](const engine::MethodCall& call, engine::MethodResult result) {
                    calls.push_back({call.method, call.arguments});
                    result.success({});
                });
    }

    std::vector<ChannelValue> argumentsOf(QStringView method) const {
        std::vector<ChannelValue> found;
        for (const Call& call : calls)
            if (call.method == method) found.push_back(call.arguments);
        return found;
    }
    MethodReply callCapture(QStringView method) const {
        return test::await(capture_.call(method.toString(), {}));
    }
    MethodReply callCompanion(QStringView method) const {
        return test::await(companion_.call(method.toString(), {}));
    }

    std::vector<Call> calls;

private:
    engine::MethodChannel capture_;
    engine::MethodChannel companion_;
};

// Quick capture, the companion bridge and (where asked) the capture panel, created and wired as the
// start-up does, in this process.
class CaptureServices {
    engine::MessengerPair pair_;

public:
    explicit CaptureServices(bool withPanel) {
        engine_.setMultiViewEnabled(true);
        add(capture::name, std::make_unique<host::QuickCaptureService>(context(), host::x11GlobalHotkey(),
                                                                       host::x11FrontApplication()));
        add(companion::name, std::make_unique<host::CompanionBridge>(context()));
        if (withPanel) add(u"capture_panel", host::createCapturePanel(context()));
        host::routeCaptureToPanel(context());
    }
    ~CaptureServices() {
        while (!owned_.empty())
            owned_.pop_back();
    }

    host::QuickCaptureService& quickCapture() const {
        return *static_cast<host::QuickCaptureService*>(services_.value(capture::name.toString()));
    }
    host::CapturePanel* panel() const {
        return dynamic_cast<host::CapturePanel*>(services_.value(QStringLiteral("capture_panel")));
    }

    LibraryEnd library{pair_.second()};
    int broughtForward = 0;

private:
    host::ServiceContext context() {
        return {pair_.first(),
                &main_,
                host::systemClock(),
                [this] { ++broughtForward; },
                [this](const QString& step) { return services_.value(step); },
                &engine_};
    }
    void add(QStringView step, std::unique_ptr<host::HostService> service) {
        services_.insert(step.toString(), service.get());
        owned_.push_back(std::move(service));
    }

    QQuickWindow main_;
    engine::Engine engine_{&main_};
    QHash<QString, host::HostService*> services_;
    std::vector<std::unique_ptr<host::HostService>> owned_;
};

TEST(QuickCaptureOnDesktop, APressSaysWhetherAnotherAppsWindowWillGetTheFocusBack) {
    CaptureServices services(false);
    ASSERT_EQ(services.library.callCapture(capture::getRegistrationStatus).value, ChannelValue(true));
    const auto pressed = [&] { return services.library.argumentsOf(capture::hotkeyPressed); };

    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    test::ProbeWindow probe("probe", "OrvelProbe", std::uint32_t(other.processId()));
    probe.activate();
    ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == probe.id(); }));
    pressHotkey();
    ASSERT_TRUE(test::waitUntil([&] { return pressed().size() == 1; }));
    EXPECT_EQ(pressed()[0], mapOf({{"willRestorePrevious", true}}));
    EXPECT_EQ(services.broughtForward, 1);

    // Held down: the repeats are the same press.
    pressHotkey(3);
    ASSERT_TRUE(test::waitUntil([&] { return pressed().size() >= 2; }));
    pause(300);
    EXPECT_EQ(pressed().size(), 2u);

    // Pressed again from one of ours while capture is still open: the user still came from the probe.
    QQuickWindow ours;
    ours.resize(300, 200);
    ours.show();
    ours.requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == xcb_window_t(ours.winId()); }));
    pressHotkey();
    ASSERT_TRUE(test::waitUntil([&] { return pressed().size() == 3; }));
    EXPECT_EQ(pressed()[2], mapOf({{"willRestorePrevious", true}}));

    // Once capture has closed, one of ours in front has nothing to go back to.
    EXPECT_EQ(services.library.callCapture(capture::captureDidDismiss).kind, MethodReply::Kind::Success);
    ours.requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == xcb_window_t(ours.winId()); }));
    pressHotkey();
    ASSERT_TRUE(test::waitUntil([&] { return pressed().size() == 4; }));
    EXPECT_EQ(pressed()[3], mapOf({{"willRestorePrevious", false}}));
    other.kill();
    other.waitForFinished();
}

TEST(QuickCaptureOnDesktop, TheShortcutIsNotRegisteredWhereTakenOrInAWaylandSession) {
    {
        // Another client holds Ctrl+Alt+Space.
        xcb_connection_t* helper = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(helper)).data->root;
        Display* display = XOpenDisplay(nullptr);
        const KeyCode space = XKeysymToKeycode(display, XK_space);
        XCloseDisplay(display);
        xcb_generic_error_t* error = xcb_request_check(
            helper, xcb_grab_key_checked(helper, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, space,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        ASSERT_EQ(error, nullptr);
        EXPECT_FALSE(host::x11GlobalHotkey()->isRegistered());
        xcb_disconnect(helper);
    }
    // Its grab went with it; nothing of the failed attempt was left behind.
    test::drainEvents();
    EXPECT_TRUE(host::x11GlobalHotkey()->isRegistered());

    qputenv("WAYLAND_DISPLAY", "wayland-0");
    {
        CaptureServices services(false);
        EXPECT_EQ(services.library.callCapture(capture::getRegistrationStatus).value, ChannelValue(false));
    }
    qunsetenv("WAYLAND_DISPLAY");
}

TEST(QuickCaptureOnDesktop, DismissAsksTheWindowManagerOnceForTheNotedWindowWhileItIsThere) {
    CaptureServices services(false);
    ActivationRequests requests;
    const auto pressed = [&] { return services.library.argumentsOf(capture::hotkeyPressed).size(); };
    const auto dismiss = [&] {
        EXPECT_EQ(services.library.callCapture(capture::captureDidDismiss).kind, MethodReply::Kind::Success);
        pause(300);
        return requests.take();
    };
    {
        test::ProbeWindow probe("probe", "OrvelProbe", 1);
        probe.activate();
        ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == probe.id(); }));
        pressHotkey();
        ASSERT_TRUE(test::waitUntil([&] { return pressed() == 1; }));
        pause(300);
        requests.take();
        EXPECT_EQ(dismiss(), std::vector<xcb_window_t>{probe.id()});
        EXPECT_TRUE(dismiss().empty()) << "a second dismiss has nothing to go back to";

        probe.activate();
        ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == probe.id(); }));
        pressHotkey();
        ASSERT_TRUE(test::waitUntil([&] { return pressed() == 2; }));
        pause(300);
        requests.take();
    }
    // The noted window closed before the palette did.
    EXPECT_TRUE(dismiss().empty());
}

TEST(QuickCaptureOnDesktop, ThePanelOpensOnceTheLibraryIsReadyAndHidesWhenLeftOrClosed) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->availableGeometry(), QRect(0, 0, 1280, 800)) << "x11_session.sh's screen";
    const QRect oneFifthDown(386, 160, 508, 560);

    CaptureServices services(true);
    host::CapturePanel* panel = services.panel();
    ASSERT_NE(panel, nullptr);
    const auto opened = [&] { return services.library.argumentsOf(companion::openCapture).size(); };
    const auto pressed = [&] { return services.library.argumentsOf(capture::hotkeyPressed).size(); };

    // Not ready: the panel's page may not be there to fill it, so capture opens in the main window.
    pressHotkey();
    ASSERT_TRUE(test::waitUntil([&] { return pressed() == 1; }));
    EXPECT_EQ(panel->window(), nullptr);
    EXPECT_EQ(opened(), 0u);

    ASSERT_EQ(services.library.callCompanion(companion::ready).kind, MethodReply::Kind::Success);
    pressHotkey();
    ASSERT_TRUE(test::waitUntil([&] { return opened() == 1; }));
    QQuickWindow* window = panel->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return window->isActive(); }));
    EXPECT_TRUE(test::waitUntil([&] { return window->geometry() == oneFifthDown; }));
    EXPECT_TRUE(window->flags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    // Its own flag, and nothing of a browser: no tab can be read here.
    EXPECT_EQ(services.library.argumentsOf(companion::openCapture)[0],
              mapOf({{"willRestorePrevious", true}}));
    EXPECT_EQ(pressed(), 1u) << "the panel, not the main window";

    // Pressed again while open: only back to the front.
    pressHotkey();
    pause(300);
    EXPECT_EQ(opened(), 1u);
    EXPECT_TRUE(window->isVisible());

    // The library closed the palette.
    ASSERT_EQ(services.library.callCompanion(companion::captureClosed).kind, MethodReply::Kind::Success);
    EXPECT_TRUE(test::waitUntil([&] { return !window->isVisible(); }));

    // Shown again: the same view, placed again.
    window->setPosition(0, 0);
    pressHotkey();
    ASSERT_TRUE(test::waitUntil([&] { return opened() == 2; }));
    EXPECT_EQ(panel->window(), window);
    EXPECT_TRUE(test::waitUntil([&] { return window->isActive(); }));
    EXPECT_TRUE(test::waitUntil([&] { return window->geometry() == oneFifthDown; }));

    // The user clicks into another window.
    test::ProbeWindow probe("probe", "OrvelProbe", 1);
    probe.activate();
    EXPECT_TRUE(test::waitUntil([&] { return !window->isVisible(); }))
        << "active " << activeWindow() << " probe " << probe.id() << " panel " << window->winId()
        << " panel active " << window->isActive();
    EXPECT_EQ(pressed(), 1u);
}

// The panel's place on the root while the window manager shows it.
std::optional<QRect> panelOnScreen(qint64 pid) {
    const std::optional<test::ShownWindow> panel = test::shownWindow(pid, "Orvel Quick Capture");
    return panel ? std::optional<QRect>(panel->geometry) : std::nullopt;
}

// The whole Orvel with its test library: once the library is ready, the hot key opens the panel one fifth
// down the screen and asks the library once to fill it; no press goes to the main window.
TEST(QuickCaptureOnDesktop, OrvelOpensItsPanelForTheHotkeyOnceTheLibraryIsReady) {
    test::ScriptedApp app;
    ASSERT_TRUE(app.start(orvel::test::builtFile(QStringLiteral(ORVEL_EXECUTABLE_FILE)),
                          orvel::test::builtFile(QStringLiteral(ORVEL_SCRIPTED_APP_FILE))));
    app.listen(companion::name);
    app.listen(capture::name);
    EXPECT_EQ(app.call(capture::name, capture::getRegistrationStatus).value, ChannelValue(true));
    EXPECT_EQ(app.call(companion::name, companion::ready).kind, MethodReply::Kind::Success);

    pressHotkey();
    ASSERT_TRUE(app.waitForReceived(companion::name, companion::openCapture));
    EXPECT_EQ(app.received.last().arguments, mapOf({{"willRestorePrevious", true}}));
    std::optional<QRect> shown;
    EXPECT_TRUE(test::waitUntil([&] {
        return (shown = panelOnScreen(app.process().processId())) == QRect(386, 160, 508, 560);
    })) << (shown ? QStringLiteral("%1,%2 %3x%4")
                        .arg(shown->x())
                        .arg(shown->y())
                        .arg(shown->width())
                        .arg(shown->height())
                        .toStdString()
                  : "not shown");
    pressHotkey();
    pause(500);
    EXPECT_EQ(app.receivedCount(companion::name, companion::openCapture), 1);
    EXPECT_EQ(app.receivedCount(capture::name, capture::hotkeyPressed), 0);

    EXPECT_EQ(app.call(companion::name, companion::captureClosed).kind, MethodReply::Kind::Success);
    EXPECT_TRUE(test::waitUntil([&] { return !panelOnScreen(app.process().processId()); }));
    EXPECT_EQ(app.quit(), 0);
}

// The library's calls on the quick-capture channel, as App makes them: a host end that passes every call
// on to the quick-capture service and keeps its method.
class HeardCalls final : public engine::BinaryMessenger {
public:
    explicit HeardCalls(engine::BinaryMessenger& inner) : inner_(inner) {}
    void send(const QString& channel, const QByteArray& message, engine::BinaryReply onReply) override {
        inner_.send(channel, message, std::move(onReply));
    }
    void setMessageHandler(const QString& channel, engine::BinaryMessageHandler handler) override {
        if (!handler) {
            inner_.setMessageHandler(channel, {});
            return;
        }
        inner_.setMessageHandler(channel, [handler = std::move(handler)](const QByteArray& message,
                                                                         engine::BinaryResponder reply) {
            heard() << engine::StandardMethodCodec::decodeMethodCall(message).method;
            handler(message, std::move(reply));
        });
    }
    static QStringList& heard() {
        static QStringList methods;
        return methods;
    }

private:
    engine::BinaryMessenger& inner_;
};

class HeardQuickCapture final : public host::HostService {
public:
    explicit HeardQuickCapture(const host::ServiceContext& context)
        : messenger_(context.messenger),
          service_(host::ServiceContext{messenger_, context.window, context.clock, context.bringForward},
                   host::x11GlobalHotkey(), host::x11FrontApplication()) {}
    host::QuickCaptureService& service() { return service_; }

private:
    HeardCalls messenger_;
    host::QuickCaptureService service_;
};

// With App itself and no capture panel: the hot key pressed twice over another app's window opens one
// palette in the main window; Escape closes it, App says so once, and the other app has the focus again.
TEST(QuickCaptureOnDesktop, AppOpensOnePaletteInTheMainWindowAndEscapeGivesTheFocusBack) {
    std::vector<host::HostServiceEntry> services = host::hostServices();
    for (host::HostServiceEntry& entry : services) {
        if (entry.name == capture::name)
            entry.create = [](const host::ServiceContext& context) -> std::unique_ptr<host::HostService> {
                return std::make_unique<HeardQuickCapture>(context);
            };
        if (entry.name == QLatin1String("capture_panel")) entry = host::emptyStep(entry.name);
    }
    host::MainWindow window;
    QString error;
    ASSERT_TRUE(
        window.start(orvel::test::builtFile(QStringLiteral(ORVEL_APP_LIBRARY_FILE)), &error, services))
        << error.toStdString();
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return !window.contentItem()->childItems().isEmpty(); }, 30000));
    const auto palettes = [&] {
        return test::showingPopups(&window).filter(QStringLiteral("QuickCapturePalette")).size();
    };
    ASSERT_TRUE(test::waitUntil(
        [&] { return test::findVisibleItem(&window, QStringLiteral("day-planner-screen")); }, 30000));

    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    test::ProbeWindow probe("probe", "OrvelProbe", std::uint32_t(other.processId()));
    probe.activate();
    ASSERT_TRUE(test::waitUntil([&] { return activeWindow() == probe.id(); }));

    ASSERT_TRUE(xdotoolKey(QStringLiteral("ctrl+alt+space")));
    ASSERT_TRUE(xdotoolKey(QStringLiteral("ctrl+alt+space")));
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem* field = test::findVisibleItem(&window, QStringLiteral("quick-capture-text-field"));
        return field && field->hasActiveFocus() && window.isActive();
    }));
    pause(500);
    EXPECT_EQ(palettes(), 1);

    ASSERT_TRUE(xdotoolKey(QStringLiteral("Escape")));
    EXPECT_TRUE(test::waitUntil([&] { return palettes() == 0; }));
    EXPECT_TRUE(test::waitUntil(
        [&] { return HeardCalls::heard().count(capture::captureDidDismiss.toString()) == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == probe.id(); }))
        << "active " << activeWindow() << " probe " << probe.id() << " main " << window.winId();
    pause(300);
    EXPECT_EQ(HeardCalls::heard().count(capture::captureDidDismiss.toString()), 1);

    other.kill();
    other.waitForFinished();
    window.close();
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

} // namespace
} // namespace orvel
