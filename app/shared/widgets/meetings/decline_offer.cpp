#include "app/shared/widgets/meetings/decline_offer.h"

#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/calendar/calendar_decline_controller.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/google_calendar_event.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/widgets_log.h"

#include <QLoggingCategory>
#include <QVariantMap>
#include <utility>

namespace orvel {

namespace {

constexpr int declinedMs = 3000;
constexpr int failureMs = 4000;

QCoro::Task<void> declineOn(std::shared_ptr<CalendarDeclineController> declines,
                            DeclineOfferRequest request) {
    if (request.isOccurrence)
        co_await declines->declineRecurringInstance(request.meetingId, request.occurrenceStart);
    else
        co_await declines->declineStandalone(request.meetingId);
}

} // namespace

bool canOfferDecline(const std::optional<Meeting>& meeting, bool isOccurrence) {
    if (!meeting || !meeting->responseStatus || *meeting->responseStatus == CalendarResponseStatus::declined)
        return false;
    if (!meeting->externalId || meeting->externalId->isEmpty()) return false;
    return isOccurrence || (meeting->calendarSubscriptionId && !meeting->calendarSubscriptionId->isEmpty());
}

QString declineOfferMessage(const QString& title, DeclineOfferWording wording, bool isOccurrence) {
    const bool occurrence = wording == DeclineOfferWording::attendanceMenu && isOccurrence;
    QString message = QStringLiteral("You've marked '") + title +
                      QStringLiteral("' as not planning to attend. Would you like to decline ") +
                      (occurrence ? QStringLiteral("this occurrence") : QStringLiteral("this meeting")) +
                      QStringLiteral(" so the organizer knows you won't be attending?");
    if (occurrence) message += QStringLiteral(" Only this instance will be declined.");
    return message;
}

QString declineFailureMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CalendarWriteForbidden&) {
        return QStringLiteral("Reconnect calendar to decline meetings");
    } catch (...) {
        return QStringLiteral("Could not decline: ") + exceptionMessage(error);
    }
}

CalendarDeclineOffer::CalendarDeclineOffer(std::shared_ptr<RootNavigator> navigator,
                                           std::shared_ptr<MeetingsDao> meetings,
                                           std::shared_ptr<CalendarDeclineController> declines)
    : navigator_(std::move(navigator)), meetings_(std::move(meetings)), declines_(std::move(declines)) {}

QCoro::Task<void> CalendarDeclineOffer::offer(DeclineOfferRequest request,
                                              QPointer<SnackBarMessenger> messenger) {
    const auto meetings = meetings_;
    const auto navigator = navigator_;
    const auto declines = declines_;
    const std::optional<Meeting> meeting = co_await meetings->getMeetingById(request.meetingId);
    if (!messenger || !canOfferDecline(meeting, request.isOccurrence)) co_return;

    const QmlComponentName dialog{QString::fromLatin1(declineOfferModule),
                                  QString::fromLatin1(declineOfferDialogName)};
    const QVariantMap properties{
        {QStringLiteral("message"),
         declineOfferMessage(meeting->title, request.wording, request.isOccurrence)}};
    const QVariant answer = co_await navigator->show(dialog, properties);
    if (!messenger || answer.typeId() != QMetaType::Bool || !answer.toBool()) co_return;

    const Failure failure = co_await attempt(declineOn(declines, request));
    if (!messenger) co_return;
    if (!failure) {
        messenger->hideCurrent();
        messenger->showSelfDismissing(QStringLiteral("Declined ") + meeting->title, {}, declinedMs);
        co_return;
    }
    qCWarning(lcWidgets).noquote() << "Declining a meeting failed:" << exceptionDetails(failure.error);
    messenger->showSelfDismissing(declineFailureMessage(failure.error), {}, failureMs);
}

const Provider<std::shared_ptr<DeclineOffer>> declineOfferProvider{
    "declineOfferProvider", [](Ref& ref) -> std::shared_ptr<DeclineOffer> {
        return std::make_shared<CalendarDeclineOffer>(ref.watch(rootNavigatorKey),
                                                      ref.watch(meetingsDaoProvider),
                                                      ref.watch(calendarDeclineControllerProvider));
    }};

} // namespace orvel
