#include "app/core/calendar/google_calendar_api_client.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace orvel;
using test::Reply;

namespace {

const QString holidays = QStringLiteral("en.usa#holiday@group.v.calendar.google.com");

QJsonObject attendee(const QString& email, const QString& response, bool self = false) {
    QJsonObject a{{"email", email}, {"responseStatus", response}};
    if (self) a.insert("self", true);
    return a;
}

class CalendarClientFixture : public ::testing::Test {
protected:
    test::TestHttpServer google_;
    GoogleEndpoints endpoints_ = [this] {
        GoogleEndpoints e;
        e.apiRoot = google_.url("/");
        return e;
    }();
    std::shared_ptr<HttpClient> http_ =
        std::make_shared<HttpClient>(HttpClientOptions{std::chrono::milliseconds(1500), 10, "Orvel"});
    GoogleCalendarApiClientImpl client_{http_, endpoints_};

    QString eventsPath(const QString& calendar) const {
        return "/calendar/v3/calendars/" + calendar + "/events";
    }

    template <typename E> void expectThrows(QCoro::Task<void>&& task) {
        EXPECT_THROW(test::await(std::move(task)), E);
    }
};

TEST_F(CalendarClientFixture, CalendarListFollowsPagesAndNamesEachCalendar) {
    google_.on("GET", "/calendar/v3/users/me/calendarList", [](const test::RecordedRequest& r) {
        if (r.queryValue("pageToken").isEmpty())
            return Reply::json(
                200, QJsonObject{{"nextPageToken", "p+2"},
                                 {"items", QJsonArray{QJsonObject{{"id", "a@x.com"},
                                                                  {"summary", "Work"},
                                                                  {"summaryOverride", "Mine"},
                                                                  {"backgroundColor", "#9fe1e7"}}}}});
        return Reply::json(200,
                           QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "team"}}, QJsonObject{}}}});
    });
    const auto calendars = test::await(client_.listCalendars("tok-1"));
    ASSERT_EQ(calendars.size(), 2u);
    EXPECT_EQ(calendars[0], (GoogleCalendarInfo{"a@x.com", "Mine", QString("#9fe1e7")}));
    EXPECT_EQ(calendars[1], (GoogleCalendarInfo{"team", "team", std::nullopt}));

    const auto& requests = google_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].queryValue("pageToken"), "p+2"); // a plus stays a plus
    for (const auto& r : requests) {
        EXPECT_EQ(r.header("authorization"), "Bearer tok-1");
        EXPECT_FALSE(r.query.hasQueryItem("conferenceDataVersion"));
    }
}

TEST_F(CalendarClientFixture, FullListingSendsNoWindowAndIncrementalAddsTheSyncToken) {
    google_.on("GET", eventsPath(holidays), [](const test::RecordedRequest& r) {
        if (r.queryValue("pageToken").isEmpty())
            return Reply::json(
                200, QJsonObject{
                         {"nextPageToken", "p2"},
                         {"items", QJsonArray{QJsonObject{{"id", "e1"},
                                                          {"etag", "\"1\""},
                                                          {"start", QJsonObject{{"date", "2024-01-08"}}},
                                                          {"end", QJsonObject{{"date", "2024-01-09"}}}}}}});
        return Reply::json(200, QJsonObject{{"nextSyncToken", "sync/1="}, {"items", QJsonArray{}}});
    });
    const GoogleCalendarEventsPage full = test::await(client_.listEvents("t", holidays, std::nullopt));
    EXPECT_EQ(full.nextSyncToken, QString("sync/1="));
    ASSERT_EQ(full.events.size(), 1u);
    EXPECT_EQ(full.events[0].eventId, "e1");

    const auto first = google_.requests().at(0);
    EXPECT_EQ(first.path, eventsPath(holidays)); // the id arrives as one segment, unchanged
    QStringList names;
    for (const auto& [name, value] : first.query.queryItems())
        names << name;
    EXPECT_EQ(names, (QStringList{"showDeleted", "singleEvents", "conferenceDataVersion"}));
    EXPECT_EQ(first.queryValue("showDeleted"), "false");
    EXPECT_EQ(first.queryValue("singleEvents"), "false");
    EXPECT_EQ(first.queryValue("conferenceDataVersion"), "1");
    EXPECT_EQ(google_.requests().at(1).queryValue("pageToken"), "p2");

    google_.clearRequests();
    google_.on("GET", eventsPath("c1"), [](const test::RecordedRequest& r) {
        if (r.queryValue("pageToken").isEmpty())
            return Reply::json(200, QJsonObject{{"nextPageToken", "p2"}, {"items", QJsonArray{}}});
        return Reply::json(410, QJsonObject{{"error", QJsonObject{{"code", 410},
                                                                  {"message", "Sync token is no "
                                                                              "longer valid"}}}});
    });
    EXPECT_THROW(test::await(client_.listEvents("t", "c1", QString("sync+1"))), CalendarSyncTokenExpired);
    const auto incremental = google_.requests().at(0);
    EXPECT_EQ(incremental.queryValue("syncToken"), "sync+1");
    EXPECT_EQ(incremental.queryValue("showDeleted"), "true");
    EXPECT_EQ(google_.requests().size(), 2u);
}

