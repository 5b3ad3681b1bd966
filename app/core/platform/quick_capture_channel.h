#pragma once

#include "engine/method_channel.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The front browser tab noted when the hot key was pressed.
struct BrowserTab {
    QString url;                  // an http or https address with a host
    std::optional<QString> title; // never blank

    bool operator==(const BrowserTab&) const = default;
};

// One press of the quick-capture hot key (also what the capture panel is opened with).
struct QuickCaptureHotkey {
    bool willRestorePrevious = false; // the native side will bring the previous application back
    std::optional<BrowserTab> browserTab;
    bool browserCaptureDenied = false; // the system refused to let the app read the browser

    // Decodes the native payload; anything it does not recognise is left out, never an error.
    static QuickCaptureHotkey fromNative(const engine::ChannelValue& payload);

    bool operator==(const QuickCaptureHotkey&) const = default;
};

// The global quick-capture hot key. Presses arrive at `onHotkey` once the quick-capture controller has set
// it; earlier presses are dropped.
class QuickCaptureChannel {
public:
    using HotkeyHandler = std::function<void(const QuickCaptureHotkey&)>;

    explicit QuickCaptureChannel(engine::BinaryMessenger& messenger);
    ~QuickCaptureChannel();
    QuickCaptureChannel(const QuickCaptureChannel&) = delete;
    QuickCaptureChannel& operator=(const QuickCaptureChannel&) = delete;

    void setOnHotkey(HotkeyHandler handler) { onHotkey_ = std::move(handler); }

    // Whether the hot key is registered; false when refused or unanswered.
    QCoro::Task<bool> getRegistrationStatus() const;
    // The palette has closed: the native side re-activates the application the user came from.
    QCoro::Task<void> captureDidDismiss() const;

    // Stops taking native calls and forgets the callback.
    void dispose();

private:
    engine::MethodChannel channel_;
    HotkeyHandler onHotkey_;
    bool disposed_ = false;
};

} // namespace orvel
