#pragma once

// Declining a mirrored meeting on Google: the whole meeting, or one occurrence of a series. Every write
// that reaches Google is followed by a full sync, awaited, so the rows show the decline before the caller
// says it is done.
//
//   auto declines = ref.watch(calendarDeclineControllerProvider);
//   co_await declines->declineStandalone(meetingId);

#include "app/core/calendar/calendar_auth_service.h"
#include "app/core/calendar/google_calendar_api_client.h"
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel {

// What runs after a write to Google: a full calendar sync.
using CalendarAfterWrite = std::function<QCoro::Task<void>()>;

class CalendarDeclineController {
public:
    CalendarDeclineController(std::shared_ptr<MeetingsDao> meetings,
                              std::shared_ptr<CalendarSubscriptionsDao> subscriptions,
                              std::shared_ptr<CalendarAccountsDao> accounts,
                              std::shared_ptr<CalendarAuthService> auth,
                              std::shared_ptr<GoogleCalendarApiClient> api, CalendarAfterWrite afterWrite);

    // Declines a single meeting, or a whole series given its series row. A meeting Google cannot be told
    // about (made in the app, organised by the user, or whose calendar is gone) is declined here only.
    // Throws CalendarDeclineException for a missing meeting, and whatever the token or the write throws.
    QCoro::Task<void> declineStandalone(QString meetingId);
    // Declines the one occurrence of the series row that starts at `occurrenceStart`. Nothing is written
    // here: the declined occurrence arrives through the sync. An occurrence Google cannot be told about is
    // left alone.
    QCoro::Task<void> declineRecurringInstance(QString seriesMeetingId, QDateTime occurrenceStart);

private:
    struct GoogleCopy {
        CalendarSubscription subscription;
        CalendarAccount account;
    };
    // The calendar and account the meeting was mirrored from, while both are still connected.
    QCoro::Task<std::optional<GoogleCopy>> googleCopyOf(Meeting meeting) const;

    std::shared_ptr<MeetingsDao> meetings_;
    std::shared_ptr<CalendarSubscriptionsDao> subscriptions_;
    std::shared_ptr<CalendarAccountsDao> accounts_;
    std::shared_ptr<CalendarAuthService> auth_;
    std::shared_ptr<GoogleCalendarApiClient> api_;
    CalendarAfterWrite afterWrite_;
};

// A meeting row Google knows as an event of one of the user's calendars.
bool isMirroredFromGoogle(const Meeting& meeting);

extern const Provider<std::shared_ptr<CalendarDeclineController>> calendarDeclineControllerProvider;

} // namespace orvel
