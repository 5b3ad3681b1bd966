#pragma once

#include "app/core/state/timer.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <list>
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

// A response's body: one text, or pieces sent one after another as they are, so that a large text kept
// elsewhere (an answer served again and again) goes out without being copied into one buffer first.
class HttpResponseBody {
public:
    HttpResponseBody() = default;
    HttpResponseBody(QByteArray text);
    HttpResponseBody(const char* text) : HttpResponseBody(QByteArray(text)) {}
    explicit HttpResponseBody(QList<QByteArray> pieces);

    const QList<QByteArray>& pieces() const { return pieces_; }
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // The whole text in one buffer.
    QByteArray joined() const;

private:
    // Empty pieces are left out.
    QList<QByteArray> pieces_;
    qsizetype size_ = 0;
};

struct HttpServerResponse {
    int status = 200;
    // Extra header lines; content-length and, when closing, connection are added on writing.
    HttpServerRequest::Headers headers;
    HttpResponseBody body;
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
    // How long a connection may stay quiet between requests, and how long a request may take from its
    // first byte to the end of its headers. Checked in steps of a tenth of it: on the app's clock for a
    // listener on the UI thread, on a steady clock for one on a thread of its own.
    std::chrono::milliseconds idleTimeout{10'000};
    // After the headers, a body and then the answer must move at least this fast on average: each byte
    // adds to the time the exchange may take, a byte that trickles in adds almost nothing.
    qsizetype minBytesPerSecond = 64 * 1024;
    // Connections being read or answered at once; further clients wait in the system's queue.
    int maxConnections = 64;
    // Request bytes held in memory across every connection; a request that would go beyond gets 503.
    qsizetype maxBufferedBytes = 16 * 1024 * 1024;
};

// A small HTTP/1.1 server for one local address: it reads requests with Debian's http_parser, hands each
// complete request to the handler and writes the handler's response, one request at a time per
// connection (pipelined requests wait their turn in the system's buffers), with keep-alive.
//
// Strangers cannot make it grow or hold it: the screen looks at each request as soon as its headers are
// complete and may answer it before a byte of the body is read; request line and headers together are at
// most 16 KiB (else 431), a body at most 4 MiB (else 413, without reading it), memory is taken as bytes
// arrive and never from a declared length, connections and buffered bytes are capped (see the limits),
// and every exchange has a deadline that a trickling client cannot push back. Malformed requests get 400,
// and so do a version other than HTTP/1.x and obsolete folded header lines, before the handler sees them.
// Each of these answers closes the connection; the listener then stops sending and reads what the client
// still sends for a moment, so that closing does not reset the connection under the answer.
//
// A client that ends its side after the request still gets the answer: the connection closes once it is
// written. When the process runs out of file descriptors the listener stops accepting until one frees.
//
// Everything runs on the thread the listener lives on; requests on different connections interleave at
// the handler's waiting points.
class LoopbackHttpListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<HttpServerResponse>(HttpServerRequest request)>;
    // Called with a request whose headers are complete and whose body is not read yet: an answer ends
    // the request there, none lets it go on to the handler.
    using Screen = std::function<std::optional<HttpServerResponse>(const HttpServerRequest& head)>;

    // The request line and headers together; the same for every listener of the process (the parser
    // keeps it globally).
    static constexpr qsizetype maxHeaderBytes = 16 * 1024;

    using Limits = HttpListenerLimits;

    // Starts listening on address:port (port 0 picks a free one); throws HttpBindError when it cannot.
    // The handler is called once per request; the task it returns must not rely on the handler object
    // itself (a coroutine function called with its arguments by value), since closing the listener may
    // destroy the handler while a task still runs.
    LoopbackHttpListener(const QHostAddress& address, quint16 port, Handler handler, Screen screen = {},
                         Limits limits = {});
    ~LoopbackHttpListener() override;

    quint16 port() const;
    // Stops listening and drops every open connection; a response still being made is discarded.
    void close();

    // Connections being read or answered, and all open ones, closing ones included (for tests).
    int activeConnectionCount() const { return active_; }
    int connectionCount() const { return int(connections_.size()); }
    // Request bytes held in memory across every connection (for tests).
    qsizetype bufferedBytes() const { return buffered_; }
    // Whether accepting is paused because the process has no file descriptor left (for tests).
    bool waitingForDescriptors() const { return pausedForDescriptors_; }

private:
    class Acceptor;
    class Connection;
    friend class Connection;

    // A timer on the app's clock when the listener lives on the UI thread (where that clock's timers run,
    // and tests move it), and on the listener's own thread otherwise.
    class ThreadTimer {
    public:
        void start(QObject* owner, std::chrono::milliseconds interval, bool repeat,
                   std::function<void()> fire);
        void cancel();
        bool isActive() const;

    private:
        Timer clockTimer_;
        std::unique_ptr<QTimer> threadTimer_;
    };

    void take(qintptr descriptor);
    void open(int descriptor);
    void acceptFailed(QAbstractSocket::SocketError error);
    void updateAccepting();
    void sweep();
    // A connection that is only closing no longer takes one of the connection slots.
    void release(Connection* connection);
    void forget(Connection* connection);

    Acceptor* server_;
    Handler handler_;
    Screen screen_;
    Limits limits_;
    std::unordered_set<Connection*> connections_;
    // Closing connections, oldest first; past the cap the oldest is dropped.
    std::list<Connection*> closing_;
    // Accepted in one batch beyond the cap; they are read once a slot frees.
    std::deque<int> waiting_;
    int active_ = 0;
    qsizetype buffered_ = 0;
    bool pausedForDescriptors_ = false;
    ThreadTimer sweep_;
    ThreadTimer retryAccept_;
};

} // namespace orvel
