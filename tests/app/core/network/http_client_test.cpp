#include "app/core/network/http_client.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;
using test::Reply;

namespace {

HttpResponse send(const HttpClient& client, HttpRequest request) {
    return test::await(client.send(std::move(request)));
}

// The transport failure a request ends in; fails the test when it got a response.
std::optional<HttpTransportError::Kind> transportFailure(const HttpClient& client, HttpRequest request) {
    try {
        const HttpResponse response = send(client, std::move(request));
        ADD_FAILURE() << "Expected no response, got " << response.status;
    } catch (const HttpTransportError& e) {
        return e.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(HttpClient, SendsJsonAndKeepsStatusHeadersAndBodyOfEveryAnswer) {
    test::TestHttpServer server;
    server.on("POST", "/items", [](const test::RecordedRequest& r) {
        return Reply::json(201, QJsonObject{{"echo", r.json().toObject().value("name")}})
            .withHeader("X-Request-Id", "r-1");
    });
    server.on("GET", "/missing", Reply::text(404, "no such thing"));
    server.on("GET", "/broken", Reply::json(500, QJsonObject{{"error", "boom"}}));
    HttpClient client;

    const HttpResponse created =
        send(client, HttpRequest::json("POST", server.url("/items?x=1"), QJsonObject{{"name", "Ada"}})
                         .withHeader("accept", "application/json"));
    EXPECT_EQ(created.status, 201);
    EXPECT_TRUE(created.isSuccess());
    EXPECT_EQ(created.header("x-request-id"), "r-1");
    EXPECT_EQ(created.json()->toObject().value("echo").toString(), "Ada");
    const auto& recorded = server.requests().at(0);
    EXPECT_EQ(recorded.header("content-type"), "application/json");
    EXPECT_EQ(recorded.header("accept"), "application/json");
    EXPECT_EQ(recorded.body, R"({"name":"Ada"})");
    EXPECT_EQ(recorded.queryValue("x"), "1");

    // Failure statuses are answers too: the caller maps them, with the body at hand.
    const HttpResponse missing = send(client, HttpRequest::get(server.url("/missing")));
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.isSuccess());
    EXPECT_EQ(missing.body, "no such thing");
    const HttpResponse broken = send(client, HttpRequest::get(server.url("/broken")));
    EXPECT_EQ(broken.status, 500);
    const HttpStatusError error(broken);
    EXPECT_EQ(error.status(), 500);
    EXPECT_STREQ(error.what(), R"(HTTP 500 from 127.0.0.1: {"error":"boom"})");
}

TEST(HttpClient, ReadsAnyJsonValueAndNothingElse) {
    struct Case {
        const char* body;
        std::optional<QJsonValue> expected;
    };
    const Case cases[] = {
        {R"({"a":1})", QJsonValue(QJsonObject{{"a", 1}})},
        {"[]", QJsonValue(QJsonArray{})},
        {R"("text")", QJsonValue("text")},
        {"42", QJsonValue(42)},
        {"null", QJsonValue(QJsonValue::Null)},
        {"plain words", std::nullopt},
        {"", std::nullopt},
        {"1,2", std::nullopt},
        {"<html></html>", std::nullopt},
    };
    for (const Case& c : cases) {
        HttpResponse response;
        response.body = c.body;
        EXPECT_EQ(response.json(), c.expected) << c.body;
    }
}

TEST(HttpClient, EveryRequestHasATimeLimit) {
    test::TestHttpServer server;
    server.on("GET", "/slow", Reply::text(200, "late").after(3s));
    server.on("GET", "/quick", Reply::text(200, "soon").after(50ms));

    const HttpClient client(HttpClientOptions{.timeout = 150ms});
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(transportFailure(client, HttpRequest::get(server.url("/slow"))),
              HttpTransportError::Kind::timeout);
    EXPECT_LT(elapsed.elapsed(), 2000);
    EXPECT_EQ(send(client, HttpRequest::get(server.url("/quick"))).body, "soon");

    // A request may set its own limit.
    HttpRequest patient = HttpRequest::get(server.url("/quick"));
    patient.timeout = 10ms;
    EXPECT_EQ(transportFailure(client, patient), HttpTransportError::Kind::timeout);
}

TEST(HttpClient, AnIdleLimitKeepsTheOverallLimitOfTheRequest) {
    test::TestHttpServer server;
    // Never silent for 100 ms, never done within 400.
    server.on("GET", "/trickle", Reply::text(200, QByteArray(100, 'x')).inChunks(1, 20ms));
    const HttpClient client(HttpClientOptions{.timeout = 400ms});
    HttpRequest request = HttpRequest::get(server.url("/trickle"));
    request.idleTimeout = 100ms;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(transportFailure(client, request), HttpTransportError::Kind::timeout);
    EXPECT_LT(elapsed.elapsed(), 1500);
}

TEST(HttpClient, StopsReadingAtTheBodyLimit) {
    // A page of 100 MiB, sent as fast as it is taken; `sent` is what the server has handed on.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    constexpr qint64 total = 100 * 1024 * 1024;
    qint64 sent = 0;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        const auto pump = [socket, &sent] {
            const QByteArray chunk(64 * 1024, 'x');
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 256 * 1024 && sent < total) {
                socket->write(chunk);
                sent += chunk.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, pump] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(total) + "\r\n\r\n");
            pump();
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    });

    const HttpClient client;
    HttpRequest request =
        HttpRequest::get(QUrl(QStringLiteral("http://127.0.0.1:%1/big").arg(server.serverPort())));
    request.bodyLimit = 2 * 1024 * 1024;
    request.truncateAtLimit = true;
    const HttpResponse response = send(client, request);
    EXPECT_TRUE(response.overLimit);
    EXPECT_EQ(response.body.size(), 2 * 1024 * 1024);
    test::drainEvents();
    // The limit, what the reply reads ahead and the system's socket buffers; not the page.
    EXPECT_LT(sent, 32 * 1024 * 1024);
}

