#pragma once

// The one HTTP client every outside service goes through (Jira, GitHub, Google, article pages).
//
//   HttpRequest request = HttpRequest::get(apiBase.resolved(QUrl("/user")));  // base URLs come from callers
//   request.setHeader("authorization", "Bearer " + token.toUtf8());
//   const HttpResponse r = co_await http->send(std::move(request));  // build it first: GCC 12 mishandles
//   if (r.status == 404) throw NotFound(...);                         // string literals inside co_await
//   const std::optional<QJsonValue> body = r.json();
//
// Every HTTP status comes back as a response (callers map statuses to their own sentences); only a
// missing response throws HttpTransportError. Every request has a time limit. Redirects are followed
// here, not by Qt, so that a request carrying an Authorization header never follows a redirect to
// another origin and never downgrades from https to http: such a redirect comes back unfollowed, as the
// 3xx response it was, with `redirectRefused` set. Nothing here writes a header value to a log or into
// an error text.

#include "app/core/state/provider.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <utility>

class QHttpMultiPart;

namespace orvel {

using HttpHeader = std::pair<QByteArray, QByteArray>;

// The value of the first header of that name (names compared without case), or an empty array.
QByteArray headerValue(const QList<HttpHeader>& headers, const QByteArray& name);

// "localhost" or a loopback address (127.0.0.0/8, ::1): the only hosts that may be spoken to over plain
// http with credentials, since nothing leaves the machine.
bool isLoopbackHost(const QString& host);

// How far a reply with a body limit reads ahead of what has been taken in.
inline constexpr qint64 bodyReadAhead = 64 * 1024;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<HttpHeader> headers;
    QByteArray body;
    // Large uploads: the body streamed from this file instead of `body`.
    QString bodyFile;
    // A multipart body (its content type, boundary included, comes with it) instead of `body`; for
    // uploads that carry metadata and bytes together. Its parts may stream from files.
    std::shared_ptr<QHttpMultiPart> multipart;
    // Large downloads: a successful (2xx) answer's body is written to this file as it arrives and the
    // response's `body` stays empty; the file is replaced only once the whole body is in. Other answers
    // keep their body in memory, for the error message.
    QString responseFile;
    // This request's own time limit instead of the client's (large transfers set a longer one).
    std::optional<std::chrono::milliseconds> timeout;
    // A limit on silence besides the one on the whole request: the head must come within it, and each
    // piece of the body within it of the one before.
    std::optional<std::chrono::milliseconds> idleTimeout;
    // Reading stops once the body held in memory grows past this many bytes (the reply reads at most
    // bodyReadAhead bytes ahead of it, so little more leaves the server); the response says so with
    // `overLimit`, keeping what came up to the limit (truncateAtLimit) or nothing.
    std::optional<qint64> bodyLimit;
    bool truncateAtLimit = false;
    // This request's own redirect limit instead of the client's.
    std::optional<int> maxRedirects;
    // Asked before the request and before each redirect is followed; false refuses the hop with
    // HttpTargetRefused and nothing is sent there (fetching on behalf of saved links: no local services).
    std::function<QCoro::Task<bool>(const QUrl&)> allowTarget;

    static HttpRequest get(QUrl url);
    // A request whose body is the JSON text of the value, with "content-type" "application/json".
    static HttpRequest json(QByteArray method, QUrl url, const QJsonValue& body);
    // The request with a body and its content type.
    static HttpRequest withBody(QByteArray method, QUrl url, QByteArray body, const QByteArray& contentType);

    // Sets the header, replacing any of the same name (without case).
    HttpRequest& setHeader(const QByteArray& name, const QByteArray& value);
    HttpRequest withHeader(const QByteArray& name, const QByteArray& value) &&;
    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
};

struct HttpResponse {
    int status = 0;
    QList<HttpHeader> headers;
    QByteArray body;
    // Where the response came from, after the redirects that were followed.
    QUrl url;
    // The response is a redirect that was not followed (to another origin with an Authorization
    // header, to plain http from https, to something other than http(s), or one too many).
    bool redirectRefused = false;
    // The body grew past the request's bodyLimit and reading stopped (see HttpRequest::bodyLimit).
    bool overLimit = false;

    bool isSuccess() const { return status >= 200 && status < 300; }
    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
    // The body as JSON (any JSON value, scalars included), or none when it is not JSON.
    std::optional<QJsonValue> json() const;
    // The start of the body as text, on one line, for a log line or a diagnostic.
    QString bodyExcerpt(int maxLength = 200) const;
};

// No HTTP response came back: the host was not found, the connection failed or was refused, TLS failed,
// or the time limit passed. The text names the host and the kind of failure, never a header or the query.
class HttpTransportError : public std::runtime_error {
public:
    enum class Kind { network, timeout };
    HttpTransportError(Kind kind, const QString& message);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The request's allowTarget refused where it (or one of its redirects) was going; nothing was sent there.
class HttpTargetRefused : public std::runtime_error {
public:
    explicit HttpTargetRefused(const QUrl& target);
};

// A response whose status a caller treats as a failure, kept with its body for the message.
class HttpStatusError : public std::runtime_error {
public:
    explicit HttpStatusError(const HttpResponse& response);
    int status() const { return status_; }
    const QByteArray& body() const { return body_; }

private:
    int status_;
    QByteArray body_;
};

struct HttpClientOptions {
    // How long one request may take, redirects included, unless the request sets its own.
    std::chrono::milliseconds timeout{std::chrono::seconds(20)};
    int maxRedirects = 10;
    QByteArray userAgent = "Orvel";
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpClientOptions& options() const;

    // Sends the request and completes with the response, whatever its status; throws
    // HttpTransportError when none came back. Requests run side by side when awaited together.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;

    // Same origin: scheme, host (without case) and port (the scheme's default when absent).
    static bool isSameOrigin(const QUrl& a, const QUrl& b);

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

// The app-wide client (20 s per request).
inline const Provider<std::shared_ptr<HttpClient>> httpClientProvider{
    "httpClientProvider", [](Ref&) { return std::make_shared<HttpClient>(); }};

} // namespace orvel
