#pragma once

// What the tests that run the whole app share: the window that hosts the app's root view, as the
// executable shows it, and the app-data folder answer AppRuntime asks for.

#include "app/core/state/view_model.h"
#include "app/shell/app_main.h"
#include "tests/support/qml_window.h"

#include <QQuickWindow>
#include <QString>
#include <chrono>
#include <gtest/gtest.h>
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

// Takes the root view down first and lets the window draw once more, so nothing outlives its engine; then,
// as the app does when it quits, lets the work it left running end while the container, the database and
// the channels it uses are still there. Disposed first, they would be used by that work later, in another
// test.
inline void closeAppWindow(std::unique_ptr<QQuickWindow>& window) {
    if (!window) return;
    auto* root = window->property("root").value<QObject*>();
    ProviderContainer* container = root ? providerContainer(qmlEngine(root)) : nullptr;
    delete root;
    window->grabWindow();
    window.reset();
    if (!container) return;
    const QStringList left = settleDetachedWork(*container, std::chrono::seconds(10));
    EXPECT_TRUE(left.isEmpty()) << "Work still running: " << left.join(QStringLiteral(", ")).toStdString();
}

} // namespace orvel::test
