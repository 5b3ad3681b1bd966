#pragma once

#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

class UrlOpener;

inline const QString meetingLinkNotOpenedMessage = QStringLiteral("Couldn't open the meeting link");

// "Join " and the link's service: "Join Zoom", "Join Google Meet", "Join meeting".
QString joinMeetingTooltip(const QString& url);

// Meeting links come from calendar invitations, which anyone can send: only an http or https address
// with a host goes to the desktop. Anything else, or a link the desktop would not open, says "Couldn't
// open the meeting link" on the messenger when there is one. True when opened.
bool openMeetingLink(UrlOpener& opener, SnackBarMessenger* messenger, const QString& url);

// The join button's link (JoinMeetingButton.qml).
class JoinMeetingLink : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY urlChanged)
public:
    using ViewModel::ViewModel;

    QString url() const { return url_; }
    void setUrl(const QString& url);
    QString tooltip() const { return joinMeetingTooltip(url_); }

    // messenger may be null: then a failure shows nothing.
    Q_INVOKABLE bool open(orvel::SnackBarMessenger* messenger);

signals:
    void urlChanged();

protected:
    void bind(ProviderContainer&) override {}

private:
    QString url_;
};

} // namespace orvel
