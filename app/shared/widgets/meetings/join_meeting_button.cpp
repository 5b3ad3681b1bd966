#include "app/shared/widgets/meetings/join_meeting_button.h"

#include "app/core/meetings/meeting_link.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/layout/snack_bar.h"

namespace orvel {

QString joinMeetingTooltip(const QString& url) {
    return QStringLiteral("Join ") + MeetingLink::providerLabel(url);
}

bool openMeetingLink(UrlOpener& opener, SnackBarMessenger* messenger, const QString& url) {
    if (isOpenableExternalLink(url) && opener.open(QUrl(url.trimmed(), QUrl::StrictMode))) return true;
    if (messenger) messenger->showSelfDismissing(meetingLinkNotOpenedMessage);
    return false;
}

void JoinMeetingLink::setUrl(const QString& url) {
    if (url == url_) return;
    url_ = url;
    emit urlChanged();
}

bool JoinMeetingLink::open(SnackBarMessenger* messenger) {
    if (!isAttached()) return false;
    const auto opener = container().read(urlOpenerProvider);
    return openMeetingLink(*opener, messenger, url_);
}

} // namespace orvel
