#include "app/core/oauth/oauth_browser.h"

#include <QDesktopServices>

namespace orvel {

ExternalOAuthBrowser::ExternalOAuthBrowser(Launch launch) : launch_(std::move(launch)) {
    if (!launch_) launch_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QCoro::Task<bool> ExternalOAuthBrowser::open(QUrl url) {
    co_return launch_(url);
}

std::shared_ptr<OAuthBrowser> platformOAuthBrowser() {
    return std::make_shared<ExternalOAuthBrowser>();
}

} // namespace orvel
