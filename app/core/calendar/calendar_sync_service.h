#pragma once

// Mirrors the events of every enabled Google calendar into the meetings table. Google is the source;
// the rows are a mirror that the app enriches with columns of its own (project, note, attendance intent,
// status, actual contribution), which sync never writes. Each calendar is listed in full at least once
// a week and incrementally with Google's sync token in between; all of one calendar's writes go in one
// transaction, and a calendar that fails is reported without stopping the others.
//
//   CalendarSyncResult result = co_await ref.read(calendarSyncServiceProvider)->syncAllWithResult();

#include "app/core/calendar/calendar_auth_service.h"
#include "app/core/calendar/google_calendar_api_client.h"
#include "app/core/database/daos/calendar_accounts_dao.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/calendar_subscriptions.h"
#include "app/core/meetings/google_calendar_event.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// One calendar that could not be synced, and why.
struct CalendarSyncFailure {
    CalendarSubscription subscription;
    std::exception_ptr error;
};

// The calendars that failed, in the order they were synced.
struct CalendarSyncResult {
    std::vector<CalendarSyncFailure> failures;
    bool hasFailures() const { return !failures.empty(); }
};

// What applying one listing did.
struct CalendarListingApplied {
    int upserted = 0;
    int deleted = 0;
    int skippedExceptions = 0;
    // The audio of recordings whose meetings the listing deleted, to delete once the rows are gone.
    QStringList orphanedAudio;
};

class CalendarSyncService {
public:
    static constexpr qint64 fullSyncIntervalSeconds = 604800; // 7 days
    static constexpr qint64 pruneHorizonSeconds = 2592000;    // 30 days

    // Deletes recorded audio files; its failure is logged, never a calendar's failure.
    using DeleteAudio = std::function<QCoro::Task<void>(QStringList)>;

    CalendarSyncService(std::shared_ptr<CalendarAccountsDao> accounts,
                        std::shared_ptr<CalendarSubscriptionsDao> subscriptions,
                        std::shared_ptr<MeetingsDao> meetings, std::shared_ptr<CalendarAuthService> auth,
                        std::shared_ptr<GoogleCalendarApiClient> api, DeleteAudio deleteAudio);
    virtual ~CalendarSyncService() = default;

    // Every enabled calendar, one after another; the failures of single calendars are not thrown. `now`
    // (the current time by default) decides which calendars are due a full listing and what is old.
    virtual QCoro::Task<void> syncAll(std::optional<QDateTime> now = std::nullopt);
    // The same work, with the calendars that failed.
    virtual QCoro::Task<CalendarSyncResult> syncAllWithResult(std::optional<QDateTime> now = std::nullopt);
    // Stores the account's calendar list: new calendars come enabled and unsynced, known ones take the
    // new name and colour, and calendars gone from the list stay.
    virtual QCoro::Task<void> refreshCalendarsForAccount(CalendarAccount account);

    // Applies one listing of the calendar (database worker only, inside a transaction): masters and
    // single events first, then exceptions once their master is known, deletions, and on a full listing
    // the events it no longer holds; then old rows are pruned and the next sync token stored. `updatedAt`
    // is the clock's time, read on the UI thread.
    static CalendarListingApplied applyListing(SqlConnection& c, const MeetingsDao& meetings,
                                               const CalendarSubscriptionsDao& subscriptions,
                                               const CalendarSubscription& subscription,
                                               const GoogleCalendarEventsPage& listing, bool fullSync,
                                               const QDateTime& now, const QDateTime& updatedAt);

private:
    QCoro::Task<void> syncSubscription(CalendarSubscription subscription, CalendarAccount account,
                                       QDateTime now);

    std::shared_ptr<CalendarAccountsDao> accounts_;
    std::shared_ptr<CalendarSubscriptionsDao> subscriptions_;
    std::shared_ptr<MeetingsDao> meetings_;
    std::shared_ptr<CalendarAuthService> auth_;
    std::shared_ptr<GoogleCalendarApiClient> api_;
    DeleteAudio deleteAudio_;
};

extern const Provider<std::shared_ptr<CalendarSyncService>> calendarSyncServiceProvider;

} // namespace orvel
