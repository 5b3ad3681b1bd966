// Listing a 10,000-event calendar in four pages from a fake Google on 127.0.0.1, through the calendar
// client (requests, JSON, events read into values), against the least the same work needs: a bare
// QNetworkAccessManager fetch of the same four pages and a QJsonDocument parse of each. The goal is
// within 1.5x of that.

#include "app/core/calendar/google_calendar_api_client.h"
#include "bench/support/bench_support.h"
#include "tests/support/test_http_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimeZone>
#include <benchmark/benchmark.h>

using namespace orvel;

namespace {

constexpr int eventCount = 10000;
constexpr int pageCount = 4;

QJsonObject event(int i) {
    const QDateTime start = QDateTime(QDate(2024, 1, 1), QTime(9, 0), QTimeZone::utc()).addSecs(i * 3600LL);
    return QJsonObject{
        {"id", QStringLiteral("event%1").arg(i)},
        {"etag", QStringLiteral("\"%1\"").arg(i)},
        {"status", "confirmed"},
        {"iCalUID", QStringLiteral("event%1@google.com").arg(i)},
        {"summary", QStringLiteral("Planning session %1").arg(i)},
        {"location", "Room 4"},
        {"htmlLink", QStringLiteral("https://www.google.com/calendar/event?eid=%1").arg(i)},
        {"description", "Agenda: review the sprint board. Join: https://meet.google.com/abc-defg-hij"},
        {"start", QJsonObject{{"dateTime", start.toString(Qt::ISODate)}, {"timeZone", "UTC"}}},
        {"end", QJsonObject{{"dateTime", start.addSecs(1800).toString(Qt::ISODate)}, {"timeZone", "UTC"}}},
        {"attendees",
         QJsonArray{QJsonObject{{"email", "me@example.com"}, {"self", true}, {"responseStatus", "accepted"}},
                    QJsonObject{{"email", "ann@example.com"}, {"responseStatus", "needsAction"}}}},
    };
}

struct FakeGoogle {
    test::TestHttpServer server;
    std::vector<QByteArray> pages;

    FakeGoogle() {
        const int perPage = eventCount / pageCount;
        for (int p = 0; p < pageCount; ++p) {
            QJsonArray items;
            for (int i = p * perPage; i < (p + 1) * perPage; ++i)
                items.append(event(i));
            QJsonObject page{{"items", items}};
            if (p + 1 < pageCount)
                page.insert("nextPageToken", QStringLiteral("page%1").arg(p + 1));
            else
                page.insert("nextSyncToken", "sync-1");
            pages.push_back(QJsonDocument(page).toJson(QJsonDocument::Compact));
        }
        server.on("GET", "/calendar/v3/calendars/primary/events", [this](const test::RecordedRequest& r) {
            const QString token = r.queryValue("pageToken");
            const int index = token.isEmpty() ? 0 : token.mid(4).toInt();
            return test::Reply::text(200, pages[std::size_t(index)], "application/json");
        });
    }
};

FakeGoogle& fake() {
    static FakeGoogle google;
    return google;
}

void BM_ListEvents_Client(benchmark::State& state) {
    GoogleEndpoints endpoints;
    endpoints.apiRoot = fake().server.url("/");
    GoogleCalendarApiClientImpl client(std::make_shared<HttpClient>(), endpoints);
    for (auto _ : state) {
        const GoogleCalendarEventsPage page =
            bench::wait(client.listEvents("token", "primary", std::nullopt));
        if (page.events.size() != std::size_t(eventCount)) state.SkipWithError("wrong event count");
        fake().server.clearRequests();
    }
}
BENCHMARK(BM_ListEvents_Client)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The shared HTTP client's part alone: the same four pages fetched and parsed, no events read.
void BM_ListEvents_HttpClientFetchAndParse(benchmark::State& state) {
    HttpClient http;
    for (auto _ : state) {
        qsizetype items = 0;
        QString token;
        do {
            HttpRequest request = HttpRequest::get(
                fake().server.url("/calendar/v3/calendars/primary/events?showDeleted=false&singleEvents=false"
                                  "&conferenceDataVersion=1" +
                                  (token.isEmpty() ? QString() : "&pageToken=" + token)));
            request.setHeader("authorization", "Bearer token");
            const HttpResponse response = bench::wait(http.send(std::move(request)));
            const QJsonObject page = response.json().value_or(QJsonValue()).toObject();
            items += page.value("items").toArray().size();
            token = page.value("nextPageToken").toString();
        } while (!token.isEmpty());
        if (items != eventCount) state.SkipWithError("wrong event count");
        fake().server.clearRequests();
    }
}
BENCHMARK(BM_ListEvents_HttpClientFetchAndParse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ListEvents_BareFetchAndParse(benchmark::State& state) {
    QNetworkAccessManager network;
    for (auto _ : state) {
        qsizetype items = 0;
        QString token;
        do {
            QUrl url =
                fake().server.url("/calendar/v3/calendars/primary/events?showDeleted=false&singleEvents=false"
                                  "&conferenceDataVersion=1" +
                                  (token.isEmpty() ? QString() : "&pageToken=" + token));
            QNetworkRequest request(url);
            request.setRawHeader("authorization", "Bearer token");
            QNetworkReply* reply = network.get(request);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            const QJsonObject page = QJsonDocument::fromJson(reply->readAll()).object();
            reply->deleteLater();
            items += page.value("items").toArray().size();
            token = page.value("nextPageToken").toString();
        } while (!token.isEmpty());
        if (items != eventCount) state.SkipWithError("wrong event count");
        fake().server.clearRequests();
    }
}
BENCHMARK(BM_ListEvents_BareFetchAndParse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return bench::runWithRatios(
        argc, argv,
        {{"Listing 10,000 events in four pages", "BM_ListEvents_Client/iterations:5/real_time",
          "BM_ListEvents_BareFetchAndParse/iterations:5/real_time", "client / bare fetch and parse"},
         {"Fetching and parsing the four pages",
          "BM_ListEvents_HttpClientFetchAndParse/iterations:5/real_time",
          "BM_ListEvents_BareFetchAndParse/iterations:5/real_time", "HTTP client / bare fetch and parse"}});
}
