// Opening the settings sheet, from the call to the first frame that shows it, offscreen, against opening an
// empty modal Popup of the same size in the same window: what the sheet's own content costs on top of any
// popup. Each side is opened and closed many times, so the figures are those of a later opening; the first
// one is reported on its own line. The summary at the end prints the ratio.
#include "app/core/database/database_provider.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "bench/support/bench_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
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
import Orvel

ApplicationWindow {
    width: 1200
    height: 800
    visible: true
    font: Theme.font
    color: Theme.palette.background
    property alias sheet: sheet
    property alias empty: empty

    SettingsSheet {
        id: sheet
    }

    Popup {
        id: empty
        parent: Overlay.overlay
        modal: true
        width: sheet.width
        height: sheet.height
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
    }
}
)";

struct Window {
    QTemporaryDir dir;
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path())}};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    Window() {
        setProviderContainer(engine, &container);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(host, QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("BenchHost.qml"))));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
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

    // Seconds from open() to the end of the first frame drawn after it; then closes it again, untimed.
    double openToFirstFrame(const char* name) {
        QObject* popup = window->property(name).value<QObject*>();
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(popup, "open");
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

void BM_OpenSettingsSheet(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(window->openToFirstFrame("sheet"));
}
BENCHMARK(BM_OpenSettingsSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenEmptyPopup(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(window->openToFirstFrame("empty"));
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
    std::printf("First opening of the sheet: %.1f ms\n", shared.openToFirstFrame("sheet") * 1e3);
    return runWithRatios(argc, argv,
                         {{"Open to first frame", "BM_OpenSettingsSheet/iterations:20/manual_time",
                           "BM_OpenEmptyPopup/iterations:20/manual_time", "sheet / empty popup"}});
}
