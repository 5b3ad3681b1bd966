#pragma once

// Setting where the user works on a day: an all-day working-location event on Google Calendar, new or
// changed. Nothing is written here; the day's entry arrives through the full sync that follows the write,
// awaited.
//
//   auto locations = ref.watch(workingLocationControllerProvider);
//   co_await locations->setWorkingLocation(day, existingMeetingId, {WorkingLocationType::home, {}});

#include "app/core/calendar/calendar_decline_controller.h"
#include "app/core/meetings/working_location.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvel {

// A working location that could not be set, with the sentence for the user.
class WorkingLocationException : public std::runtime_error {
public:
    explicit WorkingLocationException(const QString& message)
        : std::runtime_error(("WorkingLocationException: " + message).toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Whether an event is an all-day entry of exactly `day`: it starts on that local date and ends on the
// next one. Counted in dates, so a day the clocks change on is one day too.
bool coversExactlyOneDay(const Meeting& meeting, const QDate& day);

class WorkingLocationController {
public:
    WorkingLocationController(std::shared_ptr<MeetingsDao> meetings,
                              std::shared_ptr<CalendarSubscriptionsDao> subscriptions,
                              std::shared_ptr<CalendarAccountsDao> accounts,
                              std::shared_ptr<CalendarAuthService> auth,
                              std::shared_ptr<GoogleCalendarApiClient> api, CalendarAfterWrite afterWrite);

    // Sets the location of the local `day`. The entry already shown for that day (its meeting id) is
    // changed when it came from Google: its day's instance for a series, the event itself when it covers
    // just that day, otherwise a new one-day entry goes on its calendar. Without one, the entry goes on the
    // primary calendar of the oldest connected account. Throws WorkingLocationException with the user's
    // sentence, CalendarWriteForbidden, and whatever the token or the request throws.
    QCoro::Task<void> setWorkingLocation(QDate day, std::optional<QString> existingMeetingId,
                                         WorkingLocation location);

private:
    QCoro::Task<void> create(QDate day, WorkingLocation location);
    QCoro::Task<void> edit(Meeting existing, QDate day, WorkingLocation location);

    std::shared_ptr<MeetingsDao> meetings_;
    std::shared_ptr<CalendarSubscriptionsDao> subscriptions_;
    std::shared_ptr<CalendarAccountsDao> accounts_;
    std::shared_ptr<CalendarAuthService> auth_;
    std::shared_ptr<GoogleCalendarApiClient> api_;
    CalendarAfterWrite afterWrite_;
};

extern const Provider<std::shared_ptr<WorkingLocationController>> workingLocationControllerProvider;

} // namespace orvel
