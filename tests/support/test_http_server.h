#pragma once

// A fake outside service for client tests: a small HTTP/1.1 server on 127.0.0.1 (a free port) that
// records every request and answers from a script.
//
//   test::TestHttpServer server;
//   server.on("GET", "/rest/api/3/myself", test::Reply::json(200, QJsonObject{{"accountId", "a1"}}));
//   server.on("POST", "/oauth/token", [](const test::RecordedRequest& r) {
//       return r.form().queryItemValue("grant_type") == "refresh_token" ? test::Reply::json(200, ...)
//                                                                      : test::Reply::status(400);
//   });
//   server.enqueue("GET", "/slow", test::Reply::text(200, "late").after(std::chrono::seconds(2)));
//   ... client.send(HttpRequest::get(server.url("/rest/api/3/myself"))) ...
//   EXPECT_EQ(server.requests().at(0).header("authorization"), "Basic ...");
//
// Answers are looked up by method and path (the query is not part of the match): first the one-shot
// replies queued with enqueue, in order, then the standing reply of on(). A request nothing matches is
// recorded and answered 404 with a body naming it, so a test sees what it forgot to script. Every
// answer closes its connection.

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace orvel::test {

struct RecordedRequest {
    QByteArray method;
    QString path;      // percent-decoded
    QByteArray target; // as sent: path and query, still encoded
    QUrlQuery query;   // read with queryItemValue(name, QUrl::FullyDecoded)
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (without case), or an empty array.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // The query parameter, fully decoded ("+" stays a plus).
    QString queryValue(const QString& name) const;
    // The body as JSON, or an undefined value when it is not JSON.
    QJsonValue json() const;
    // An application/x-www-form-urlencoded body as a query.
    QUrlQuery form() const;
};

struct Reply {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::milliseconds delay{0};
    // Close the connection without a byte. Qt sends an idempotent request once more on a fresh
    // connection when that happens, so script it with on(), not enqueue().
    bool drop = false;
    // Send the status line and headers, then close halfway through the body.
    bool cutOff = false;
    // Send the body in pieces of this size with a pause before each piece after the first (slow
    // pages); 0 sends it whole.
    qsizetype chunkSize = 0;
    std::chrono::milliseconds chunkPause{0};

    static Reply json(int status, const QJsonValue& body);
    static Reply text(int status, QByteArray body, QByteArray contentType = "text/plain");
    static Reply empty(int status);
    static Reply redirect(int status, const QUrl& location);
    static Reply dropConnection();
    // A response that breaks off: the client has no complete answer (and Qt does not retry it).
    static Reply cutOffResponse();

    Reply withHeader(QByteArray name, QByteArray value) &&;
    // Answers only after the delay.
    Reply after(std::chrono::milliseconds wait) &&;
    // Sends the body piece by piece, pausing before each piece after the first.
    Reply inChunks(qsizetype size, std::chrono::milliseconds pause) &&;
};

using Handler = std::function<Reply(const RecordedRequest&)>;

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    quint16 port() const;
    // "http://127.0.0.1:<port>".
    QUrl baseUrl() const;
    QString baseText() const { return baseUrl().toString(); }
    // The base URL with this path (and query) after it.
    QUrl url(const QString& pathAndQuery) const;

    // Answers every request of that method and path (replacing an earlier standing answer).
    void on(const QByteArray& method, const QString& path, Reply reply);
    void on(const QByteArray& method, const QString& path, Handler handler);
    // Answers the next such request once; queued answers come before the standing one, in order.
    void enqueue(const QByteArray& method, const QString& path, Reply reply);

    // Every request so far, in arrival order.
    const std::vector<RecordedRequest>& requests() const { return requests_; }
    std::vector<RecordedRequest> requestsTo(const QByteArray& method, const QString& path) const;
    int count(const QByteArray& method, const QString& path) const;
    // The largest number of requests that were waiting for their answer at one time.
    int maxInFlight() const { return maxInFlight_; }
    void clearRequests() { requests_.clear(); }

    // Runs the event loop until that many requests have arrived in all.
    bool waitForRequests(std::size_t total, int timeoutMs = 5000) const;

private:
    struct Connection;
    void accept();
    void read(const std::shared_ptr<Connection>& connection);
    Reply replyFor(const RecordedRequest& request);

    std::unique_ptr<QTcpServer> server_;
    std::vector<RecordedRequest> requests_;
    QHash<QString, Handler> standing_;
    QHash<QString, std::deque<Reply>> queued_;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
};

} // namespace orvel::test