TEST(HttpClient, NoAnswerIsATransportFailureNamingOnlyTheHost) {
    test::TestHttpServer server;
    server.on("GET", "/drop", Reply::dropConnection());
    server.on("GET", "/cut", Reply::cutOffResponse());
    HttpClient client;
    EXPECT_EQ(transportFailure(client, HttpRequest::get(server.url("/drop"))),
              HttpTransportError::Kind::network);
    // A status line with half a body is no answer either.
    EXPECT_EQ(transportFailure(client, HttpRequest::get(server.url("/cut"))),
              HttpTransportError::Kind::network);
    EXPECT_EQ(server.count("GET", "/cut"), 1);

    // A port nothing listens on.
    quint16 closedPort = 0;
    {
        test::TestHttpServer gone;
        closedPort = gone.port();
    }
    try {
        send(client, HttpRequest::get(QUrl(QStringLiteral("http://127.0.0.1:%1/x?secret=1").arg(closedPort)))
                         .withHeader("authorization", "Bearer hush"));
        ADD_FAILURE() << "Expected no response";
    } catch (const HttpTransportError& e) {
        EXPECT_EQ(e.kind(), HttpTransportError::Kind::network);
        const QString text = QString::fromStdString(e.what());
        EXPECT_TRUE(text.contains("127.0.0.1")) << e.what();
        EXPECT_FALSE(text.contains("secret") || text.contains("hush")) << e.what();
    }
}

