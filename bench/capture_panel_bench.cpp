// Quick capture from anywhere: Ctrl+Alt+Space pressed through XTest to the capture panel's first frame,
// beside showing a bare 508 × 560 frameless window to its first frame. The hot key, the companion bridge
// and the panel are wired as Orvel's start-up wires them, the library's ends played by the bench and ready;
// the panel is reused between openings, as it is in the app, and so is the bare window. It needs an X
// server with a window manager, as tests/host/desktop/x11_session.sh gives. Both sides draw with the
// software renderer unless QT_QUICK_BACKEND says otherwise. The summary prints the ratio (goal: within
// 1.5×); the very first opening, which also creates the panel's view, is printed on its own line.
#include "bench/support/bench_support.h"
#include "engine/engine.h"
#include "engine/method_channel.h"
#include "engine/protocol/companion.h"
#include "engine/protocol/quick_capture.h"
#include "host/companion/companion_bridge.h"
#include "host/quick_capture/capture_panel.h"
#include "host/quick_capture/quick_capture_service.h"
#include "tests/support/test_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QQuickWindow>
#include <QSet>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>
// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace orvel;
namespace capture = protocol::quick_capture;
namespace companion = protocol::companion;

namespace {

QElapsedTimer& benchClock() {
    static QElapsedTimer timer;
    return timer;
}

// The moment of each Qt Quick window's next frame after a show, on the bench's clock; the render thread
// may be the one telling it.
class FirstFrames final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* window = qobject_cast<QQuickWindow*>(watched); window && !watched_.contains(window)) {
                watched_.insert(window);
                connect(window, &QObject::destroyed, this, [this, window] { watched_.remove(window); });
                connect(
                    window, &QQuickWindow::frameSwapped, this,
                    [this] {
                        qint64 none = 0;
                        at.compare_exchange_strong(none, benchClock().nsecsElapsed());
                    },
                    Qt::DirectConnection);
            }
        return false;
    }
    std::atomic<qint64> at{0};

private:
    QSet<QObject*> watched_;
};

FirstFrames& firstFrames() {
    static FirstFrames* frames = [] {
        auto* made = new FirstFrames;
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    return *frames;
}

// Seconds from `from` to the first frame after it.
double untilFirstFrame(qint64 from) {
    while (firstFrames().at.load() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return double(firstFrames().at.load() - from) / 1e9;
}

void settle() {
    test::waitUntil([] { return false; }, 150);
}

// Ctrl+Alt+Space down and up, as a hand presses it.
void pressHotkey(Display* display) {
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode space = XKeysymToKeycode(display, XK_space);
    for (const KeyCode key : {control, alt, space})
        XTestFakeKeyEvent(display, key, True, 0);
    for (const KeyCode key : {space, alt, control})
        XTestFakeKeyEvent(display, key, False, 0);
    XFlush(display);
}

// The hot key, the bridge and the panel as the start-up creates them, with the library's ends answering
// every call and ready.
class Panel {
    engine::MessengerPair pair_;

public:
    Panel() {
        engine_.setMultiViewEnabled(true);
        add(capture::name, std::make_unique<host::QuickCaptureService>(context(), host::x11GlobalHotkey(),
                                                                       host::x11FrontApplication()));
        add(companion::name, std::make_unique<host::CompanionBridge>(context()));
        add(u"capture_panel", host::createCapturePanel(context()));
        host::routeCaptureToPanel(context());
        for (engine::MethodChannel* channel : {&captureEnd_, &companionEnd_})
            channel->setMethodCallHandler(
                [](const engine::MethodCall&, engine::MethodResult result) { result.success({}); });
        test::await(companionEnd_.call(companion::ready.toString(), {}));
        if (!panel()) {
            std::fprintf(stderr, "No capture panel: this display cannot render further views\n");
            std::abort();
        }
        display_ = XOpenDisplay(nullptr);
    }
    ~Panel() {
        XCloseDisplay(display_);
        while (!owned_.empty())
            owned_.pop_back();
    }

    host::CapturePanel* panel() const {
        return dynamic_cast<host::CapturePanel*>(services_.value(QStringLiteral("capture_panel")));
    }

    double open() {
        firstFrames().at = 0;
        const qint64 from = benchClock().nsecsElapsed();
        pressHotkey(display_);
        const double seconds = untilFirstFrame(from);
        test::await(companionEnd_.call(companion::captureClosed.toString(), {}));
        test::waitUntil([this] { return !panel()->isShown(); });
        settle();
        return seconds;
    }

private:
    host::ServiceContext context() {
        return {pair_.first(),
                &main_,
                host::systemClock(),
                [] {},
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
    engine::MethodChannel captureEnd_{pair_.second(), capture::channelName()};
    engine::MethodChannel companionEnd_{pair_.second(), companion::channelName()};
    Display* display_ = nullptr;
};

// The floor: a window like the panel, with nothing in it, shown and hidden again.
class BareWindow {
public:
    BareWindow() {
        QSurfaceFormat format = window_.format();
        format.setAlphaBufferSize(8);
        window_.setFormat(format);
        window_.setColor(Qt::transparent);
        window_.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window_.resize(host::CapturePanel::size);
    }

    double open() {
        firstFrames().at = 0;
        const qint64 from = benchClock().nsecsElapsed();
        window_.show();
        window_.raise();
        window_.requestActivate();
        const double seconds = untilFirstFrame(from);
        window_.hide();
        settle();
        return seconds;
    }

private:
    QQuickWindow window_;
};

Panel* panel = nullptr;
BareWindow* bare = nullptr;

void BM_HotkeyToCapturePanel(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(panel->open());
}
BENCHMARK(BM_HotkeyToCapturePanel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ShowBareWindow(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(bare->open());
}
BENCHMARK(BM_ShowBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("capture_panel_bench needs an X server: run it under "
                   "tests/host/desktop/x11_session.sh tests/host/session_bus.conf\n",
                   stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    QGuiApplication app(argc, argv);
    benchClock().start();
    firstFrames();
    Panel sharedPanel;
    BareWindow sharedBare;
    panel = &sharedPanel;
    bare = &sharedBare;
    // The very first opening also creates the panel's view.
    std::printf("First opening of the panel: %.1f ms\n", sharedPanel.open() * 1e3);
    std::printf("First showing of the bare window: %.1f ms\n", sharedBare.open() * 1e3);
    return bench::runWithRatios(
        argc, argv,
        {{"Hot key to the panel's first frame", "BM_HotkeyToCapturePanel/iterations:30/manual_time",
          "BM_ShowBareWindow/iterations:30/manual_time", "panel / bare window (goal <= 1.5x)"}});
}
