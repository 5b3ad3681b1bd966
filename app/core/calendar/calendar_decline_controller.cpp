#include "app/core/calendar/calendar_decline_controller.h"

#include "app/core/calendar/calendar_sync_controller.h"
#include "app/core/database/database_provider.h"

#include <utility>

namespace orvel {

bool isMirroredFromGoogle(const Meeting& meeting) {
    return meeting.externalId && !meeting.externalId->isEmpty() && meeting.calendarSubscriptionId &&
           !meeting.calendarSubscriptionId->isEmpty();
}

CalendarDeclineController::CalendarDeclineController(std::shared_ptr<MeetingsDao> meetings,
                                                     std::shared_ptr<CalendarSubscriptionsDao> subscriptions,
                                                     std::shared_ptr<CalendarAccountsDao> accounts,
                                                     std::shared_ptr<CalendarAuthService> auth,
                                                     std::shared_ptr<GoogleCalendarApiClient> api,
                                                     CalendarAfterWrite afterWrite)
    : meetings_(std::move(meetings)), subscriptions_(std::move(subscriptions)),
      accounts_(std::move(accounts)), auth_(std::move(auth)), api_(std::move(api)),
      afterWrite_(std::move(afterWrite)) {}

QCoro::Task<std::optional<CalendarDeclineController::GoogleCopy>>
CalendarDeclineController::googleCopyOf(Meeting meeting) const {
    // The user is an attendee on Google only when Google gave the meeting a response status.
    if (!isMirroredFromGoogle(meeting) || !meeting.responseStatus) co_return std::nullopt;
    const std::optional<CalendarSubscription> subscription =
        co_await subscriptions_->getById(*meeting.calendarSubscriptionId);
    if (!subscription) co_return std::nullopt;
    const std::optional<CalendarAccount> account = co_await accounts_->getById(subscription->accountId);
    if (!account) co_return std::nullopt;
    co_return GoogleCopy{*subscription, *account};
}

QCoro::Task<void> CalendarDeclineController::declineStandalone(QString meetingId) {
    const std::optional<Meeting> meeting = co_await meetings_->getMeetingById(meetingId);
    if (!meeting) throw CalendarDeclineException(QStringLiteral("Meeting not found."));
    const std::optional<GoogleCopy> copy = co_await googleCopyOf(*meeting);
    if (!copy) {
        co_await meetings_->setResponseStatus(meetingId, CalendarResponseStatus::declined);
        co_return;
    }
    const QString token = co_await auth_->freshAccessToken(copy->account);
    co_await api_->declineEvent(token, copy->account.email, copy->subscription.externalId,
                                *meeting->externalId);
    co_await meetings_->setResponseStatus(meetingId, CalendarResponseStatus::declined);
    co_await afterWrite_();
}

QCoro::Task<void> CalendarDeclineController::declineRecurringInstance(QString seriesMeetingId,
                                                                      QDateTime occurrenceStart) {
    const std::optional<Meeting> series = co_await meetings_->getMeetingById(seriesMeetingId);
    if (!series) throw CalendarDeclineException(QStringLiteral("Recurring meeting not found."));
    const std::optional<GoogleCopy> copy = co_await googleCopyOf(*series);
    if (!copy) co_return;
    const QString token = co_await auth_->freshAccessToken(copy->account);
    co_await api_->declineRecurringInstance(token, copy->account.email, copy->subscription.externalId,
                                            occurrenceStart, *series->externalId);
    co_await afterWrite_();
}

const Provider<std::shared_ptr<CalendarDeclineController>> calendarDeclineControllerProvider{
    "calendarDeclineControllerProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        return std::make_shared<CalendarDeclineController>(
            ref.watch(meetingsDaoProvider), ref.watch(calendarSubscriptionsDaoProvider),
            ref.watch(calendarAccountsDaoProvider), ref.watch(calendarAuthServiceProvider),
            ref.watch(googleCalendarApiClientProvider),
            [container] { return container->notifier(calendarSyncControllerProvider).syncAll(); });
    }};

} // namespace orvel
