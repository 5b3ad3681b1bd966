#pragma once

#include "engine/protocol/quick_capture.h"

#include <QString>
#include <optional>

namespace orvel::host {

// What reading the front browser's tab gave.
struct BrowserTabCapture {
    enum class Kind { Captured, Denied, Unavailable };

    Kind kind = Kind::Unavailable;
    QString url;                  // when captured
    std::optional<QString> title; // when captured, and the tab has one

    static BrowserTabCapture captured(QString url, std::optional<QString> title = std::nullopt) {
        return {Kind::Captured, std::move(url), std::move(title)};
    }
    // The browser or the system refused to let this app read the tab.
    static BrowserTabCapture denied() { return {Kind::Denied, {}, {}}; }
    static BrowserTabCapture unavailable() { return {}; }
};

// No browser on this desktop lets another application read its front tab: always unavailable, whatever
// the application in front.
BrowserTabCapture captureFrontTab(const std::optional<QString>& applicationId);

// The capture payload of a hot-key press or a panel request: the tab's address and title when captured
// (a title only when not empty), the refusal when denied, and the application's id with either; nothing of
// the browser when unavailable.
protocol::quick_capture::CapturePayload capturePayload(bool willRestorePrevious,
                                                       const std::optional<QString>& applicationId,
                                                       const BrowserTabCapture& tab);

} // namespace orvel::host
