#include "app/core/calendar/working_location_controller.h"

#include "app/core/calendar/calendar_sync_controller.h"
#include "app/core/database/database_provider.h"
#include "app/core/time/local_day.h"

#include <utility>

namespace orvel {

namespace {
const QString primaryCalendar = QStringLiteral("primary");
}

bool coversExactlyOneDay(const Meeting& meeting, const QDate& day) {
    if (!meeting.isAllDay) return false;
    const QDate start = localDate(meeting.startTime);
    return start == day && start.daysTo(localDate(meeting.endTime)) == 1;
}

WorkingLocationController::WorkingLocationController(std::shared_ptr<MeetingsDao> meetings,
                                                     std::shared_ptr<CalendarSubscriptionsDao> subscriptions,
                                                     std::shared_ptr<CalendarAccountsDao> accounts,
                                                     std::shared_ptr<CalendarAuthService> auth,
                                                     std::shared_ptr<GoogleCalendarApiClient> api,
                                                     CalendarAfterWrite afterWrite)
    : meetings_(std::move(meetings)), subscriptions_(std::move(subscriptions)),
      accounts_(std::move(accounts)), auth_(std::move(auth)), api_(std::move(api)),
      afterWrite_(std::move(afterWrite)) {}

QCoro::Task<void> WorkingLocationController::setWorkingLocation(QDate day,
                                                                std::optional<QString> existingMeetingId,
                                                                WorkingLocation location) {
    std::optional<Meeting> existing;
    if (existingMeetingId) existing = co_await meetings_->getMeetingById(*existingMeetingId);
    if (existing && isMirroredFromGoogle(*existing))
        co_await edit(*existing, day, location);
    else
        co_await create(day, location);
    co_await afterWrite_();
}

QCoro::Task<void> WorkingLocationController::create(QDate day, WorkingLocation location) {
    const std::vector<CalendarAccount> accounts = co_await accounts_->getAll();
    if (accounts.empty())
        throw WorkingLocationException(
            QStringLiteral("Connect a Google account to set your working location."));
    const CalendarAccount& account = accounts.front();
    const QString token = co_await auth_->freshAccessToken(account);
    co_await api_->insertWorkingLocation(token, primaryCalendar, day, location);
}

QCoro::Task<void> WorkingLocationController::edit(Meeting existing, QDate day, WorkingLocation location) {
    const std::optional<CalendarSubscription> subscription =
        co_await subscriptions_->getById(*existing.calendarSubscriptionId);
    if (!subscription)
        throw WorkingLocationException(QStringLiteral("The calendar for this entry is no longer connected."));
    const std::optional<CalendarAccount> account = co_await accounts_->getById(subscription->accountId);
    if (!account)
        throw WorkingLocationException(QStringLiteral("The account for this entry is no longer connected."));
    const QString token = co_await auth_->freshAccessToken(*account);
    const QString calendarId = subscription->externalId;
    if (existing.recurrence)
        co_await api_->patchRecurringWorkingLocationInstance(token, calendarId, *existing.externalId, day,
                                                             location);
    else if (coversExactlyOneDay(existing, day))
        co_await api_->patchWorkingLocationEvent(token, calendarId, *existing.externalId, location);
    else
        co_await api_->insertWorkingLocation(token, calendarId, day, location);
}

const Provider<std::shared_ptr<WorkingLocationController>> workingLocationControllerProvider{
    "workingLocationControllerProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        return std::make_shared<WorkingLocationController>(
            ref.watch(meetingsDaoProvider), ref.watch(calendarSubscriptionsDaoProvider),
            ref.watch(calendarAccountsDaoProvider), ref.watch(calendarAuthServiceProvider),
            ref.watch(googleCalendarApiClientProvider),
            [container] { return container->notifier(calendarSyncControllerProvider).syncAll(); });
    }};

} // namespace orvel
