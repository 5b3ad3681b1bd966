#pragma once

#include "app/core/state/provider.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvel {

// No browser could be opened for a sign-in.
class OAuthBrowserUnavailableException : public std::runtime_error {
public:
    OAuthBrowserUnavailableException() : std::runtime_error("No browser could be opened for the sign-in.") {}
};

// Shows an OAuth consent page. The system browser cannot tell when the user closes it, so the wait for
// the redirect ends by the listener's own time limit or the caller's cancel.
class OAuthBrowser {
public:
    virtual ~OAuthBrowser() = default;
    // Opens the page; false when no browser could be opened.
    virtual QCoro::Task<bool> open(QUrl url) = 0;
};

// The user's default web browser, never an embedded view.
class ExternalOAuthBrowser final : public OAuthBrowser {
public:
    using Launch = std::function<bool(const QUrl&)>;
    // By default the desktop's handler for the URL (QDesktopServices::openUrl).
    explicit ExternalOAuthBrowser(Launch launch = {});
    QCoro::Task<bool> open(QUrl url) override;

private:
    Launch launch_;
};

// The browser every Google sign-in uses.
std::shared_ptr<OAuthBrowser> platformOAuthBrowser();

// The browser of every sign-in in the app (tests put a scripted one in its place).
inline const Provider<std::shared_ptr<OAuthBrowser>> oauthBrowserProvider{
    "oauthBrowserProvider", [](Ref&) { return platformOAuthBrowser(); }};

} // namespace orvel
