#pragma once

#include "app/core/oauth/oauth_browser.h"
#include "app/core/state/timer.h"
#include "engine/completion.h"

#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvel {

// The listener could not bind to the loopback address.
class LoopbackBindError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A short-lived HTTP listener on 127.0.0.1 that receives the browser's OAuth redirect for one sign-in.
// It answers only the request whose "state" matches (with a small confirmation page); anything else
// (a favicon, a stale tab) gets 204 and the wait goes on. The caller closes it on every path.
class LoopbackOAuthServer {
public:
    static constexpr std::chrono::seconds defaultWait{300};
    static constexpr const char* redirectPath = "/oauth2redirect";

    // Binds 127.0.0.1 on a port the system picks; throws LoopbackBindError when it cannot.
    static std::unique_ptr<LoopbackOAuthServer> start();
    ~LoopbackOAuthServer();
    LoopbackOAuthServer(const LoopbackOAuthServer&) = delete;
    LoopbackOAuthServer& operator=(const LoopbackOAuthServer&) = delete;

    quint16 port() const;
    // "http://127.0.0.1:<port>/oauth2redirect".
    QString redirectUri() const;

    // Opens the consent page in the browser and waits for the redirect carrying `expectedState`: its full
    // URI (the query holds "code" or "error"), or none when the wait ended without one (time limit,
    // cancel). Throws OAuthBrowserUnavailableException when the browser could not be opened.
    QCoro::Task<std::optional<QUrl>> runConsent(QUrl authorizationUrl, OAuthBrowser& browser,
                                                QString expectedState);
    // The listening half of runConsent: waits for the matching redirect, or none.
    QCoro::Task<std::optional<QUrl>> waitForRedirect(QString expectedState);

    // Ends a running wait with none.
    void cancel();
    // How long a wait lasts (tests shorten it).
    void setWaitLimit(std::chrono::milliseconds limit) { waitLimit_ = limit; }
    // Stops listening and drops open connections; safe to call twice.
    void close();

    // The page shown after a matching redirect.
    static QByteArray confirmationPage();

private:
    class Listener;
    LoopbackOAuthServer();
    void finish(std::optional<QUrl> result);

    std::unique_ptr<Listener> listener_;
    std::optional<engine::Completion<std::optional<QUrl>>> waiting_;
    QString expectedState_;
    Timer timer_;
    std::chrono::milliseconds waitLimit_ = defaultWait;
};

} // namespace orvel
