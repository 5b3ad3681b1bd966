#pragma once

#include "engine/protocol/activity.h"

#include <memory>
#include <optional>

namespace orvel::host {

// Which application and document are in front, and whether this app may look.
class ActivitySource {
public:
    virtual ~ActivitySource() = default;
    virtual bool isTrusted() = 0;
    // May show the desktop's own prompt for the permission.
    virtual bool requestAccess() = 0;
    // None when no application is in front.
    virtual std::optional<protocol::activity::Reading> read() = 0;
};

// May not look, and sees nothing in front.
std::unique_ptr<ActivitySource> nullActivitySource();

} // namespace orvel::host
