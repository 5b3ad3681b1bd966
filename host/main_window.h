#pragma once

#include "engine/engine.h"
#include "host/service/host_service.h"

#include <QQuickWindow>
#include <QStringList>
#include <memory>
#include <vector>

namespace orvel::host {

// The main window: it hosts the engine's main view and keeps the native channel objects for the run.
class MainWindow : public QQuickWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Starts the engine, which loads the App library from appLibraryPath and runs its entry, then creates
    // every native service of the list, in its order, on the engine's messenger.
    bool start(const QString& appLibraryPath, QString* error,
               const std::vector<HostServiceEntry>& services = hostServices(),
               const HostClock& clock = systemClock());

    engine::Engine& engine() { return *engine_; }
    // The channels answered by the services created, in creation order.
    QStringList serviceNames() const;
    // The service created for that channel, or null.
    HostService* service(const QString& channel) const;

protected:
    bool event(QEvent* event) override;

private:
    struct Created {
        QString name;
        std::unique_ptr<HostService> service;
    };

    std::unique_ptr<engine::Engine> engine_;
    // After the engine, so they go before its messenger does.
    std::vector<Created> services_;
};

} // namespace orvel::host
