#pragma once

// Google as calendar sync sees it, in memory: an auth service that hands out access tokens (or fails for
// chosen accounts), an API client that answers each calendar's listing from a script and records what it
// was asked and written, and builders of the events a listing holds.

#include "app/core/async/shared_future.h"
#include "app/core/calendar/calendar_auth_service.h"
#include "app/core/calendar/google_calendar_api_client.h"

#include <QHash>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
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
    // The writes asked for, one line each: the call's name and its arguments, blank-separated.
    QStringList writes;
    // The next write fails with this error (once).
    std::exception_ptr writeError;

    QCoro::Task<void> declineEvent(QString token, QString ownEmail, QString calendarId,
                                   QString eventId) override {
        write({QStringLiteral("declineEvent"), token, ownEmail, calendarId, eventId});
        co_return;
    }
    QCoro::Task<void> declineRecurringInstance(QString token, QString ownEmail, QString calendarId,
                                               QDateTime originalStart, QString seriesEventId) override {
        write({QStringLiteral("declineRecurringInstance"), token, ownEmail, calendarId,
               originalStart.toUTC().toString(Qt::ISODate), seriesEventId});
        co_return;
    }
    QCoro::Task<void> insertWorkingLocation(QString token, QString calendarId, QDate day,
                                            WorkingLocation location) override {
        write({QStringLiteral("insertWorkingLocation"), token, calendarId, day.toString(Qt::ISODate),
               describe(location)});
        co_return;
    }
    QCoro::Task<void> patchWorkingLocationEvent(QString token, QString calendarId, QString eventId,
                                                WorkingLocation location) override {
        write({QStringLiteral("patchWorkingLocationEvent"), token, calendarId, eventId, describe(location)});
        co_return;
    }
    QCoro::Task<void> patchRecurringWorkingLocationInstance(QString token, QString calendarId,
                                                            QString seriesEventId, QDate day,
                                                            WorkingLocation location) override {
        write({QStringLiteral("patchRecurringWorkingLocationInstance"), token, calendarId, seriesEventId,
               day.toString(Qt::ISODate), describe(location)});
        co_return;
    }

    // "home", "office:Tower", "custom:" for an empty label.
    static QString describe(const WorkingLocation& location) {
        static const char* const names[] = {"home", "office", "custom"};
        QString text = QString::fromLatin1(names[int(location.type)]);
        if (location.label) text += u':' + *location.label;
        return text;
    }

private:
    void write(const QStringList& call) {
        writes << call.join(u' ');
        if (writeError) std::rethrow_exception(std::exchange(writeError, {}));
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
