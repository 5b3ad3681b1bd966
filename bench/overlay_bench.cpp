// The join overlay coming up: from the library's "show" with three cards to the first frame of its window
// on each of two screens, beside the floor of two bare frameless full-screen Qt Quick windows holding one
// rectangle each. Qt's offscreen platform plays the two screens; both sides draw with the software
// renderer. The summary prints the ratio (the aim: within 2×).
#include "bench/support/bench_support.h"
#include "engine/method_channel.h"
#include "engine/protocol/join_overlay.h"
#include "host/join_overlay/join_overlay_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace orvel;
namespace overlay = protocol::join_overlay;

namespace {

// Counts the frames of every Qt Quick window from the moment it is shown.
class FrameCounter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* window = qobject_cast<QQuickWindow*>(watched); window && !counted_.contains(window)) {
                counted_.insert(window);
                connect(window, &QObject::destroyed, this, [this, window] { counted_.remove(window); });
                connect(
                    window, &QQuickWindow::frameSwapped, this, [this] { ++frames; }, Qt::DirectConnection);
            }
        return false;
    }
    int frames = 0;

private:
    QSet<QObject*> counted_;
};

FrameCounter& frames() {
    static FrameCounter* counter = [] {
        auto* made = new FrameCounter;
        qApp->installEventFilter(made);
        return made;
    }();
    return *counter;
}

// Runs the event loop until both screens' windows have drawn a frame.
void awaitTwoFrames(int before) {
    while (frames().frames < before + 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

engine::ChannelValue threeCards() {
    std::vector<overlay::Card> cards;
    for (const char* title : {"Design Review", "Weekly 1:1", "Lunch with Sam"}) {
        overlay::Card card;
        card.key = QString::fromLatin1(title) + QStringLiteral("@1760000000");
        card.title = QString::fromLatin1(title);
        card.startLabel = QStringLiteral("9:00 AM");
        card.meetingLink = QStringLiteral("https://meet.google.com/abc-defg-hij");
        card.providerLabel = QStringLiteral("Google Meet");
        card.projectName = QStringLiteral("Orvel");
        card.projectColorHex = QStringLiteral("#2D7DA0");
        cards.push_back(card);
    }
    return overlay::encodeCards({true, true, cards});
}

void BM_OverlayShow(benchmark::State& state) {
    engine::MessengerPair pair;
    const engine::MethodChannel library(pair.second(), overlay::channelName());
    const host::ServiceContext context{pair.first(), nullptr, host::systemClock(), {}};
    host::JoinOverlayService service(
        context, {host::systemOverlayScreens(), host::nullScreenLock(), host::nullOverlayWindowing()});
    const engine::ChannelValue cards = threeCards();
    const auto showAndDismiss = [&](benchmark::State* timed) {
        const int before = frames().frames;
        const auto start = std::chrono::steady_clock::now();
        library.invokeMethod(overlay::show.toString(), cards, {});
        awaitTwoFrames(before);
        if (timed)
            timed->SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        bool dismissed = false;
        library.invokeMethod(overlay::dismiss.toString(), {}, [&](engine::MethodReply) { dismissed = true; });
        while (!dismissed)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The first show loads the views' module and engine, once per run of the app.
    showAndDismiss(nullptr);
    for (auto _ : state)
        showAndDismiss(&state);
}
BENCHMARK(BM_OverlayShow)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareWindows(benchmark::State& state) {
    const auto showAndClose = [](benchmark::State* timed) {
        const int before = frames().frames;
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<QQuickWindow>> windows;
        for (QScreen* screen : QGuiApplication::screens().mid(0, 2)) {
            auto window = std::make_unique<QQuickWindow>();
            window->setFlags(Qt::Window | Qt::FramelessWindowHint);
            window->setScreen(screen);
            window->setGeometry(screen->geometry());
            auto* rectangle = new QQuickItem(window->contentItem());
            rectangle->setFlag(QQuickItem::ItemHasContents);
            rectangle->setSize(screen->geometry().size());
            window->setColor(QColor(0x17, 0x3B, 0x4F));
            window->showFullScreen();
            windows.push_back(std::move(window));
        }
        awaitTwoFrames(before);
        if (timed)
            timed->SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        windows.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    showAndClose(nullptr);
    for (auto _ : state)
        showAndClose(&state);
}
BENCHMARK(BM_BareWindows)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Two screens side by side on the offscreen platform, drawn in software.
    QTemporaryDir scratch;
    const QString config = QDir(scratch.path()).filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 2;
    file.write(R"({"screens": [
        {"name": "laptop", "x": 0, "y": 0, "width": 1440, "height": 900, "logicalDpi": 96, "dpr": 1},
        {"name": "monitor", "x": 1440, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    if (QGuiApplication::screens().size() < 2) {
        fprintf(stderr, "The offscreen platform did not make two screens\n");
        return 2;
    }
    return bench::runWithRatios(
        argc, argv,
        {{"join overlay up on two screens", "BM_OverlayShow/manual_time", "BM_BareWindows/manual_time",
          "overlay with three cards / two bare windows"}});
}
