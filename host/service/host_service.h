#pragma once

#include "engine/binary_messenger.h"
#include "host/clock/host_clock.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWindow;

namespace orvel::engine {
class Engine;
}

namespace orvel::host {

class HostService;

// What the main window gives every native service it creates.
struct ServiceContext {
    engine::BinaryMessenger& messenger; // the host's end of the channels
    QWindow* window = nullptr;          // the main window; lives as long as the services
    const HostClock& clock;
    // Brings the main window to the front, un-minimised; what a notification tap, a companion command that
    // needs the app and the panel's "Open Orvel" call. Does nothing once the window is gone.
    std::function<void()> bringForward = {};
    // A service an earlier step of the start-up created, by the step's name; null when there is none. How
    // the panels reach the companion bridge, which they share.
    std::function<HostService*(const QString& step)> created = {};
    // The engine rendering the main window, which can render further views (the capture panel); null where
    // the services run without one.
    engine::Engine* engine = nullptr;
};

// One native service: created once by the main window and kept for the whole run.
class HostService {
public:
    virtual ~HostService() = default;
};

// One step of the main window's start-up: a native service, named by the short name of the channel it
// answers (or by what it is, for one without a channel). A step whose service is not built yet gives null:
// it keeps its place in the order, and nothing answers for it.
struct HostServiceEntry {
    QString name;
    std::function<std::unique_ptr<HostService>(const ServiceContext&)> create;
};

// A step that keeps its place in the start-up and creates nothing yet.
HostServiceEntry emptyStep(QString name);

// The main window's start-up: every native service, each once, in the order it creates them. Each entry
// picks the service's backend: the desktop's where this machine has one, else the one that answers
// "unavailable".
const std::vector<HostServiceEntry>& hostServices();

} // namespace orvel::host
