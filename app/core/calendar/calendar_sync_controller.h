#pragma once

// The one place that runs a calendar sync and publishes what it is doing, for the shell's avatar and
// failure pill and for the settings sheet.
//
//   auto& sync = container.notifier(calendarSyncControllerProvider);
//   co_await sync.syncAll();                                  // scheduled, and after a write to Google
//   CalendarSyncResult result = co_await sync.syncAllWithResult(); // manual: failures show in the state

#include "app/core/database/tables/calendar_accounts.h"
#include "app/core/state/provider.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

struct CalendarSyncResult; // calendar_sync_service.h

enum class CalendarSyncActivity { idle, refreshingCalendars, syncing, failed };

// What calendar sync is doing, with the sentence shown for it.
struct CalendarSyncStatus {
    CalendarSyncActivity activity = CalendarSyncActivity::idle;
    std::optional<QString> message;

    bool operator==(const CalendarSyncStatus&) const = default;
};

// "1 calendar", "2 calendars".
QString calendarCountLabel(int count);

// Runs syncs one at a time. A sync asked for while one runs waits for it and then shares one more run
// with every other call that waited: an older full listing that commits last would otherwise delete an
// event a newer run had just mirrored. After every run that did not crash, newly mirrored meetings go to
// the project router.
class CalendarSyncController : public Notifier<CalendarSyncStatus> {
public:
    CalendarSyncStatus build() override { return {}; }

    // Per-calendar failures stay out of the state; only a crash shows (and is rethrown).
    QCoro::Task<void> syncAll(std::optional<QDateTime> now = std::nullopt);
    // The state says how many calendars failed.
    QCoro::Task<CalendarSyncResult> syncAllWithResult();
    // The state shows the refresh, and its failure in the account's words (rethrown).
    QCoro::Task<void> refreshCalendarsForAccount(CalendarAccount account);

    // A run is going, or waiting to follow the one that is.
    bool isSyncing() const { return running_ != nullptr; }

private:
    struct Run;

    QCoro::Task<CalendarSyncResult> join(std::optional<QDateTime> now, bool reportsFailures);
    QCoro::Task<void> drive(std::shared_ptr<Run> run);

    std::shared_ptr<Run> running_;
    std::shared_ptr<Run> queued_;
};

inline const NotifierProvider<CalendarSyncController> calendarSyncControllerProvider{
    "calendarSyncControllerProvider"};

} // namespace orvel
