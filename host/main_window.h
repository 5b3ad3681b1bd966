#pragma once

#include "engine/engine.h"

#include <QQuickWindow>
#include <memory>

namespace orvel::host {

// The main window: it hosts the engine's main view and keeps the native channel objects for the run.
class MainWindow : public QQuickWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Starts the engine, which loads the App library from appLibraryPath and runs its entry.
    bool start(const QString& appLibraryPath, QString* error);

    engine::Engine& engine() { return *engine_; }

protected:
    bool event(QEvent* event) override;

private:
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace orvel::host
