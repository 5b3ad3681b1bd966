#pragma once

#include "engine/engine.h"
#include "host/service/host_service.h"

#include <QPointF>
#include <QQuickWindow>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace orvel::host {

class NoteDropService;

// The main window: it hosts the engine's main view and keeps the native channel objects for the run. It is
// also where drags from other apps arrive: it takes them before Qt Quick does and hands them to note drop.
class MainWindow : public QQuickWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Starts the engine, which loads the App library from appLibraryPath and runs its entry, then runs the
    // start-up: every step of the list, in its order, creating its service on the engine's messenger.
    bool start(const QString& appLibraryPath, QString* error,
               const std::vector<HostServiceEntry>& services = hostServices(),
               const HostClock& clock = systemClock());

    // The start-up once the App library is in: every step of the list, in its order, on that messenger.
    // start runs it on the engine's; tests run it on a messenger of their own.
    void startServices(engine::BinaryMessenger& messenger, const std::vector<HostServiceEntry>& services,
                       const HostClock& clock = systemClock());

    engine::Engine& engine() { return *engine_; }
    // Every step of the start-up that ran, in order, empty ones included.
    QStringList startUpSteps() const;
    // The channels answered by the services created, in creation order.
    QStringList serviceNames() const;
    // The service created for that channel, or null.
    HostService* service(const QString& channel) const;

    // Shows the window un-minimised, in front and focused; where the desktop refuses the focus, the window
    // asks for the user's attention instead.
    void bringForward();

protected:
    bool event(QEvent* event) override;

private:
    struct Created {
        QString name;
        std::unique_ptr<HostService> service;
    };

    // A drag from another app, answered for note drop; true when the event was one.
    bool handleDrag(QEvent* event);

    std::unique_ptr<engine::Engine> engine_;
    // After the engine, so they go before its messenger does.
    std::vector<Created> services_;
    NoteDropService* noteDrop_ = nullptr;
    // Qt follows every drag's entry by a move to the same point; that move asks the library nothing more.
    std::optional<QPointF> enteredAt_;
};

} // namespace orvel::host
