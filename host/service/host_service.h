#pragma once

#include "engine/binary_messenger.h"
#include "host/clock/host_clock.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWindow;

namespace orvel::host {

// What the main window gives every native service it creates.
struct ServiceContext {
    engine::BinaryMessenger& messenger; // the host's end of the channels
    QWindow* window = nullptr;          // the main window; lives as long as the services
    const HostClock& clock;
};

// One native service: created once by the main window and kept for the whole run.
class HostService {
public:
    virtual ~HostService() = default;
};

struct HostServiceEntry {
    QString name; // the short name of the channel the service answers
    std::function<std::unique_ptr<HostService>(const ServiceContext&)> create;
};

// Every native service, each once, in the order the main window creates them. Each entry picks the
// service's backend: the desktop's where this machine has one, else the one that answers "unavailable".
const std::vector<HostServiceEntry>& hostServices();

} // namespace orvel::host
