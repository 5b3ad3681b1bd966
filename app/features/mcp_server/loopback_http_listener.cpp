#include "app/features/mcp_server/loopback_http_listener.h"

#include "app/core/state/clock_msecs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <http_parser.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <span>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace orvel {

using namespace std::chrono_literals;

std::optional<QByteArray> HttpServerRequest::header(const QByteArray& name) const {
    for (const auto& [field, value] : headers)
        if (field.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

QList<QByteArray> HttpServerRequest::headerValues(const QByteArray& name) const {
    QList<QByteArray> values;
    for (const auto& [field, value] : headers)
        if (field.compare(name, Qt::CaseInsensitive) == 0) values << value;
    return values;
}

HttpResponseBody::HttpResponseBody(QByteArray text) {
    if (!text.isEmpty()) {
        size_ = text.size();
        pieces_.append(std::move(text));
    }
}

HttpResponseBody::HttpResponseBody(QList<QByteArray> pieces) {
    pieces_.reserve(pieces.size());
    for (QByteArray& piece : pieces) {
        if (piece.isEmpty()) continue;
        size_ += piece.size();
        pieces_.append(std::move(piece));
    }
}

QByteArray HttpResponseBody::joined() const {
    if (pieces_.size() == 1) return pieces_.first();
    QByteArray text;
    text.reserve(size_);
    for (const QByteArray& piece : pieces_)
        text.append(piece);
    return text;
}

HttpBindError::HttpBindError(int socketError, const QString& message)
    : std::runtime_error(message.toStdString()), socketError_(socketError) {}

namespace {

// The UI thread runs the app's clock timers, which tests move; a listener there is timed by that clock.
bool listenerOnAppClock(const QObject* owner) {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && owner->thread() == app->thread();
}

// Deadlines are read on the clock the sweep runs on: the app's clock on the UI thread, and elsewhere a
// steady clock, which needs no time-zone lookup and does not jump when the wall clock is set.
qint64 listenerNowMs(const QObject* owner) {
    if (listenerOnAppClock(owner)) return clockNowMSecs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What a closing connection still reads, so that closing does not reset the connection under its answer.
constexpr std::chrono::milliseconds lingerTime = 2s;

} // namespace

void LoopbackHttpListener::ThreadTimer::start(QObject* owner, std::chrono::milliseconds interval, bool repeat,
                                              std::function<void()> fire) {
    cancel();
    if (listenerOnAppClock(owner)) {
        clockTimer_ = repeat ? Timer::periodic(interval, std::move(fire))
                             : Timer::singleShot(interval, std::move(fire));
        return;
    }
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeat);
    timer->setInterval(interval);
    QObject::connect(timer.get(), &QTimer::timeout, owner, std::move(fire));
    timer->start();
    threadTimer_ = std::move(timer);
}

void LoopbackHttpListener::ThreadTimer::cancel() {
    clockTimer_.cancel();
    // Deleted later: the timer may be cancelled from its own timeout.
    if (threadTimer_) threadTimer_.release()->deleteLater();
}

bool LoopbackHttpListener::ThreadTimer::isActive() const {
    return clockTimer_.isActive() || (threadTimer_ && threadTimer_->isActive());
}

// Qt binds and accepts; each accepted socket is then read and written directly, because Qt's sockets
// close as soon as the client ends its side, before an answer still being made can be written.
class LoopbackHttpListener::Acceptor : public QTcpServer {
public:
    explicit Acceptor(LoopbackHttpListener* listener) : QTcpServer(listener), listener_(listener) {}

protected:
    void incomingConnection(qintptr descriptor) override { listener_->take(descriptor); }

private:
    LoopbackHttpListener* listener_;
};

// One client connection: feeds what arrives to the parser, hands each complete request to the handler and
// writes its response, then goes on with whatever the client sent meanwhile. While a request is answered
// nothing more is read, so pipelined requests and the client's end wait in the system's buffers.
class LoopbackHttpListener::Connection : public QObject {
public:
    Connection(LoopbackHttpListener& listener, int descriptor)
        : listener_(&listener), descriptor_(descriptor),
          reader_(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)),
          writer_(new QSocketNotifier(descriptor, QSocketNotifier::Write, this)) {
        http_parser_init(&parser_, HTTP_REQUEST);
        parser_.data = this;
        writer_->setEnabled(false);
        connect(reader_, &QSocketNotifier::activated, this, [this] { onReadable(); });
        connect(writer_, &QSocketNotifier::activated, this, [this] { flush(); });
        awaitRequest();
    }

    ~Connection() override { closeDescriptor(); }

    bool counted() const { return counted_; }
    void uncount() { counted_ = false; }
    bool expired(qint64 now) const { return deadline_ != 0 && now >= deadline_; }

    // Closes the connection at once and hands it back to the listener.
    void drop() {
        if (dropped_) return;
        abandon();
        listener_->forget(this);
    }

    // Closes the connection at once, without telling the listener.
    void abandon() {
        closeDescriptor();
        hold(0);
        dropped_ = true;
    }

private:
    static Connection* of(http_parser* parser) { return static_cast<Connection*>(parser->data); }

    static const http_parser_settings& parserSettings() {
        static const http_parser_settings settings = [] {
            http_parser_settings s;
            http_parser_settings_init(&s);
            s.on_message_begin = [](http_parser* p) { return of(p)->beginMessage(); };
            s.on_url = [](http_parser* p, const char* at, size_t length) {
                of(p)->url_.append(at, qsizetype(length));
                return 0;
            };
            s.on_header_field = [](http_parser* p, const char* at, size_t length) {
                return of(p)->headerField(at, length);
            };
            s.on_header_value = [](http_parser* p, const char* at, size_t length) {
                return of(p)->headerValue(at, length);
            };
            s.on_headers_complete = [](http_parser* p) { return of(p)->headersComplete(); };
            s.on_body = [](http_parser* p, const char* at, size_t length) { return of(p)->body(at, length); };
            s.on_message_complete = [](http_parser* p) {
                Connection* self = of(p);
                self->complete_ = true;
                self->keepAlive_ = http_should_keep_alive(p) != 0 && !p->upgrade;
                // Stop here: what follows is the next request, read once this one is answered.
                http_parser_pause(p, 1);
                return 0;
            };
            return s;
        }();
        return settings;
    }

    const Limits& limits() const { return listener_->limits_; }

    // How long `bytes` may take at the slowest rate allowed.
    qint64 allowanceMs(qsizetype bytes) const {
        return qint64(bytes) * 1000 / std::max<qsizetype>(limits().minBytesPerSecond, 1);
    }

    int beginMessage() {
        request_ = {};
        url_.clear();
        field_.clear();
        value_.clear();
        inValue_ = false;
        return 0;
    }

    int headerValue(const char* at, size_t length) {
        // A value whose text follows a line break is an obsolete folded line (RFC 9112, 5.2): refused,
        // since a proxy and this server could read it differently.
        if (length > 0 && lastByteBefore(at) == '\n') return -1;
        inValue_ = true;
        value_.append(at, qsizetype(length));
        return 0;
    }

    // The last byte before `at` that is not a space or a tab, in what was fed to the parser so far.
    char lastByteBefore(const char* at) const {
        for (const char* p = at; p > feedStart_;) {
            --p;
            if (*p != ' ' && *p != '\t') return *p;
        }
        return lastFedByte_;
    }

    int headerField(const char* at, size_t length) {
        if (inValue_) finishHeader();
        field_.append(at, qsizetype(length));
        return 0;
    }

    void finishHeader() {
        request_.headers.append({std::exchange(field_, {}), value_.trimmed()});
        value_.clear();
        inValue_ = false;
    }

    int headersComplete() {
        // HTTP/1.0 and 1.1 (a later 1.x reads as 1.1); any other version is refused before anything else.
        if (parser_.http_major != 1) return -1;
        if (inValue_ || !field_.isEmpty()) finishHeader();
        request_.method = http_method_str(http_method(parser_.method));
        http_parser_url parts;
        http_parser_url_init(&parts);
        if (http_parser_parse_url(url_.constData(), size_t(url_.size()), parser_.method == HTTP_CONNECT,
                                  &parts) == 0 &&
            (parts.field_set & (1 << UF_PATH)))
            request_.path = url_.mid(parts.field_data[UF_PATH].off, parts.field_data[UF_PATH].len);
        else
            request_.path = url_;
        // Strangers are answered before their body is read: it is never held.
        if (listener_->screen_) {
            early_ = listener_->screen_(request_);
            if (early_) return -1;
        }
        if ((parser_.flags & F_CONTENTLENGTH) && parser_.content_length > quint64(limits().maxBodyBytes)) {
            bodyTooLarge_ = true;
            return -1;
        }
        const auto expect = request_.header("expect");
        if (expect && expect->compare("100-continue", Qt::CaseInsensitive) == 0) {
            // On a connection with nothing else to send this goes out whole; if not, the client sends
            // its body after its own short wait.
            static constexpr char interim[] = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] const auto sent = ::send(descriptor_, interim, sizeof interim - 1, MSG_NOSIGNAL);
        }
        return 0;
    }

    int body(const char* at, size_t length) {
        if (request_.body.size() + qsizetype(length) > limits().maxBodyBytes) {
            bodyTooLarge_ = true;
            return -1;
        }
        request_.body.append(at, qsizetype(length));
        deadline_ += allowanceMs(qsizetype(length));
        return 0;
    }

    bool readingRequest() const { return !dropped_ && !busy_ && !closing_ && out_.isEmpty(); }

    // Keeps the listener's count of held request bytes up to date.
    void hold() { hold(buffer_.size() + request_.body.size()); }
    void hold(qsizetype bytes) {
        if (dropped_) return;
        listener_->buffered_ += bytes - held_;
        held_ = bytes;
    }

    void awaitRequest() {
        requestStarted_ = false;
        deadline_ = listenerNowMs(listener_) + limits().idleTimeout.count();
        reader_->setEnabled(true);
    }

    void onReadable() {
        if (closing_) {
            discard();
            return;
        }
        char chunk[16 * 1024];
        // Bounded, so that one fast client cannot keep the others waiting; the notifier fires again.
        for (int round = 0; round < 16 && readingRequest(); ++round) {
            if (listener_->buffered_ + qsizetype(sizeof chunk) > limits().maxBufferedBytes) {
                refuse({.status = 503});
                return;
            }
            const ssize_t received = ::recv(descriptor_, chunk, sizeof chunk, 0);
            if (received > 0) {
                if (!requestStarted_) {
                    requestStarted_ = true;
                    deadline_ = listenerNowMs(listener_) + limits().idleTimeout.count();
                }
                buffer_.append(chunk, qsizetype(received));
                hold();
                parse();
                continue;
            }
            if (received < 0 && errno == EINTR) continue;
            if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // The client has ended its side (or the connection failed): a request cut short is never
            // answered, and nothing else is waiting for one.
            drop();
            return;
        }
        // A connection that began closing meanwhile goes on reading, to throw away what still comes.
        if (!dropped_) reader_->setEnabled(readingRequest() || (closing_ && out_.isEmpty()));
    }

    // Reads and throws away what a closing connection still receives, until the client closes too.
    void discard() {
        char chunk[16 * 1024];
        for (int round = 0; round < 16; ++round) {
            const ssize_t received = ::recv(descriptor_, chunk, sizeof chunk, 0);
            if (received > 0) continue;
            if (received < 0 && errno == EINTR) continue;
            if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            drop();
            return;
        }
    }

    void parse() {
        // A response made at once comes back here through respond(); the loop below then goes on with
        // the next pipelined request instead of recursing into it.
        if (parsing_) return;
        parsing_ = true;
        while (readingRequest() && !buffer_.isEmpty()) {
            feedStart_ = buffer_.constData();
            const size_t parsed =
                http_parser_execute(&parser_, &parserSettings(), buffer_.constData(), size_t(buffer_.size()));
            rememberLastFedByte(parsed);
            if (complete_) {
                complete_ = false;
                buffer_.remove(0, qsizetype(parsed));
                http_parser_pause(&parser_, 0);
                dispatch();
                continue;
            }
            const auto error = HTTP_PARSER_ERRNO(&parser_);
            if (error != HPE_OK) {
                if (early_)
                    refuse(*std::exchange(early_, std::nullopt));
                else
                    refuse({.status = bodyTooLarge_ ? 413 : error == HPE_HEADER_OVERFLOW ? 431 : 400});
                break;
            }
            buffer_.clear();
            hold();
        }
        parsing_ = false;
    }

    void rememberLastFedByte(size_t parsed) {
        for (qsizetype i = qsizetype(parsed); i > 0; --i) {
            const char c = buffer_[i - 1];
            if (c != ' ' && c != '\t') {
                lastFedByte_ = c;
                return;
            }
        }
    }

    void dispatch() {
        busy_ = true;
        deadline_ = 0;
        reader_->setEnabled(false);
        HttpServerRequest request = std::exchange(request_, {});
        hold();
        QCoro::Task<HttpServerResponse> work = [&]() -> QCoro::Task<HttpServerResponse> {
            try {
                return listener_->handler_(std::move(request));
            } catch (...) {
                return failed();
            }
        }();
        serve(this, std::move(work));
    }

    static QCoro::Task<HttpServerResponse> failed() { co_return HttpServerResponse{.status = 500}; }

    static QCoro::Task<void> serve(QPointer<Connection> self, QCoro::Task<HttpServerResponse> work) {
        HttpServerResponse response;
        try {
            response = co_await std::move(work);
        } catch (...) {
            response = HttpServerResponse{.status = 500};
        }
        // The connection may have failed, or the listener closed, while the answer was made.
        if (self && !self->dropped_) self->respond(response);
    }

    void respond(const HttpServerResponse& response) {
        busy_ = false;
        send(response, !keepAlive_);
    }

    // Answers a request that cannot be read on, then closes.
    void refuse(const HttpServerResponse& response) {
        busy_ = false;
        request_ = {};
        buffer_.clear();
        hold();
        send(response, true);
    }

    void send(const HttpServerResponse& response, bool closing) {
        out_.reserve(256);
        out_.append("HTTP/1.1 ");
        out_.append(QByteArray::number(response.status));
        out_.append(' ');
        out_.append(http_status_str(http_status(response.status)));
        out_.append("\r\n");
        for (const auto& [field, value] : response.headers) {
            out_.append(field);
            out_.append(": ");
            out_.append(value);
            out_.append("\r\n");
        }
        out_.append("content-length: ");
        out_.append(QByteArray::number(response.body.size()));
        out_.append("\r\n");
        if (closing) out_.append("connection: close\r\n");
        out_.append("\r\n");
        // Sent from where it is: an answer can be large, and is then not copied once more.
        outBody_ = response.body;
        closeAfterWrite_ = closing;
        reader_->setEnabled(false);
        deadline_ = listenerNowMs(listener_) + limits().idleTimeout.count() +
                    allowanceMs(out_.size() + outBody_.size());
        flush();
    }

    // The bytes not sent yet, from the head's and then each body piece's, as far as `parts` reaches.
    int unsent(std::span<iovec> parts) const {
        int count = 0;
        qsizetype skip = written_;
        const auto add = [&](const QByteArray& bytes) {
            if (skip >= bytes.size()) {
                skip -= bytes.size();
                return;
            }
            parts[count++] = {const_cast<char*>(bytes.constData()) + skip, size_t(bytes.size() - skip)};
            skip = 0;
        };
        add(out_);
        for (const QByteArray& piece : outBody_.pieces()) {
            if (count == int(parts.size())) break;
            add(piece);
        }
        return count;
    }

    void flush() {
        const qsizetype total = out_.size() + outBody_.size();
        while (written_ < total) {
            iovec parts[16];
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = size_t(unsent(parts));
            const ssize_t sent = ::sendmsg(descriptor_, &message, MSG_NOSIGNAL);
            if (sent > 0) {
                written_ += sent;
                continue;
            }
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                writer_->setEnabled(true);
                return;
            }
            drop();
            return;
        }
        out_.clear();
        outBody_ = {};
        written_ = 0;
        writer_->setEnabled(false);
        if (closeAfterWrite_) {
            startClosing();
            return;
        }
        awaitRequest();
        if (!buffer_.isEmpty()) {
            requestStarted_ = true;
            parse();
        }
    }

    // Ends the sending side, so the client reads the answer to its end, and reads for a moment longer.
    void startClosing() {
        closing_ = true;
        ::shutdown(descriptor_, SHUT_WR);
        deadline_ = listenerNowMs(listener_) + std::min(limits().idleTimeout, lingerTime).count();
        reader_->setEnabled(true);
        listener_->release(this);
    }

    void closeDescriptor() {
        if (descriptor_ < 0) return;
        // The notifiers stop watching before the descriptor goes (it may be reused at once).
        reader_->setEnabled(false);
        writer_->setEnabled(false);
        ::close(std::exchange(descriptor_, -1));
    }

    LoopbackHttpListener* listener_;
    int descriptor_;
    QSocketNotifier* reader_;
    QSocketNotifier* writer_;
    http_parser parser_;
    QByteArray buffer_;
    HttpServerRequest request_;
    QByteArray url_;
    QByteArray field_;
    QByteArray value_;
    // Where the bytes being parsed start, and the last byte other than a space or tab parsed before them.
    const char* feedStart_ = nullptr;
    char lastFedByte_ = 0;
    std::optional<HttpServerResponse> early_;
    // The status line and headers being sent, then the body; written_ counts through both.
    QByteArray out_;
    HttpResponseBody outBody_;
    qsizetype written_ = 0;
    qsizetype held_ = 0;
    // On the listener's clock (listenerNowMs), in milliseconds; 0 while the handler makes the answer.
    qint64 deadline_ = 0;
    bool inValue_ = false;
    bool complete_ = false;
    bool keepAlive_ = true;
    bool bodyTooLarge_ = false;
    bool busy_ = false;
    bool parsing_ = false;
    bool requestStarted_ = false;
    bool closeAfterWrite_ = false;
    bool closing_ = false;
    bool dropped_ = false;
    bool counted_ = true;
};

