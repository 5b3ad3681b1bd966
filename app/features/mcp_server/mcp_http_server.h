#pragma once

#include "app/features/mcp_server/loopback_http_listener.h"
#include "app/features/mcp_server/mcp_server.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

namespace orvel {

// Compares two secrets in time that depends only on their lengths: every byte of the shorter one is
// looked at whether or not a difference was found already.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

// Whether a Host header's host (its port left out) or an Origin's host is one of the loopback names
// "127.0.0.1", "localhost", "::1" and "[::1]" (compared without case).
bool isLoopbackHostHeader(const QByteArray& host);
bool isLoopbackOrigin(const QByteArray& origin);

// The agent server's transport: JSON-RPC messages by POST on "/mcp" at 127.0.0.1, one request and one
// response per exchange (no event streams, no sessions). Each request passes, in order: the path, the
// Host and Origin guard against pages of other sites, the bearer token, the method and the
// protocol-version header, all as soon as its headers are in, so a stranger's body is never read; then
// its body goes to the dispatcher that the factory gives for this request.
class McpHttpServer {
public:
    static constexpr quint16 defaultPort = 47623;
    static constexpr const char* path = "/mcp";

    using DispatcherFactory = std::function<std::shared_ptr<const McpServer>()>;

    // Listens on 127.0.0.1 at the port (the app always uses 47623, with no fallback; tests pass 0 for a
    // free one); throws HttpBindError when it cannot.
    static std::unique_ptr<McpHttpServer> bind(DispatcherFactory dispatcher, const QString& token,
                                               quint16 port = defaultPort,
                                               LoopbackHttpListener::Limits limits = {});
    ~McpHttpServer();
    McpHttpServer(const McpHttpServer&) = delete;
    McpHttpServer& operator=(const McpHttpServer&) = delete;

    // "http://127.0.0.1:<bound port>/mcp"
    QString url() const;
    quint16 port() const;
    // Stops listening and drops every connection, requests in progress included.
    void close();

    // Requests of any server on the calling thread still being answered: a dropped request's answer is
    // still being made until what it awaits comes back.
    static int answeringOnThisThread();

private:
    McpHttpServer(DispatcherFactory dispatcher, const QString& token);
    // The checks on the request line and headers: an answer refuses the request before its body.
    std::optional<HttpServerResponse> screen(const HttpServerRequest& request) const;
    // A message for the dispatcher is answered by respond(), which holds nothing of this object (closing
    // may destroy it meanwhile).
    QCoro::Task<HttpServerResponse> handle(HttpServerRequest request) const;
    static QCoro::Task<HttpServerResponse> respond(std::shared_ptr<const McpServer> dispatcher,
                                                   QJsonValue message);

    DispatcherFactory dispatcher_;
    QByteArray token_;
    std::unique_ptr<LoopbackHttpListener> listener_;
};

} // namespace orvel
