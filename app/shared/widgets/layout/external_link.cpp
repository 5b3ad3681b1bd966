#include "app/shared/widgets/layout/external_link.h"

#include "app/shared/widgets/layout/snack_bar.h"

#include <QDesktopServices>

namespace orvel {

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

const Provider<std::shared_ptr<UrlOpener>> urlOpenerProvider{
    "urlOpenerProvider",
    [](Ref&) -> std::shared_ptr<UrlOpener> { return std::make_shared<DesktopUrlOpener>(); }};

bool isOpenableExternalLink(const QString& url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

bool openExternalLink(UrlOpener& opener, SnackBarMessenger* messenger, const QString& url) {
    if (isOpenableExternalLink(url) && opener.open(QUrl(url.trimmed(), QUrl::StrictMode))) return true;
    if (messenger) messenger->showSelfDismissing(linkNotOpenedMessage);
    return false;
}

} // namespace orvel
