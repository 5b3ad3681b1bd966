#pragma once

// Starts the whole app as the executable does (appMain), into a window of the test's, with the native
// end played over a messenger pair the test can answer on (pair.first()).

#include "app/shell/app_main.h"
#include "engine/binary_messenger.h"
#include "tests/support/app_window.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <memory>

namespace orvel::test {

class InAppHost : public AppStartupHost {
public:
    InAppHost(QString directory, QSize size) : directory_(std::move(directory)), size_(size) {}

    void bindUiToolkit() override {}
    QCoro::Task<QString> initAppDataDirectory() override { return appDataIn(directory_); }
    engine::BinaryMessenger& messenger() override { return pair.second(); }
    void showStartupError(const QString& message) override { error = message; }
    void runApp(ProviderContainer& container) override {
        window = showAppWindow(engine, container, size_, &error);
    }

    engine::MessengerPair pair;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QString error;

private:
    QString directory_;
    QSize size_;
};

} // namespace orvel::test
