#pragma once

// Every call the app makes to Google Calendar API v3: the calendar list, paged event listings (full or
// incremental with a sync token), declines and working-location writes. Each call takes a fresh access
// token; the client keeps none.
//
//   auto client = ref.watch(googleCalendarApiClientProvider);
//   GoogleCalendarEventsPage page = co_await client->listEvents(token, calendarId, syncToken);
//
// Failures callers tell apart: GoogleCalendarApiError (a status Google answered with and the message of
// its error body), HttpTransportError (no answer, a time-out, a redirect that was not followed),
// CalendarSyncTokenExpired (410 on a listing), CalendarWriteForbidden (403 on a write or an instances
// lookup), CalendarDeclineException (a decline that would write the wrong thing, so writes nothing).

#include "app/core/meetings/google_calendar_event.h"
#include "app/core/meetings/working_location.h"
#include "app/core/network/http_client.h"
#include "app/core/oauth/google_oauth_config.h"
#include "app/core/state/provider.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvel {

// Google Calendar answered with a status the call treats as a failure.
class GoogleCalendarApiError : public std::runtime_error {
public:
    GoogleCalendarApiError(int status, const QString& message);
    int status() const { return status_; }
    // The message of Google's error body, or empty when it had none.
    const QString& message() const { return message_; }

private:
    int status_;
    QString message_;
};

// A decline that was not written, with the sentence for the user.
class CalendarDeclineException : public std::runtime_error {
public:
    explicit CalendarDeclineException(const QString& message)
        : std::runtime_error(("CalendarDeclineException: " + message).toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class GoogleCalendarApiClient {
public:
    virtual ~GoogleCalendarApiClient() = default;

    virtual QCoro::Task<std::vector<GoogleCalendarInfo>> listCalendars(QString token) = 0;
    // Every page of the calendar's events; with a sync token only what changed since.
    virtual QCoro::Task<GoogleCalendarEventsPage> listEvents(QString token, QString calendarId,
                                                             std::optional<QString> syncToken) = 0;
    // Marks only the user's own attendee entry as declined; the other guests stay as they are.
    virtual QCoro::Task<void> declineEvent(QString token, QString ownEmail, QString calendarId,
                                           QString eventId) = 0;
    // Declines the one occurrence of the series that starts at `originalStart`, never the series.
    virtual QCoro::Task<void> declineRecurringInstance(QString token, QString ownEmail, QString calendarId,
                                                       QDateTime originalStart, QString seriesEventId) = 0;
    virtual QCoro::Task<void> insertWorkingLocation(QString token, QString calendarId, QDate day,
                                                    WorkingLocation location) = 0;
    virtual QCoro::Task<void> patchWorkingLocationEvent(QString token, QString calendarId, QString eventId,
                                                        WorkingLocation location) = 0;
    // Changes the day's occurrence of a recurring working-location series, or adds a single event for
    // the day when the occurrence cannot be changed.
    virtual QCoro::Task<void> patchRecurringWorkingLocationInstance(QString token, QString calendarId,
                                                                    QString seriesEventId, QDate day,
                                                                    WorkingLocation location) = 0;
};

class GoogleCalendarApiClientImpl final : public GoogleCalendarApiClient {
public:
    static constexpr int maxRedirects = 5;

    // Requests go to "calendar/v3/..." under the endpoints' API root, which must be https (or http to
    // this machine, for tests).
    GoogleCalendarApiClientImpl(std::shared_ptr<HttpClient> http, GoogleEndpoints endpoints = {});

    QCoro::Task<std::vector<GoogleCalendarInfo>> listCalendars(QString token) override;
    QCoro::Task<GoogleCalendarEventsPage> listEvents(QString token, QString calendarId,
                                                     std::optional<QString> syncToken) override;
    QCoro::Task<void> declineEvent(QString token, QString ownEmail, QString calendarId,
                                   QString eventId) override;
    QCoro::Task<void> declineRecurringInstance(QString token, QString ownEmail, QString calendarId,
                                               QDateTime originalStart, QString seriesEventId) override;
    QCoro::Task<void> insertWorkingLocation(QString token, QString calendarId, QDate day,
                                            WorkingLocation location) override;
    QCoro::Task<void> patchWorkingLocationEvent(QString token, QString calendarId, QString eventId,
                                                WorkingLocation location) override;
    QCoro::Task<void> patchRecurringWorkingLocationInstance(QString token, QString calendarId,
                                                            QString seriesEventId, QDate day,
                                                            WorkingLocation location) override;

    // The request body of a new working-location event for the day, and of a change to one.
    static QJsonObject newWorkingLocationBody(QDate day, const WorkingLocation& location);
    static QJsonObject workingLocationPatchBody(const WorkingLocation& location);

private:
    using Query = std::vector<std::pair<QString, QString>>;
    // Sends one request to the path's segments (each percent-encoded as one segment) and gives back the
    // answer's JSON object; throws GoogleCalendarApiError for a non-2xx answer.
    QCoro::Task<QJsonObject> call(QByteArray method, QStringList segments, Query query, QString token,
                                  std::optional<QJsonObject> body, QByteArray ifMatch = {}) const;
    QUrl urlFor(const QStringList& segments, const Query& query) const;
    // Reads the event with its attendees and etag, declines the user's own entry and writes the whole
    // list back under the etag, reading once more when someone changed it meanwhile.
    QCoro::Task<void> declineById(QString token, QString ownEmail, QString calendarId, QString eventId) const;
    QCoro::Task<std::vector<QJsonObject>> instances(QString token, QString calendarId, QString seriesId,
                                                    int maxResults, QDateTime from, QDateTime to) const;

    std::shared_ptr<HttpClient> http_;
    GoogleEndpoints endpoints_;
};

// One client per provider container, on an HTTP client of its own.
inline const Provider<std::shared_ptr<GoogleCalendarApiClient>> googleCalendarApiClientProvider{
    "googleCalendarApiClientProvider", [](Ref& ref) -> std::shared_ptr<GoogleCalendarApiClient> {
        return std::make_shared<GoogleCalendarApiClientImpl>(std::make_shared<HttpClient>(),
                                                             ref.watch(googleOAuthConfigProvider).endpoints);
    }};

} // namespace orvel
