// Opening the quick-capture palette, from showQuickCapturePalette to the first frame drawn once its text
// field has the focus, offscreen, against opening an empty modal Popup of the same size on the same window
// to the first frame drawn once it is open: what the palette's own content and model cost on top of any
// popup. Both wait out the style's opening transition, at whose end the palette focuses its field. The
// goal is within 1.5 times. Each side is opened and closed many times; the first opening is reported on
// its own line.
#include "app/core/async/detached.h"
#include "app/core/router/router.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/features/quick_capture/quick_capture_controller.h"
#include "bench/support/bench_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace orvel;
using namespace orvel::bench;

namespace {

const char* const host = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
import Orvel.Widgets
import Orvel.Router
import Orvel.QuickCapture

ApplicationWindow {
    id: root

    width: 1200
    height: 800
    visible: true
    font: Theme.font
    color: Theme.palette.background
    property RootNavigator navigator
    property alias empty: empty

    RootDialogHost {
        anchors.fill: parent
        navigator: root.navigator
    }

    Popup {
        id: empty
        parent: Overlay.overlay
        modal: true
        width: 460
        height: 330
        x: Math.round((parent.width - width) / 2)
        y: Math.round(parent.height * 0.18)
    }
}
)";

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name && item->isVisible()) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

struct Window {
    QTemporaryDir dir;
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
    std::shared_ptr<RootNavigator> navigator = container.read(rootNavigatorKey);
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    Window() {
        setProviderContainer(engine, &container);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(host, QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("BenchHost.qml"))));
        window.reset(qobject_cast<QQuickWindow*>(
            component.createWithInitialProperties({{"navigator", QVariant::fromValue(navigator.get())}})));
        if (!window) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            std::abort();
        }
        settle();
    }

    static void settle() {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

    // Asked of the focused item and its parents, so the wait itself does not walk the whole scene.
    bool fieldHasFocus() const {
        for (QQuickItem* item = window->activeFocusItem(); item; item = item->parentItem())
            if (item->objectName() == QLatin1String("quick-capture-text-field")) return true;
        return false;
    }

    double openPalette() {
        QElapsedTimer timer;
        timer.start();
        runDetached(showQuickCapturePalette(navigator), QStringLiteral("The palette"));
        while (!fieldHasFocus())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const QImage frame = window->grabWindow();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(frame.constBits());
        navigator->dismissAll();
        // The closed palette's items go by deleteLater, which a loop run from main never reaches by itself.
        while (navigator->count() > 0 ||
               findItem(window->contentItem(), QStringLiteral("quick-capture-text-field"))) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        settle();
        return seconds;
    }

    double openEmpty() {
        QObject* popup = window->property("empty").value<QObject*>();
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(popup, "open");
        while (!popup->property("opened").toBool())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const QImage frame = window->grabWindow();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(frame.constBits());
        QMetaObject::invokeMethod(popup, "close");
        while (popup->property("visible").toBool())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        settle();
        return seconds;
    }
};

Window* window = nullptr;

void BM_OpenQuickCapture(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(window->openPalette());
}
BENCHMARK(BM_OpenQuickCapture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenEmptyPopup(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(window->openEmpty());
}
BENCHMARK(BM_OpenEmptyPopup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication app(argc, argv);
    Window shared;
    window = &shared;
    // The very first opening also compiles and loads what later ones reuse.
    std::printf("First opening of the palette: %.1f ms\n", shared.openPalette() * 1e3);
    return runWithRatios(argc, argv,
                         {{"Open to first frame", "BM_OpenQuickCapture/iterations:20/manual_time",
                           "BM_OpenEmptyPopup/iterations:20/manual_time", "palette / empty popup"}});
}