LoopbackHttpListener::LoopbackHttpListener(const QHostAddress& address, quint16 port, Handler handler,
                                           Screen screen, Limits limits)
    : server_(new Acceptor(this)), handler_(std::move(handler)), screen_(std::move(screen)), limits_(limits) {
    http_parser_set_max_header_size(uint32_t(maxHeaderBytes));
    if (!server_->listen(address, port))
        throw HttpBindError(int(server_->serverError()), server_->errorString());
    connect(server_, &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError error) { acceptFailed(error); });
}

LoopbackHttpListener::~LoopbackHttpListener() {
    close();
}

quint16 LoopbackHttpListener::port() const {
    return server_->serverPort();
}

void LoopbackHttpListener::close() {
    server_->close();
    sweep_.cancel();
    retryAccept_.cancel();
    for (const int descriptor : std::exchange(waiting_, {}))
        ::close(descriptor);
    closing_.clear();
    active_ = 0;
    const auto open = std::exchange(connections_, {});
    for (Connection* connection : open) {
        connection->abandon();
        delete connection;
    }
}

void LoopbackHttpListener::take(qintptr descriptor) {
    const int socket = int(descriptor);
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (active_ < limits_.maxConnections && waiting_.empty())
        open(socket);
    else if (qsizetype(waiting_.size()) < limits_.maxConnections)
        waiting_.push_back(socket);
    else
        ::close(socket);
    updateAccepting();
}

