#pragma once

// What the tests that run the whole app share: the window that hosts the app's root view, as the
// executable shows it, and the app-data folder answer AppRuntime asks for.

#include "tests/support/qml_window.h"

#include <QQuickWindow>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel::test {

inline constexpr const char* appWindowQml = R"(
import QtQuick
import QtQuick.Controls
import Orvel

ApplicationWindow {
    visible: true
    property alias root: root

    OrvelApp {
        id: root
    }
}
)";

// AppRuntime's app-data folder: the given one, at once.
inline QCoro::Task<QString> appDataIn(QString directory) {
    co_return directory;
}

// The app's window over the container, at that size, shown, with the theme's animations off; none (and
// the QML error in `error`) when it cannot be built.
inline std::unique_ptr<QQuickWindow> showAppWindow(QQmlEngine& engine, ProviderContainer& container,
                                                   QSize size, QString* error) {
    return showQmlWindow(engine, container, appWindowQml, error, size);
}

// Takes the root view down first and lets the window draw once more, so nothing outlives its engine.
inline void closeAppWindow(std::unique_ptr<QQuickWindow>& window) {
    if (!window) return;
    delete window->property("root").value<QObject*>();
    window->grabWindow();
    window.reset();
}

} // namespace orvel::test