TEST_F(CalendarClientFixture, OtherListingErrorsCarryStatusAndGooglesMessage) {
    google_.on(
        "GET", eventsPath("c1"),
        Reply::json(404, QJsonObject{{"error", QJsonObject{{"code", 404}, {"message", " Not Found "}}}}));
    try {
        test::await(client_.listEvents("t", "c1", std::nullopt));
        FAIL() << "no error";
    } catch (const GoogleCalendarApiError& e) {
        EXPECT_EQ(e.status(), 404);
        EXPECT_EQ(e.message(), "Not Found");
    }
    google_.on("GET", eventsPath("c1"), Reply::text(500, "<html>oops</html>", "text/html"));
    try {
        test::await(client_.listEvents("t", "c1", std::nullopt));
        FAIL() << "no error";
    } catch (const GoogleCalendarApiError& e) {
        EXPECT_EQ(e.status(), 500);
        EXPECT_EQ(e.message(), "");
    }
}

class DeclineFixture : public CalendarClientFixture {
protected:
    QJsonArray guests{attendee("boss@x.com", "accepted"), attendee("Me@X.com", "accepted"),
                      attendee("ann@x.com", "tentative"), attendee("bob@x.com", "needsAction")};

    void serveEvent(const QString& id, const QJsonArray& attendees, const QString& etag = "\"v1\"") {
        google_.on("GET", eventsPath("c1") + "/" + id,
                   Reply::json(200, QJsonObject{{"id", id}, {"etag", etag}, {"attendees", attendees}}));
    }
    QJsonArray patchedAttendees(const QString& id) const {
        const auto patches = google_.requestsTo("PATCH", eventsPath("c1") + "/" + id);
        return patches.empty() ? QJsonArray() : patches.back().json().toObject().value("attendees").toArray();
    }
    QString declineFailure(QCoro::Task<void>&& task) {
        try {
            test::await(std::move(task));
        } catch (const CalendarDeclineException& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(DeclineFixture, DeclineChangesOnlyTheOwnEntryUnderTheEtag) {
    serveEvent("ev1", guests);
    google_.on("PATCH", eventsPath("c1") + "/ev1", Reply::json(200, QJsonObject{{"id", "ev1"}}));
    test::await(client_.declineEvent("t", "me@x.com", "c1", "ev1"));

    QJsonArray expected = guests;
    expected.replace(1, attendee("Me@X.com", "declined"));
    EXPECT_EQ(patchedAttendees("ev1"), expected);
    const auto patch = google_.requestsTo("PATCH", eventsPath("c1") + "/ev1").back();
    EXPECT_EQ(patch.header("if-match"), "\"v1\"");
    EXPECT_TRUE(patch.query.isEmpty());
    EXPECT_EQ(patch.json().toObject().keys(), QStringList{"attendees"});
}

TEST_F(DeclineFixture, TheEntryMarkedSelfWinsAndAChangedEventIsReadAgainOnce) {
    QJsonArray marked = guests;
    marked.append(attendee("alias@x.com", "accepted", true));
    serveEvent("ev1", marked);
    google_.enqueue("PATCH", eventsPath("c1") + "/ev1", Reply::empty(412));
    google_.on("PATCH", eventsPath("c1") + "/ev1", Reply::json(200, QJsonObject{}));
    test::await(client_.declineEvent("t", "me@x.com", "c1", "ev1"));
    EXPECT_EQ(google_.count("GET", eventsPath("c1") + "/ev1"), 2);
    const QJsonArray sent = patchedAttendees("ev1");
    EXPECT_EQ(sent.at(1).toObject().value("responseStatus"), "accepted");
    EXPECT_EQ(sent.at(4).toObject().value("responseStatus"), "declined");

    google_.on("PATCH", eventsPath("c1") + "/ev1", Reply::empty(412));
    EXPECT_THROW(test::await(client_.declineEvent("t", "me@x.com", "c1", "ev1")), GoogleCalendarApiError);
}

TEST_F(DeclineFixture, NoOwnEntryWritesNothing) {
    serveEvent("ev1", QJsonArray{attendee("boss@x.com", "accepted")});
    EXPECT_EQ(declineFailure(client_.declineEvent("t", "me@x.com", "c1", "ev1")),
              "Google no longer lists you as a guest of this meeting.");
    EXPECT_EQ(google_.count("PATCH", eventsPath("c1") + "/ev1"), 0);
}

TEST_F(DeclineFixture, AnOccurrenceDeclinePicksTheInstanceStartingThenElseTheFirst) {
    const QDateTime original = QDateTime::fromString("2024-01-08T15:00:00.250Z", Qt::ISODateWithMs);
    const QString instancesPath = eventsPath("c1") + "/series/instances";
    const auto instance = [](const QString& id, const QString& start) {
        return QJsonObject{{"id", id}, {"start", QJsonObject{{"dateTime", start}}}};
    };
    for (const auto& [items, chosen] : std::vector<std::pair<QJsonArray, QString>>{
             {{instance("i-early", "2024-01-08T15:00:00Z"),
               instance("i-exact", "2024-01-08T10:00:00.250-05:00")},
              "i-exact"},
             {{instance("i-first", "2024-01-08T15:30:00Z"), instance("i-second", "2024-01-08T15:45:00Z")},
              "i-first"}}) {
        google_.clearRequests();
        google_.on("GET", instancesPath, Reply::json(200, QJsonObject{{"items", items}}));
        serveEvent(chosen, guests);
        google_.on("PATCH", eventsPath("c1") + "/" + chosen, Reply::json(200, QJsonObject{}));
        test::await(client_.declineRecurringInstance("t", "me@x.com", "c1", original, "series"));
        EXPECT_EQ(patchedAttendees(chosen).at(1).toObject().value("responseStatus"), "declined")
            << chosen.toStdString();

        const auto lookup = google_.requestsTo("GET", instancesPath).at(0);
        EXPECT_EQ(lookup.queryValue("maxResults"), "2");
        EXPECT_EQ(lookup.queryValue("timeMin"), "2024-01-08T15:00:00.250Z");
        EXPECT_EQ(lookup.queryValue("timeMax"), "2024-01-08T16:00:00.250Z");
        EXPECT_EQ(lookup.queryValue("conferenceDataVersion"), "1");
    }

    google_.clearRequests();
    google_.on("GET", instancesPath, Reply::json(200, QJsonObject{{"items", QJsonArray{}}}));
    EXPECT_EQ(declineFailure(client_.declineRecurringInstance("t", "me@x.com", "c1", original, "series")),
              "Couldn't find this occurrence on Google.");
    for (const auto& r : google_.requests())
        EXPECT_NE(r.method, "PATCH");
}

TEST_F(CalendarClientFixture, WorkingLocationBodiesNameTheDayAndThePlace) {
    const QDate day(2024, 3, 9);
    const QJsonObject dates{{"start", QJsonObject{{"date", "2024-03-09"}}},
                            {"end", QJsonObject{{"date", "2024-03-10"}}}};
    const std::vector<std::pair<WorkingLocation, QJsonObject>> cases{
        {{WorkingLocationType::home, std::nullopt}, {{"type", "homeOffice"}, {"homeOffice", QJsonObject{}}}},
        {{WorkingLocationType::office, QString("HQ 4")},
         {{"type", "officeLocation"}, {"officeLocation", QJsonObject{{"label", "HQ 4"}}}}},
        {{WorkingLocationType::custom, QString("Café")},
         {{"type", "customLocation"}, {"customLocation", QJsonObject{{"label", "Café"}}}}},
    };
    google_.on("POST", eventsPath("c1"), Reply::json(200, QJsonObject{{"id", "new"}}));
    google_.on("PATCH", eventsPath("c1") + "/wl", Reply::json(200, QJsonObject{{"id", "wl"}}));
    for (const auto& [location, properties] : cases) {
        test::await(client_.insertWorkingLocation("t", "c1", day, location));
        const QJsonObject sent = google_.requestsTo("POST", eventsPath("c1")).back().json().toObject();
        EXPECT_EQ(sent, (QJsonObject{{"eventType", "workingLocation"},
                                     {"visibility", "public"},
                                     {"transparency", "transparent"},
                                     {"start", dates["start"]},
                                     {"end", dates["end"]},
                                     {"workingLocationProperties", properties}}));

        test::await(client_.patchWorkingLocationEvent("t", "c1", "wl", location));
        EXPECT_EQ(google_.requestsTo("PATCH", eventsPath("c1") + "/wl").back().json().toObject(),
                  (QJsonObject{{"eventType", "workingLocation"}, {"workingLocationProperties", properties}}));
    }
    for (const auto& r : google_.requests())
        EXPECT_FALSE(r.query.hasQueryItem("conferenceDataVersion"))
            << r.method.constData(); // writes go as they are
}

TEST_F(CalendarClientFixture, ARecurringDayIsLookedUpFromMidnightToMidnightAndFallsBackToANewEvent) {
    const WorkingLocation office{WorkingLocationType::office, QString("HQ")};
    const QString instancesPath = eventsPath("c1") + "/wl-series/instances";
    google_.on("GET", instancesPath,
               Reply::json(200, QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "wl_1"}}}}}));
    google_.on("POST", eventsPath("c1"), Reply::json(200, QJsonObject{{"id", "new"}}));

    for (const auto& [zone, day, timeMin, timeMax] :
         std::vector<std::tuple<const char*, QDate, QString, QString>>{
             // The spring change: a 23-hour day.
             {"America/New_York", QDate(2024, 3, 10), "2024-03-10T05:00:00.000Z", "2024-03-11T04:00:00.000Z"},
             // Havana's clocks change at midnight, so the day starts at 01:00.
             {"America/Havana", QDate(2024, 3, 10), "2024-03-10T05:00:00.000Z", "2024-03-11T04:00:00.000Z"},
             {"America/Havana", QDate(2023, 11, 5), "2023-11-05T04:00:00.000Z",
              "2023-11-06T05:00:00.000Z"}}) {
        test::ScopedTimeZone pinned(zone);
        google_.clearRequests();
        google_.on("PATCH", eventsPath("c1") + "/wl_1", Reply::json(200, QJsonObject{}));
        test::await(client_.patchRecurringWorkingLocationInstance("t", "c1", "wl-series", day, office));
        const auto lookup = google_.requestsTo("GET", instancesPath).at(0);
        EXPECT_EQ(lookup.queryValue("maxResults"), "1");
        EXPECT_EQ(lookup.queryValue("timeMin"), timeMin) << zone;
        EXPECT_EQ(lookup.queryValue("timeMax"), timeMax) << zone;
        EXPECT_EQ(google_.count("POST", eventsPath("c1")), 0);
    }

    for (const int status : {404, 500}) {
        google_.clearRequests();
        google_.on("PATCH", eventsPath("c1") + "/wl_1", Reply::empty(status));
        test::await(client_.patchRecurringWorkingLocationInstance("t", "c1", "wl-series", QDate(2024, 3, 12),
                                                                  office));
        ASSERT_EQ(google_.count("POST", eventsPath("c1")), 1) << status;
        EXPECT_EQ(google_.requestsTo("POST", eventsPath("c1")).at(0).json().toObject().value("start"),
                  (QJsonObject{{"date", "2024-03-12"}}));
    }
}