TEST(HttpClient, RequestsRunSideBySide) {
    test::TestHttpServer server;
    server.on("GET", "/a", Reply::text(200, "a").after(200ms));
    server.on("GET", "/b", Reply::text(200, "b").after(200ms));
    HttpClient client;
    auto both = [](const HttpClient& http, QUrl a, QUrl b) -> QCoro::Task<QByteArray> {
        auto first = http.send(HttpRequest::get(a));
        auto second = http.send(HttpRequest::get(b));
        const HttpResponse ra = co_await std::move(first);
        const HttpResponse rb = co_await std::move(second);
        co_return ra.body + rb.body;
    };
    EXPECT_EQ(test::await(both(client, server.url("/a"), server.url("/b"))), "ab");
    EXPECT_EQ(server.maxInFlight(), 2);
}

TEST(HttpClient, FollowsRedirectsOnItsOwnOriginWithCredentials) {
    test::TestHttpServer server;
    server.on("GET", "/old", Reply::redirect(301, QUrl("/new?page=2")));
    server.on("GET", "/new", Reply::text(200, "moved here"));
    server.on("POST", "/form", Reply::redirect(303, QUrl("/done")));
    server.on("GET", "/done", Reply::text(200, "done"));
    server.on("POST", "/again", Reply::redirect(307, QUrl("/target")));
    server.on("POST", "/target", [](const test::RecordedRequest& r) { return Reply::text(200, r.body); });
    HttpClient client;

    const HttpResponse moved =
        send(client, HttpRequest::get(server.url("/old")).withHeader("authorization", "Bearer t"));
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, "moved here");
    EXPECT_EQ(moved.url, server.url("/new?page=2"));
    EXPECT_EQ(server.requestsTo("GET", "/new").at(0).header("authorization"), "Bearer t");

    // 303 goes on as a GET without the body; 307 repeats the request as it was.
    EXPECT_EQ(send(client, HttpRequest::json("POST", server.url("/form"), QJsonObject{{"a", 1}})).body,
              "done");
    EXPECT_TRUE(server.requestsTo("GET", "/done").at(0).body.isEmpty());
    EXPECT_FALSE(server.requestsTo("GET", "/done").at(0).hasHeader("content-type"));
    EXPECT_EQ(send(client, HttpRequest::withBody("POST", server.url("/again"), "payload", "text/plain")).body,
              "payload");
}

TEST(HttpClient, NeverCarriesAnAuthorizationHeaderToAnotherOrigin) {
    test::TestHttpServer home;
    test::TestHttpServer elsewhere;
    // Same address, other host name: another origin all the same.
    const QUrl away(QStringLiteral("http://localhost:%1/landing").arg(elsewhere.port()));
    home.on("GET", "/hop", Reply::redirect(302, away).withHeader("X-Why", "moved"));
    home.on("GET", "/port", Reply::redirect(302, elsewhere.url("/landing")));
    elsewhere.on("GET", "/landing", Reply::text(200, "landed"));
    HttpClient client;

    for (const QString& path : {QStringLiteral("/hop"), QStringLiteral("/port")}) {
        const HttpResponse refused =
            send(client, HttpRequest::get(home.url(path)).withHeader("Authorization", "Basic c2VjcmV0"));
        EXPECT_EQ(refused.status, 302) << path.toStdString();
        EXPECT_TRUE(refused.redirectRefused);
    }
    EXPECT_TRUE(elsewhere.requests().empty());

    // Without credentials a redirect may go anywhere (article pages move between hosts).
    const HttpResponse followed = send(client, HttpRequest::get(home.url("/hop")));
    EXPECT_EQ(followed.body, "landed");
    EXPECT_FALSE(followed.redirectRefused);
    EXPECT_FALSE(elsewhere.requests().at(0).hasHeader("authorization"));
}

TEST(HttpClient, RefusesUnsafeAndEndlessRedirects) {
    test::TestHttpServer server;
    server.on("GET", "/ftp", Reply::redirect(302, QUrl("ftp://127.0.0.1/file")));
    server.on("GET", "/loop", Reply::redirect(302, QUrl("/loop")));
    const HttpClient client(HttpClientOptions{.maxRedirects = 3});

    EXPECT_TRUE(send(client, HttpRequest::get(server.url("/ftp"))).redirectRefused);
    const HttpResponse loop = send(client, HttpRequest::get(server.url("/loop")));
    EXPECT_TRUE(loop.redirectRefused);
    EXPECT_EQ(server.count("GET", "/loop"), 4);
}

