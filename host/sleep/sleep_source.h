#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvel::host {

// When the machine last went to sleep, and its wake-ups, in the host's words.
class SleepSource {
public:
    virtual ~SleepSource() = default;
    // The last system sleep known, in milliseconds since the epoch.
    virtual std::optional<std::int64_t> lastSleepMillis() = 0;
    // Called on the main thread after every wake-up.
    virtual void setOnWake(std::function<void()> onWake) = 0;
};

// Knows no sleep and never sees a wake-up.
std::unique_ptr<SleepSource> nullSleepSource();

} // namespace orvel::host
