#include "app/core/calendar/google_calendar_api_client.h"

#include "app/core/time/local_day.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <algorithm>

namespace orvel {

namespace {

QString apiErrorText(int status, const QString& message) {
    return message.isEmpty() ? QStringLiteral("Google Calendar returned %1").arg(status)
                             : QStringLiteral("Google Calendar returned %1: %2").arg(status).arg(message);
}

QString utcText(const QDateTime& instant) {
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

// The start of an instance in UTC: its date-time, else its date at UTC midnight.
std::optional<QDateTime> instanceStart(const QJsonObject& instance) {
    const QJsonObject start = instance.value(QStringLiteral("start")).toObject();
    const QString dateTime = start.value(QStringLiteral("dateTime")).toString();
    if (!dateTime.isEmpty()) {
        const QDateTime parsed = QDateTime::fromString(dateTime, Qt::ISODateWithMs);
        if (parsed.isValid()) return parsed.toUTC();
    }
    const QDate date = QDate::fromString(start.value(QStringLiteral("date")).toString(), Qt::ISODate);
    if (date.isValid()) return QDateTime(date, QTime(0, 0), QTimeZone::utc());
    return std::nullopt;
}

bool isOwnEntry(const QJsonObject& attendee, const QString& ownEmail) {
    return attendee.value(QStringLiteral("self")).toBool() ||
           attendee.value(QStringLiteral("email")).toString().compare(ownEmail, Qt::CaseInsensitive) == 0;
}

QJsonObject workingLocationProperties(const WorkingLocation& location) {
    QJsonObject place;
    if (location.type != WorkingLocationType::home && location.label)
        place.insert(QStringLiteral("label"), *location.label);
    switch (location.type) {
    case WorkingLocationType::home:
        return {{QStringLiteral("type"), QStringLiteral("homeOffice")},
                {QStringLiteral("homeOffice"), QJsonObject{}}};
    case WorkingLocationType::office:
        return {{QStringLiteral("type"), QStringLiteral("officeLocation")},
                {QStringLiteral("officeLocation"), place}};
    case WorkingLocationType::custom:
        return {{QStringLiteral("type"), QStringLiteral("customLocation")},
                {QStringLiteral("customLocation"), place}};
    }
    return {};
}

} // namespace

GoogleCalendarApiError::GoogleCalendarApiError(int status, const QString& message)
    : std::runtime_error(apiErrorText(status, message).toStdString()), status_(status), message_(message) {}

GoogleCalendarApiClientImpl::GoogleCalendarApiClientImpl(std::shared_ptr<HttpClient> http,
                                                         GoogleEndpoints endpoints)
    : http_(std::move(http)), endpoints_(std::move(endpoints)) {}

QUrl GoogleCalendarApiClientImpl::urlFor(const QStringList& segments, const Query& query) const {
    QByteArray text = endpoints_.apiRoot.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!text.endsWith('/')) text += '/';
    text += "calendar/v3";
    for (const QString& segment : segments)
        text += '/' + QUrl::toPercentEncoding(segment);
    QByteArray queryText;
    for (const auto& [name, value] : query) {
        if (!queryText.isEmpty()) queryText += '&';
        queryText += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    if (!queryText.isEmpty()) text += '?' + queryText;
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

QCoro::Task<QJsonObject> GoogleCalendarApiClientImpl::call(QByteArray method, QStringList segments,
                                                           Query query, QString token,
                                                           std::optional<QJsonObject> body,
                                                           QByteArray ifMatch) const {
    const QUrl& root = endpoints_.apiRoot;
    const QString scheme = root.scheme().toLower();
    // The token goes only over TLS, or to this machine.
    if (!(scheme == QLatin1String("https") ||
          (scheme == QLatin1String("http") && isLoopbackHost(root.host()))))
        throw HttpTargetRefused(root);

    if (method == "GET" && segments.contains(QStringLiteral("events"))) {
        const bool present = std::any_of(query.begin(), query.end(), [](const auto& item) {
            return item.first == QLatin1String("conferenceDataVersion");
        });
        if (!present) query.emplace_back(QStringLiteral("conferenceDataVersion"), QStringLiteral("1"));
    }
    const QUrl url = urlFor(segments, query);
    HttpRequest request = body ? HttpRequest::json(method, url, *body) : HttpRequest::get(url);
    request.method = method;
    request.setHeader("authorization", "Bearer " + token.toUtf8());
    if (!ifMatch.isEmpty()) request.setHeader("if-match", ifMatch);
    request.maxRedirects = maxRedirects;

    const HttpResponse response = co_await http_->send(std::move(request));
    if (response.redirectRefused)
        throw HttpTransportError(
            HttpTransportError::Kind::network,
            QStringLiteral("Google Calendar sent a redirect that was not followed (%1)").arg(url.host()));
    const std::optional<QJsonValue> json = response.json();
    if (!response.isSuccess()) {
        const QString message = json ? json->toObject()
                                           .value(QStringLiteral("error"))
                                           .toObject()
                                           .value(QStringLiteral("message"))
                                           .toString()
                                           .trimmed()
                                     : QString();
        throw GoogleCalendarApiError(response.status, message);
    }
    if (response.body.trimmed().isEmpty()) co_return QJsonObject{};
    if (!json || !json->isObject())
        throw GoogleCalendarApiError(
            response.status, QStringLiteral("Google Calendar sent an answer that could not be read."));
    co_return json->toObject();
}

QCoro::Task<std::vector<GoogleCalendarInfo>> GoogleCalendarApiClientImpl::listCalendars(QString token) {
    std::vector<GoogleCalendarInfo> calendars;
    std::optional<QString> pageToken;
    do {
        Query query;
        if (pageToken) query.emplace_back(QStringLiteral("pageToken"), *pageToken);
        QStringList path{QStringLiteral("users"), QStringLiteral("me"), QStringLiteral("calendarList")};
        const QJsonObject answer =
            co_await call("GET", std::move(path), std::move(query), token, std::nullopt);
        GoogleCalendarListResponse page = calendarListFromJson(answer);
        for (GoogleCalendarInfo& calendar : page.calendars)
            calendars.push_back(std::move(calendar));
        pageToken = page.nextPageToken;
    } while (pageToken && !pageToken->isEmpty());
    co_return calendars;
}

QCoro::Task<GoogleCalendarEventsPage>
GoogleCalendarApiClientImpl::listEvents(QString token, QString calendarId, std::optional<QString> syncToken) {
    GoogleCalendarEventsPage result;
    std::optional<QString> pageToken;
    try {
        do {
            Query query;
            if (pageToken) query.emplace_back(QStringLiteral("pageToken"), *pageToken);
            query.emplace_back(QStringLiteral("showDeleted"),
                               syncToken ? QStringLiteral("true") : QStringLiteral("false"));
            query.emplace_back(QStringLiteral("singleEvents"), QStringLiteral("false"));
            if (syncToken) query.emplace_back(QStringLiteral("syncToken"), *syncToken);
            QStringList path{QStringLiteral("calendars"), calendarId, QStringLiteral("events")};
            const QJsonObject answer =
                co_await call("GET", std::move(path), std::move(query), token, std::nullopt);
            GoogleEventsListResponse page = eventsListFromJson(answer);
            pageToken = page.nextPageToken;
            result.append(std::move(page));
        } while (pageToken && !pageToken->isEmpty());
    } catch (const GoogleCalendarApiError& error) {
        if (error.status() == 410) throw CalendarSyncTokenExpired();
        throw;
    }
    co_return result;
}

QCoro::Task<void> GoogleCalendarApiClientImpl::declineById(QString token, QString ownEmail,
                                                           QString calendarId, QString eventId) const {
    for (int attempt = 0;; ++attempt) {
        QStringList path{QStringLiteral("calendars"), calendarId, QStringLiteral("events"), eventId};
        const QJsonObject event = co_await call("GET", path, Query(), token, std::nullopt);
        QJsonArray attendees = event.value(QStringLiteral("attendees")).toArray();
        bool found = false;
        // The entry Google marks as the user's wins over one that only shares the address.
        std::optional<qsizetype> own;
        for (qsizetype i = 0; i < attendees.size(); ++i) {
            const QJsonObject attendee = attendees.at(i).toObject();
            if (attendee.value(QStringLiteral("self")).toBool()) {
                own = i;
                break;
            }
            if (!own && isOwnEntry(attendee, ownEmail)) own = i;
        }
        if (own) {
            QJsonObject attendee = attendees.at(*own).toObject();
            attendee.insert(QStringLiteral("responseStatus"), QStringLiteral("declined"));
            attendees.replace(*own, attendee);
            found = true;
        }
        if (!found)
            throw CalendarDeclineException(
                QStringLiteral("Google no longer lists you as a guest of this meeting."));
        const QByteArray etag = event.value(QStringLiteral("etag")).toString().toUtf8();
        try {
            QJsonObject body{{QStringLiteral("attendees"), attendees}};
            co_await call("PATCH", std::move(path), Query(), token, std::move(body), etag);
            co_return;
        } catch (const GoogleCalendarApiError& error) {
            // Someone changed the event since it was read: read it again, once.
            if (error.status() != 412 || attempt > 0) throw;
        }
    }
}

QCoro::Task<std::vector<QJsonObject>>
GoogleCalendarApiClientImpl::instances(QString token, QString calendarId, QString seriesId, int maxResults,
                                       QDateTime from, QDateTime to) const {
    Query query{{QStringLiteral("maxResults"), QString::number(maxResults)},
                {QStringLiteral("timeMin"), utcText(from)},
                {QStringLiteral("timeMax"), utcText(to)}};
    QStringList path{QStringLiteral("calendars"), calendarId, QStringLiteral("events"), seriesId,
                     QStringLiteral("instances")};
    const QJsonObject answer = co_await call("GET", std::move(path), std::move(query), token, std::nullopt);
    std::vector<QJsonObject> items;
    for (const QJsonValue& item : answer.value(QStringLiteral("items")).toArray())
        if (item.isObject()) items.push_back(item.toObject());
    co_return items;
}

QCoro::Task<void> GoogleCalendarApiClientImpl::declineEvent(QString token, QString ownEmail,
                                                            QString calendarId, QString eventId) {
    try {
        co_await declineById(token, ownEmail, calendarId, eventId);
    } catch (const GoogleCalendarApiError& error) {
        if (error.status() == 403) throw CalendarWriteForbidden();
        throw;
    }
}

QCoro::Task<void> GoogleCalendarApiClientImpl::declineRecurringInstance(QString token, QString ownEmail,
                                                                        QString calendarId,
                                                                        QDateTime originalStart,
                                                                        QString seriesEventId) {
    try {
        const QDateTime start = originalStart.toUTC();
        const std::vector<QJsonObject> found =
            co_await instances(token, calendarId, seriesEventId, 2, start, start.addSecs(3600));
        const QJsonObject* chosen = nullptr;
        for (const QJsonObject& instance : found) {
            const std::optional<QDateTime> at = instanceStart(instance);
            if (at && at->toMSecsSinceEpoch() == start.toMSecsSinceEpoch()) {
                chosen = &instance;
                break;
            }
        }
        if (!chosen && !found.empty()) chosen = &found.front();
        const QString instanceId = chosen ? chosen->value(QStringLiteral("id")).toString() : QString();
        // Declining the series instead would answer for every other occurrence too.
        if (instanceId.isEmpty())
            throw CalendarDeclineException(QStringLiteral("Couldn't find this occurrence on Google."));
        co_await declineById(token, ownEmail, calendarId, instanceId);
    } catch (const GoogleCalendarApiError& error) {
        if (error.status() == 403) throw CalendarWriteForbidden();
        throw;
    }
}

QJsonObject GoogleCalendarApiClientImpl::newWorkingLocationBody(QDate day, const WorkingLocation& location) {
    return {
        {QStringLiteral("eventType"), QStringLiteral("workingLocation")},
        {QStringLiteral("visibility"), QStringLiteral("public")},
        {QStringLiteral("transparency"), QStringLiteral("transparent")},
        {QStringLiteral("start"), QJsonObject{{QStringLiteral("date"), day.toString(Qt::ISODate)}}},
        {QStringLiteral("end"), QJsonObject{{QStringLiteral("date"), day.addDays(1).toString(Qt::ISODate)}}},
        {QStringLiteral("workingLocationProperties"), workingLocationProperties(location)},
    };
}

QJsonObject GoogleCalendarApiClientImpl::workingLocationPatchBody(const WorkingLocation& location) {
    return {
        {QStringLiteral("eventType"), QStringLiteral("workingLocation")},
        {QStringLiteral("workingLocationProperties"), workingLocationProperties(location)},
    };
}

QCoro::Task<void> GoogleCalendarApiClientImpl::insertWorkingLocation(QString token, QString calendarId,
                                                                     QDate day, WorkingLocation location) {
    try {
        QStringList path{QStringLiteral("calendars"), calendarId, QStringLiteral("events")};
        QJsonObject body = newWorkingLocationBody(day, location);
        co_await call("POST", std::move(path), Query(), token, std::move(body));
    } catch (const GoogleCalendarApiError& error) {
        if (error.status() == 403) throw CalendarWriteForbidden();
        throw;
    }
}

QCoro::Task<void> GoogleCalendarApiClientImpl::patchWorkingLocationEvent(QString token, QString calendarId,
                                                                         QString eventId,
                                                                         WorkingLocation location) {
    try {
        QStringList path{QStringLiteral("calendars"), calendarId, QStringLiteral("events"), eventId};
        QJsonObject body = workingLocationPatchBody(location);
        co_await call("PATCH", std::move(path), Query(), token, std::move(body));
    } catch (const GoogleCalendarApiError& error) {
        if (error.status() == 403) throw CalendarWriteForbidden();
        throw;
    }
}

QCoro::Task<void> GoogleCalendarApiClientImpl::patchRecurringWorkingLocationInstance(
    QString token, QString calendarId, QString seriesEventId, QDate day, WorkingLocation location) {
    std::vector<QJsonObject> found;
    try {
        // The local day, which is not 24 hours long when the clocks change.
        found = co_await instances(token, calendarId, seriesEventId, 1, localMidnight(day),
                                   localMidnight(day.addDays(1)));
    } catch (const GoogleCalendarApiError& error) {
        if (error.status() == 403) throw CalendarWriteForbidden();
        throw;
    }
    const QString instanceId =
        found.empty() ? QString() : found.front().value(QStringLiteral("id")).toString();
    if (!instanceId.isEmpty()) {
        bool patched = false;
        try {
            QStringList path{QStringLiteral("calendars"), calendarId, QStringLiteral("events"), instanceId};
            QJsonObject body = workingLocationPatchBody(location);
            co_await call("PATCH", std::move(path), Query(), token, std::move(body));
            patched = true;
        } catch (const GoogleCalendarApiError& error) {
            if (error.status() == 403) throw CalendarWriteForbidden();
            // Any other refusal: the day gets a single event of its own below.
        }
        if (patched) co_return;
    }
    co_await insertWorkingLocation(token, calendarId, day, location);
}

} // namespace orvel