TEST(HttpClient, OriginsCompareSchemeHostWithoutCaseAndPort) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"https://Team.atlassian.net/a", "https://team.atlassian.net/b?x", true},
        {"https://team.atlassian.net", "https://team.atlassian.net:443/x", true},
        {"https://team.atlassian.net", "http://team.atlassian.net", false},
        {"https://team.atlassian.net", "https://team.atlassian.net:8443", false},
        {"https://team.atlassian.net", "https://evil.example", false},
        {"http://127.0.0.1:80/", "http://127.0.0.1/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpClient::isSameOrigin(QUrl(c.a), QUrl(c.b)), c.same) << c.a << " vs " << c.b;
}

TEST(HttpClient, StreamsLargeBodiesFromAndToFiles) {
    test::TestHttpServer server;
    QByteArray archive(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < archive.size(); ++i)
        archive[i] = char(i * 7 % 251);
    server.on("PUT", "/upload", [](const test::RecordedRequest& r) {
        return Reply::text(200, QByteArray::number(r.body.size()));
    });
    server.on("GET", "/download", Reply::text(200, archive, "application/zip"));
    server.on("GET", "/gone", Reply::text(404, "no such file"));
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bin");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(archive);
    }
    HttpClient client;

    HttpRequest upload = HttpRequest::withBody("PUT", server.url("/upload"), {}, "application/zip");
    upload.bodyFile = source;
    // Three megabytes through a sanitized build on a busy machine may outlast the usual limit.
    upload.timeout = 90s;
    EXPECT_EQ(send(client, upload).body, QByteArray::number(archive.size()));
    EXPECT_EQ(server.requestsTo("PUT", "/upload").at(0).body, archive);

    HttpRequest download = HttpRequest::get(server.url("/download"));
    download.responseFile = dir.filePath("copy.bin");
    download.timeout = 90s;
    const HttpResponse saved = send(client, download);
    EXPECT_EQ(saved.status, 200);
    EXPECT_TRUE(saved.body.isEmpty());
    QFile copy(download.responseFile);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), archive);

    // A failure's body stays in memory for its message, and no file appears.
    HttpRequest missing = HttpRequest::get(server.url("/gone"));
    missing.responseFile = dir.filePath("missing.bin");
    EXPECT_EQ(send(client, missing).body, "no such file");
    EXPECT_FALSE(QFile::exists(missing.responseFile));
}

TEST(HttpClient, SendsMultipartBodies) {
    test::TestHttpServer server;
    server.on("POST", "/files", Reply::json(200, QJsonObject{{"id", "f1"}}));
    HttpClient client;

    auto parts = std::make_shared<QHttpMultiPart>(QHttpMultiPart::RelatedType);
    QHttpPart metadata;
    metadata.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=UTF-8");
    metadata.setBody(R"({"name":"a.orvelbak"})");
    QHttpPart bytes;
    bytes.setHeader(QNetworkRequest::ContentTypeHeader, "application/zip");
    bytes.setBody("PK-bytes");
    parts->append(metadata);
    parts->append(bytes);
    HttpRequest request;
    request.method = "POST";
    request.url = server.url("/files?uploadType=multipart");
    request.multipart = parts;
    parts.reset();

    EXPECT_EQ(send(client, request).json()->toObject().value("id").toString(), "f1");
    const auto& recorded = server.requests().at(0);
    EXPECT_TRUE(recorded.header("content-type").startsWith("multipart/related; boundary="));
    EXPECT_TRUE(recorded.body.contains(R"({"name":"a.orvelbak"})"));
    EXPECT_TRUE(recorded.body.contains("PK-bytes"));
}