TEST_F(CalendarClientFixture, AForbiddenWriteOrLookupSaysTheCalendarIsReadOnly) {
    const WorkingLocation home{};
    const QJsonObject denied{{"error", QJsonObject{{"code", 403}, {"message", "Forbidden"}}}};
    google_.on("GET", eventsPath("c1") + "/s/instances",
               Reply::json(200, QJsonObject{{"items", QJsonArray{QJsonObject{{"id", "s_1"}}}}}));
    google_.on("PATCH", eventsPath("c1") + "/s_1", Reply::json(403, denied));
    expectThrows<CalendarWriteForbidden>(
        client_.patchRecurringWorkingLocationInstance("t", "c1", "s", QDate(2024, 3, 12), home));
    EXPECT_EQ(google_.count("POST", eventsPath("c1")), 0);

    google_.on("POST", eventsPath("c1"), Reply::json(403, denied));
    expectThrows<CalendarWriteForbidden>(client_.insertWorkingLocation("t", "c1", QDate(2024, 3, 12), home));
    google_.on("PATCH", eventsPath("c1") + "/wl", Reply::json(403, denied));
    expectThrows<CalendarWriteForbidden>(client_.patchWorkingLocationEvent("t", "c1", "wl", home));
    google_.on("GET", eventsPath("c1") + "/ev", Reply::json(403, denied));
    expectThrows<CalendarWriteForbidden>(client_.declineEvent("t", "me@x.com", "c1", "ev"));
    google_.on("GET", eventsPath("c1") + "/s/instances", Reply::json(403, denied));
    expectThrows<CalendarWriteForbidden>(
        client_.declineRecurringInstance("t", "me@x.com", "c1", QDateTime::currentDateTimeUtc(), "s"));
    expectThrows<CalendarWriteForbidden>(
        client_.patchRecurringWorkingLocationInstance("t", "c1", "s", QDate(2024, 3, 12), home));
}

