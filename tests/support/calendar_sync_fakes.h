#pragma once

// Google as calendar sync sees it, in memory: an auth service that hands out access tokens (or fails for
// chosen accounts), an API client that answers each calendar's listing from a script and records what it
// was asked, and builders of the events a listing holds.

#include "app/core/async/shared_future.h"
#include "app/core/calendar/calendar_auth_service.h"
#include "app/core/calendar/google_calendar_api_client.h"

#include <QHash>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace orvel::test {

class FakeCalendarAuth final : public CalendarAuthService {
public:
    // Accounts (by e-mail) whose token refresh fails with this error.
    QHash<QString, std::exception_ptr> failures;

    QCoro::Task<std::optional<CalendarAccount>> connect(std::shared_ptr<SignInCancel>) override {
        throw std::logic_error("not used");
    }
    QCoro::Task<bool> reauthorize(CalendarAccount, std::shared_ptr<SignInCancel>) override {
        throw std::logic_error("not used");
    }
    QCoro::Task<void> disconnect(QString) override { throw std::logic_error("not used"); }
    QCoro::Task<QString> freshAccessToken(CalendarAccount account) override {
        if (const auto failure = failures.value(account.email)) std::rethrow_exception(failure);
        co_return QStringLiteral("access-") + account.email;
    }
};

class FakeCalendarApi final : public GoogleCalendarApiClient {
public:
    struct ListingCall {
        QString token;
        QString calendarId;
        std::optional<QString> syncToken;
    };
    // Each calendar's listing for the sync token sent; it may throw. A calendar without one lists nothing.
    QHash<QString, std::function<GoogleCalendarEventsPage(const std::optional<QString>&)>> listings;
    std::vector<ListingCall> calls;
    // The next listing waits for this before answering (one listing only).
    std::optional<SharedFuture<void>> gate;

    std::vector<GoogleCalendarInfo> calendars;
    std::exception_ptr calendarsError;

    QCoro::Task<std::vector<GoogleCalendarInfo>> listCalendars(QString) override {
        if (calendarsError) std::rethrow_exception(calendarsError);
        co_return calendars;
    }
    QCoro::Task<GoogleCalendarEventsPage> listEvents(QString token, QString calendarId,
                                                     std::optional<QString> syncToken) override {
        calls.push_back({token, calendarId, syncToken});
        // Google answers as things stand when it is asked; the gate only holds the answer back.
        GoogleCalendarEventsPage page;
        std::exception_ptr failure;
        try {
            if (const auto answer = listings.value(calendarId)) page = answer(syncToken);
        } catch (...) {
            failure = std::current_exception();
        }
        if (gate) {
            const SharedFuture<void> wait = *gate;
            gate.reset();
            co_await wait;
        }
        if (failure) std::rethrow_exception(failure);
        co_return page;
    }
    QCoro::Task<void> declineEvent(QString, QString, QString, QString) override {
        throw std::logic_error("not used");
    }
    QCoro::Task<void> declineRecurringInstance(QString, QString, QString, QDateTime, QString) override {
        throw std::logic_error("not used");
    }
    QCoro::Task<void> insertWorkingLocation(QString, QString, QDate, WorkingLocation) override {
        throw std::logic_error("not used");
    }
    QCoro::Task<void> patchWorkingLocationEvent(QString, QString, QString, WorkingLocation) override {
        throw std::logic_error("not used");
    }
    QCoro::Task<void> patchRecurringWorkingLocationInstance(QString, QString, QString, QDate,
                                                            WorkingLocation) override {
        throw std::logic_error("not used");
    }
};

// ---- Events -----------------------------------------------------------------------------------------

inline GoogleCalendarEvent timedEvent(const QString& id, const QString& title, const QDateTime& start,
                                      const QDateTime& end) {
    GoogleCalendarEvent e;
    e.eventId = id;
    e.etag = QStringLiteral("etag-") + id;
    e.iCalUid = id + QStringLiteral("@google.com");
    e.title = title;
    e.start = start.toUTC();
    e.end = end.toUTC();
    return e;
}

inline GoogleCalendarEvent seriesMaster(const QString& id, const QString& title, const QDateTime& start,
                                        const QDateTime& end) {
    GoogleCalendarEvent e = timedEvent(id, title, start, end);
    e.recurrence = QStringLiteral("RRULE:FREQ=DAILY");
    return e;
}

// A moved occurrence of the series `masterId`.
inline GoogleCalendarEvent movedOccurrence(const QString& id, const QString& masterId,
                                           const QDateTime& originalStart, const QDateTime& start,
                                           const QDateTime& end) {
    GoogleCalendarEvent e = timedEvent(id, QStringLiteral("Moved"), start, end);
    e.iCalUid = masterId + QStringLiteral("@google.com");
    e.recurringEventId = masterId;
    e.originalStart = originalStart.toUTC();
    return e;
}

inline GoogleCalendarEvent cancelledOccurrence(const QString& id, const QString& masterId,
                                               const QDateTime& originalStart) {
    GoogleCalendarEvent e;
    e.eventId = id;
    e.etag = QStringLiteral("etag-") + id;
    e.recurringEventId = masterId;
    e.originalStart = originalStart.toUTC();
    e.cancelledOccurrence = true;
    return e;
}

inline GoogleCalendarEvent deletedEvent(const QString& id) {
    GoogleCalendarEvent e;
    e.eventId = id;
    e.etag = QStringLiteral("etag-") + id;
    e.deleted = true;
    return e;
}

inline GoogleCalendarEventsPage
listingOf(std::vector<GoogleCalendarEvent> events,
          std::optional<QString> nextSyncToken = QStringLiteral("next-token")) {
    return GoogleCalendarEventsPage{std::move(nextSyncToken), std::move(events)};
}

} // namespace orvel::test
