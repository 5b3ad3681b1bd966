#pragma once

// What the tests that run the whole app share: the window that hosts the app's root view, as the
// executable shows it, and the app-data folder answer AppRuntime asks for.

#include <QString>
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

} // namespace orvel::test