TEST_F(CalendarClientFixture, TokensStayOnTheApiHostAndFailuresAreNetworkErrors) {
    test::TestHttpServer elsewhere;
    elsewhere.on("GET", "/list", Reply::json(200, QJsonObject{{"items", QJsonArray{}}}));
    google_.on("GET", "/calendar/v3/users/me/calendarList", Reply::redirect(302, elsewhere.url("/list")));
    EXPECT_THROW(test::await(client_.listCalendars("secret-token")), HttpTransportError);
    for (const auto& r : elsewhere.requests())
        EXPECT_FALSE(r.hasHeader("authorization"));

    // Five hops are followed; the sixth is not.
    google_.on("GET", "/calendar/v3/users/me/calendarList", [this](const test::RecordedRequest& r) {
        const int hop = r.queryValue("hop").toInt();
        return Reply::redirect(
            302, google_.url(QStringLiteral("/calendar/v3/users/me/calendarList?hop=%1").arg(hop + 1)));
    });
    EXPECT_THROW(test::await(client_.listCalendars("t")), HttpTransportError);
    EXPECT_EQ(google_.count("GET", "/calendar/v3/users/me/calendarList"), 1 + 5 + 1); // earlier one, then 6

    google_.on("GET", "/calendar/v3/users/me/calendarList",
               Reply::json(200, QJsonObject{}).after(std::chrono::seconds(5)));
    try {
        test::await(client_.listCalendars("t"));
        FAIL() << "no error";
    } catch (const HttpTransportError& e) {
        EXPECT_EQ(e.kind(), HttpTransportError::Kind::timeout);
    }

    google_.clearRequests();
    GoogleEndpoints plain;
    plain.apiRoot = QUrl("http://example.com/");
    GoogleCalendarApiClientImpl unsafe(http_, plain);
    EXPECT_THROW(test::await(unsafe.listCalendars("t")), HttpTargetRefused);
}

} // namespace
