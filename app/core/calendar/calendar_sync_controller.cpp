#include "app/core/calendar/calendar_sync_controller.h"

#include "app/core/ai_assist/mirrored_meeting_router.h"
#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/shared_future.h"
#include "app/core/calendar/calendar_error_message.h"
#include "app/core/calendar/calendar_log.h"
#include "app/core/calendar/calendar_sync_service.h"

#include <QLoggingCategory>
#include <utility>

namespace orvel {

namespace {

const CalendarSyncStatus syncing{CalendarSyncActivity::syncing, QStringLiteral("Syncing calendars...")};
const CalendarSyncStatus crashed{CalendarSyncActivity::failed, QStringLiteral("Couldn't sync calendars.")};

} // namespace

// One sync run and the callers that share it.
struct CalendarSyncController::Run {
    SharedFuture<CalendarSyncResult> done;
    std::optional<QDateTime> now;
    bool reportsFailures = false;
};

QString calendarCountLabel(int count) {
    return count == 1 ? QStringLiteral("1 calendar") : QStringLiteral("%1 calendars").arg(count);
}

QCoro::Task<void> CalendarSyncController::syncAll(std::optional<QDateTime> now) {
    co_await join(std::move(now), false);
}

QCoro::Task<CalendarSyncResult> CalendarSyncController::syncAllWithResult() {
    co_return co_await join(std::nullopt, true);
}

QCoro::Task<CalendarSyncResult> CalendarSyncController::join(std::optional<QDateTime> now,
                                                             bool reportsFailures) {
    std::shared_ptr<Run> run;
    bool starts = false;
    if (!running_) {
        running_ = std::make_shared<Run>();
        run = running_;
        starts = true;
    } else {
        if (!queued_) queued_ = std::make_shared<Run>();
        run = queued_;
    }
    if (now) run->now = now;
    run->reportsFailures = run->reportsFailures || reportsFailures;
    const SharedFuture<CalendarSyncResult> done = run->done;
    if (starts) runDetached(drive(run), QStringLiteral("Calendar sync"));
    co_return co_await done;
}

QCoro::Task<void> CalendarSyncController::drive(std::shared_ptr<Run> run) {
    const auto alive = lifetime();
    setState(syncing);
    const auto service = ref().read(calendarSyncServiceProvider);
    const auto router = ref().read(mirroredMeetingRouterProvider);

    std::optional<CalendarSyncResult> result;
    std::exception_ptr error;
    try {
        result = co_await service->syncAllWithResult(run->now);
    } catch (...) {
        error = std::current_exception();
    }
    if (alive.expired()) {
        if (error)
            run->done.reject(error);
        else
            run->done.resolve(std::move(*result));
        co_return;
    }

    if (error) {
        setState(crashed);
    } else if (!queued_) {
        if (run->reportsFailures && result->hasFailures())
            setState(
                {CalendarSyncActivity::failed,
                 QStringLiteral("Couldn't sync %1.").arg(calendarCountLabel(int(result->failures.size())))});
        else
            setState({});
    }
    if (!error) {
        try {
            co_await router->routeNewlyMirrored();
        } catch (...) {
            qCWarning(lcCalendar).noquote()
                << "Routing mirrored meetings failed:" << exceptionDetails(std::current_exception());
        }
    }

    std::shared_ptr<Run> next;
    if (!alive.expired()) {
        next = std::exchange(queued_, nullptr);
        running_ = next;
    }
    // Waiters resume here; one that asks again joins the next run, or starts a new one.
    if (error)
        run->done.reject(error);
    else
        run->done.resolve(std::move(*result));
    if (next) runDetached(drive(next), QStringLiteral("Calendar sync"));
}

QCoro::Task<void> CalendarSyncController::refreshCalendarsForAccount(CalendarAccount account) {
    const auto alive = lifetime();
    setState({CalendarSyncActivity::refreshingCalendars, QStringLiteral("Updating calendars...")});
    const auto service = ref().read(calendarSyncServiceProvider);
    std::exception_ptr error;
    try {
        co_await service->refreshCalendarsForAccount(account);
    } catch (...) {
        error = std::current_exception();
    }
    if (alive.expired()) {
        if (error) std::rethrow_exception(error);
        co_return;
    }
    if (error) {
        setState({CalendarSyncActivity::failed, calendarErrorMessage(error, account.email)});
        std::rethrow_exception(error);
    }
    setState(running_ ? syncing : CalendarSyncStatus{});
}

} // namespace orvel
