#pragma once

#include "app/core/platform/overlay_meeting.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace orvel {

// What puts join-overlay cards on screen and takes them away. None of these fails towards its caller: a
// refused call leaves the overlay as it is.
class JoinOverlayView {
public:
    virtual ~JoinOverlayView() = default;
    // Replaces whatever the overlay shows with exactly these cards and brings it up.
    virtual QCoro::Task<void> show(QList<OverlayMeeting> meetings) = 0;
    // Adds these cards to the overlay that is up.
    virtual QCoro::Task<void> append(QList<OverlayMeeting> meetings) = 0;
    virtual QCoro::Task<void> removeCard(const QString& key) = 0;
    // Closes the overlay and drops all its cards.
    virtual QCoro::Task<void> dismiss() = 0;
    virtual QCoro::Task<void> showError(const QString& key, const QString& message) = 0;
    virtual QCoro::Task<void> setRecording(const QString& key, bool recording) = 0;
};

} // namespace orvel
