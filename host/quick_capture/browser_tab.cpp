#include "host/quick_capture/browser_tab.h"

namespace orvel::host {

BrowserTabCapture captureFrontTab(const std::optional<QString>&) {
    return BrowserTabCapture::unavailable();
}

protocol::quick_capture::CapturePayload capturePayload(bool willRestorePrevious,
                                                       const std::optional<QString>& applicationId,
                                                       const BrowserTabCapture& tab) {
    const std::optional<QString> id =
        applicationId && !applicationId->isEmpty() ? applicationId : std::nullopt;
    protocol::quick_capture::CapturePayload payload;
    payload.willRestorePrevious = willRestorePrevious;
    switch (tab.kind) {
    case BrowserTabCapture::Kind::Captured:
        payload.browserUrl = tab.url;
        if (tab.title && !tab.title->isEmpty()) payload.browserTitle = tab.title;
        payload.browserBundleId = id;
        break;
    case BrowserTabCapture::Kind::Denied:
        payload.browserCaptureDenied = true;
        payload.browserBundleId = id;
        break;
    case BrowserTabCapture::Kind::Unavailable:
        break;
    }
    return payload;
}

} // namespace orvel::host