void LoopbackHttpListener::open(int descriptor) {
    connections_.insert(new Connection(*this, descriptor));
    ++active_;
    if (!sweep_.isActive()) {
        const auto step = std::max(
            std::min(limits_.idleTimeout, std::chrono::duration_cast<std::chrono::milliseconds>(lingerTime)) /
                10,
            std::chrono::milliseconds(1));
        sweep_.start(this, step, true, [this] { sweep(); });
    }
}

void LoopbackHttpListener::acceptFailed(QAbstractSocket::SocketError error) {
    // Qt has paused accepting. Out of descriptors, accepting again at once would fail again at once: it
    // waits for a connection to close, or a moment for descriptors freed elsewhere in the app. (Qt 6.4
    // also reports its last error again when a batch of accepts simply ran out of clients: with a
    // descriptor to spare, it goes on at once.)
    const int spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (spare >= 0) ::close(spare);
    if (error == QAbstractSocket::SocketResourceError && spare < 0) {
        pausedForDescriptors_ = true;
        retryAccept_.start(this, 1s, false, [this] {
            pausedForDescriptors_ = false;
            updateAccepting();
        });
    }
    updateAccepting();
}

void LoopbackHttpListener::updateAccepting() {
    while (!waiting_.empty() && active_ < limits_.maxConnections) {
        const int descriptor = waiting_.front();
        waiting_.pop_front();
        open(descriptor);
    }
    if (!server_->isListening()) return;
    if (!pausedForDescriptors_ && active_ < limits_.maxConnections && waiting_.empty())
        server_->resumeAccepting();
    else
        server_->pauseAccepting();
}

void LoopbackHttpListener::sweep() {
    const qint64 now = listenerNowMs(this);
    std::vector<Connection*> expired;
    for (Connection* connection : connections_)
        if (connection->expired(now)) expired.push_back(connection);
    for (Connection* connection : expired)
        connection->drop();
}

void LoopbackHttpListener::release(Connection* connection) {
    connection->uncount();
    --active_;
    closing_.push_back(connection);
    if (qsizetype(closing_.size()) > limits_.maxConnections) closing_.front()->drop();
    updateAccepting();
}

void LoopbackHttpListener::forget(Connection* connection) {
    if (connections_.erase(connection) == 0) return;
    if (connection->counted())
        --active_;
    else
        closing_.remove(connection);
    // A descriptor has just been freed.
    if (pausedForDescriptors_) {
        pausedForDescriptors_ = false;
        retryAccept_.cancel();
    }
    updateAccepting();
    if (connections_.empty()) sweep_.cancel();
    connection->deleteLater();
}

} // namespace orvel
