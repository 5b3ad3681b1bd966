#pragma once

#include "engine/channel_value.h"

#include <memory>

namespace orvel::host {

// What shows the library's state outside the main window: the panel companion and the capture panel.
class CompanionMenu {
public:
    virtual ~CompanionMenu() = default;
    // The library can run commands now.
    virtual void ready() = 0;
    // The snapshot map the library pushed: the timer, the work day, the next meeting and today's tasks.
    virtual void update(const engine::ChannelValue& snapshot) = 0;
    // The capture palette in the capture panel closed.
    virtual void captureClosed() = 0;
};

// Shows nothing.
std::unique_ptr<CompanionMenu> nullCompanionMenu();

} // namespace orvel::host
