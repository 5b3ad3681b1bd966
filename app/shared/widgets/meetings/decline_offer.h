#pragma once

#include "app/core/database/tables/meetings.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class CalendarDeclineController;
class MeetingsDao;
class RootNavigator;
class SnackBarMessenger;

// The offer's module and root-navigator name.
inline constexpr const char* declineOfferModule = "Orvel.Widgets";
inline constexpr const char* declineOfferDialogName = "DeclineOfferDialog";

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
// messenger. The messenger belongs to the screen: once it is gone, nothing more is asked or shown.
class DeclineOffer {
public:
    virtual ~DeclineOffer() = default;
    virtual QCoro::Task<void> offer(DeclineOfferRequest request, QPointer<SnackBarMessenger> messenger) = 0;
};

// Whether Google can be asked to decline the (reloaded) meeting: it is there, not declined already, the
// user is an attendee on Google (a response status) and it has its Google id; a whole meeting also needs
// its calendar.
bool canOfferDecline(const std::optional<Meeting>& meeting, bool isOccurrence);
// The question under "Decline meeting?".
QString declineOfferMessage(const QString& title, DeclineOfferWording wording, bool isOccurrence);
// What a failed decline says: "Reconnect calendar to decline meetings" when Google refused the write,
// else "Could not decline: " and the error.
QString declineFailureMessage(const std::exception_ptr& error);

// Asks on the root navigator and declines through the controller.
class CalendarDeclineOffer final : public DeclineOffer {
public:
    CalendarDeclineOffer(std::shared_ptr<RootNavigator> navigator, std::shared_ptr<MeetingsDao> meetings,
                         std::shared_ptr<CalendarDeclineController> declines);
    QCoro::Task<void> offer(DeclineOfferRequest request, QPointer<SnackBarMessenger> messenger) override;

private:
    std::shared_ptr<RootNavigator> navigator_;
    std::shared_ptr<MeetingsDao> meetings_;
    std::shared_ptr<CalendarDeclineController> declines_;
};

extern const Provider<std::shared_ptr<DeclineOffer>> declineOfferProvider;

} // namespace orvel
