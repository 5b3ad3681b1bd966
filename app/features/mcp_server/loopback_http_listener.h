#pragma once

#include "app/core/state/timer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <unordered_set>

class QTcpServer;

namespace orvel {

// One HTTP request as it arrived: the method name, the request target's path (without query or
// fragment, still percent-encoded) and the header lines in their order.
struct HttpServerRequest {
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    QByteArray method;
    QByteArray path;
    Headers headers;
    QByteArray body;

    // The value of the first header of that name (compared without case), or none.
    std::optional<QByteArray> header(const QByteArray& name) const;
    // Every value of the headers of that name, in their order.
    QList<QByteArray> headerValues(const QByteArray& name) const;
};

struct HttpServerResponse {
    int status = 200;
    // Extra header lines; content-length and, when closing, connection are added on writing.
    HttpServerRequest::Headers headers;
    QByteArray body;
};

// Binding the listening socket failed (the port is taken, or the address cannot be used).
class HttpBindError : public std::runtime_error {
public:
    HttpBindError(int socketError, const QString& message);
    int socketError() const { return socketError_; }

private:
    int socketError_;
};

struct HttpListenerLimits {
    qsizetype maxBodyBytes = 4 * 1024 * 1024;
    // Checked on the app's clock, in steps of a tenth of it.
    std::chrono::milliseconds idleTimeout{10'000};
};

// A small HTTP/1.1 server for one local address: it reads requests with Debian's http_parser, hands each
// complete request to the handler and writes the handler's response, one request at a time per
// connection (pipelined requests wait their turn), with keep-alive. Its limits keep one client from
// holding the others up or filling memory: request line and headers together at most 16 KiB (else 431),
// a body at most 4 MiB (else 413, without reading it), and a connection that sends nothing for 10 s
// between requests, or stalls inside one, is closed. Malformed requests get 400, and so do a version
// other than HTTP/1.x and obsolete folded header lines, before the handler sees them. Each of these
// answers closes the connection.
//
// Everything runs on the thread the listener lives on; requests on different connections interleave at
// the handler's waiting points.
class LoopbackHttpListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<HttpServerResponse>(HttpServerRequest request)>;

    // The request line and headers together; the same for every listener of the process (the parser
    // keeps it globally).
    static constexpr qsizetype maxHeaderBytes = 16 * 1024;

    using Limits = HttpListenerLimits;

    // Starts listening on address:port (port 0 picks a free one); throws HttpBindError when it cannot.
    // The handler is called once per request; the task it returns must not rely on the handler object
    // itself (a coroutine function called with its arguments by value), since closing the listener may
    // destroy the handler while a task still runs.
    LoopbackHttpListener(const QHostAddress& address, quint16 port, Handler handler, Limits limits = {});
    ~LoopbackHttpListener() override;

    quint16 port() const;
    // Stops listening and drops every open connection; a response still being made is discarded.
    void close();

    // Open connections (for tests).
    int connectionCount() const { return int(connections_.size()); }

private:
    class Connection;
    friend class Connection;

    void acceptConnections();
    void sweepIdleConnections();
    void forget(Connection* connection);

    QTcpServer* server_;
    Handler handler_;
    Limits limits_;
    std::unordered_set<Connection*> connections_;
    Timer sweep_;
};

} // namespace orvel
