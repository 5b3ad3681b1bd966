#pragma once

#include "app/core/state/provider.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

class SnackBarMessenger;

// Which words the offer to decline on Google uses: the attendance menu names "this occurrence" or "this
// meeting"; the meeting editor always "this meeting".
enum class DeclineOfferWording { attendanceMenu, meetingEditor };

// What was just marked as not attending.
struct DeclineOfferRequest {
    QString meetingId;
    bool isOccurrence = false;
    QDateTime occurrenceStart;
    DeclineOfferWording wording = DeclineOfferWording::attendanceMenu;
    bool operator==(const DeclineOfferRequest&) const = default;
};

// After the user says they will not attend a meeting that has not happened, the attendance menu and the
// meeting editor hand it here: it decides whether Google can be told, asks, declines and reports on the
// messenger. Until the calendar can be written to, it offers nothing.
class DeclineOffer {
public:
    virtual ~DeclineOffer() = default;
    virtual QCoro::Task<void> offer(DeclineOfferRequest request, QPointer<SnackBarMessenger> messenger) = 0;
};

extern const Provider<std::shared_ptr<DeclineOffer>> declineOfferProvider;

} // namespace orvel
