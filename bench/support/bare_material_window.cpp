// The baseline of the start-up benchmark: the least a Qt Quick app in the Material style does before it
// shows content (one window, one label), reporting its first content frame as Orvel does, and then
// closing or, given "--report-first-frame-and-stay", staying open as Orvel does.
#include "host/window/first_frame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
ApplicationWindow {
    width: 1280; height: 820; visible: true
    Material.theme: Material.Light
    Label { anchors.centerIn: parent; text: "Orvel" }
}
)");
    auto* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;
    // Given the option Orvel takes for it, it stays open to be measured at rest.
    const bool stay = app.arguments().contains(QStringLiteral("--report-first-frame-and-stay"));
    orvel::host::reportFirstContentFrame(*window, orvel::host::hasAnyItem,
                                         stay ? orvel::host::AfterFirstContent::stay
                                              : orvel::host::AfterFirstContent::close);
    return app.exec();
}
