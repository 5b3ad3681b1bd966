#pragma once

#include "engine/protocol/quick_capture.h"

#include <functional>
#include <memory>

namespace orvel::host {

// The global quick-capture hot key, and going back to the application the user pressed it in.
class GlobalHotkey {
public:
    virtual ~GlobalHotkey() = default;
    virtual bool isRegistered() = 0;
    // Brings back the application that was in front when the hot key was pressed.
    virtual void restorePrevious() = 0;
    // Called on the main thread with every press.
    virtual void
    setOnPressed(std::function<void(const protocol::quick_capture::CapturePayload&)> onPressed) = 0;
};

// Never registered, never pressed.
std::unique_ptr<GlobalHotkey> nullGlobalHotkey();

} // namespace orvel::host
