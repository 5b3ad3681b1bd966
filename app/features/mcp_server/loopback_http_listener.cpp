#include "app/features/mcp_server/loopback_http_listener.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <http_parser.h>

namespace orvel {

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

HttpBindError::HttpBindError(int socketError, const QString& message)
    : std::runtime_error(message.toStdString()), socketError_(socketError) {}

// One client connection: feeds what arrives to the parser, hands each complete request to the handler and
// writes its response, then goes on with whatever the client sent meanwhile.
class LoopbackHttpListener::Connection : public QObject {
public:
    Connection(LoopbackHttpListener& listener, QTcpSocket* socket) : listener_(&listener), socket_(socket) {
        socket_->setParent(this);
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        http_parser_init(&parser_, HTTP_REQUEST);
        parser_.data = this;
        connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { listener_->forget(this); });
    }

    // One tick of the idle sweep: true once the connection has been quiet for the whole timeout. A
    // connection whose request is being answered is never idle.
    bool tickIdle(int ticksPerTimeout) {
        if (busy_) return false;
        return ++idleTicks_ > ticksPerTimeout;
    }

    // Closes the connection at once, without telling the listener.
    void drop() {
        socket_->disconnect(this);
        socket_->abort();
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
        if ((parser_.flags & F_CONTENTLENGTH) &&
            parser_.content_length > quint64(listener_->limits_.maxBodyBytes)) {
            bodyTooLarge_ = true;
            return -1;
        }
        if (parser_.flags & F_CONTENTLENGTH) request_.body.reserve(qsizetype(parser_.content_length));
        const auto expect = request_.header("expect");
        if (expect && expect->compare("100-continue", Qt::CaseInsensitive) == 0)
            socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
        return 0;
    }

    int body(const char* at, size_t length) {
        if (request_.body.size() + qsizetype(length) > listener_->limits_.maxBodyBytes) {
            bodyTooLarge_ = true;
            return -1;
        }
        request_.body.append(at, qsizetype(length));
        return 0;
    }

    void onReadyRead() {
        if (lingering_) {
            // After a refusal only the client's close is awaited; what it still sends is dropped.
            socket_->readAll();
            return;
        }
        if (buffer_.isEmpty())
            buffer_ = socket_->readAll();
        else
            buffer_.append(socket_->readAll());
        idleTicks_ = 0;
        // Pipelined requests wait while one is answered, but not without bound.
        if (busy_ && buffer_.size() > maxHeaderBytes + listener_->limits_.maxBodyBytes) {
            refuse(413);
            return;
        }
        parse();
    }

    void parse() {
        // A response made at once comes back here through respond(); the loop below then goes on with
        // the next pipelined request instead of recursing into it.
        if (parsing_) return;
        parsing_ = true;
        while (!busy_ && !lingering_ && !buffer_.isEmpty()) {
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
                refuse(bodyTooLarge_ ? 413 : error == HPE_HEADER_OVERFLOW ? 431 : 400);
                break;
            }
            buffer_.clear();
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
        QCoro::Task<HttpServerResponse> work = [&]() -> QCoro::Task<HttpServerResponse> {
            try {
                return listener_->handler_(std::move(request_));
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
        // The client may have gone, or the listener closed, while the answer was made.
        if (self) self->respond(response);
    }

    void respond(const HttpServerResponse& response) {
        write(response, !keepAlive_);
        busy_ = false;
        idleTicks_ = 0;
        if (!keepAlive_) {
            lingering_ = true; // nothing more is read
            socket_->disconnectFromHost();
            return;
        }
        parse();
    }

    void write(const HttpServerResponse& response, bool closing) {
        QByteArray out;
        out.reserve(response.body.size() + 160);
        out.append("HTTP/1.1 ");
        out.append(QByteArray::number(response.status));
        out.append(' ');
        out.append(http_status_str(http_status(response.status)));
        out.append("\r\n");
        for (const auto& [field, value] : response.headers) {
            out.append(field);
            out.append(": ");
            out.append(value);
            out.append("\r\n");
        }
        out.append("content-length: ");
        out.append(QByteArray::number(response.body.size()));
        out.append("\r\n");
        if (closing) out.append("connection: close\r\n");
        out.append("\r\n");
        out.append(response.body);
        socket_->write(out);
    }

    // Answers a request that cannot be read on, then waits for the client to close: closing at once,
    // with its unread bytes pending, would reset the connection and could lose the answer on the way.
    void refuse(int status) {
        write(HttpServerResponse{.status = status}, true);
        lingering_ = true;
        buffer_.clear();
        socket_->readAll();
    }

    LoopbackHttpListener* listener_;
    QTcpSocket* socket_;
    http_parser parser_;
    QByteArray buffer_;
    HttpServerRequest request_;
    QByteArray url_;
    QByteArray field_;
    QByteArray value_;
    // Where the bytes being parsed start, and the last byte other than a space or tab parsed before them.
    const char* feedStart_ = nullptr;
    char lastFedByte_ = 0;
    bool inValue_ = false;
    bool complete_ = false;
    bool keepAlive_ = true;
    bool bodyTooLarge_ = false;
    bool busy_ = false;
    bool lingering_ = false;
    bool parsing_ = false;
    int idleTicks_ = 0;
};

LoopbackHttpListener::LoopbackHttpListener(const QHostAddress& address, quint16 port, Handler handler,
                                           Limits limits)
    : server_(new QTcpServer(this)), handler_(std::move(handler)), limits_(limits) {
    http_parser_set_max_header_size(uint32_t(maxHeaderBytes));
    if (!server_->listen(address, port))
        throw HttpBindError(int(server_->serverError()), server_->errorString());
    connect(server_, &QTcpServer::newConnection, this, [this] { acceptConnections(); });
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
    const auto open = std::exchange(connections_, {});
    for (Connection* connection : open) {
        connection->drop();
        delete connection;
    }
}

void LoopbackHttpListener::acceptConnections() {
    while (QTcpSocket* socket = server_->nextPendingConnection())
        connections_.insert(new Connection(*this, socket));
    if (!connections_.empty() && !sweep_.isActive()) {
        const auto step = std::max(limits_.idleTimeout / 10, std::chrono::milliseconds(1));
        sweep_ = Timer::periodic(step, [this] { sweepIdleConnections(); });
    }
}

void LoopbackHttpListener::sweepIdleConnections() {
    std::vector<Connection*> idle;
    for (Connection* connection : connections_)
        if (connection->tickIdle(10)) idle.push_back(connection);
    for (Connection* connection : idle) {
        connection->drop();
        forget(connection);
    }
    if (connections_.empty()) sweep_.cancel();
}

void LoopbackHttpListener::forget(Connection* connection) {
    if (connections_.erase(connection) == 0) return;
    connection->deleteLater();
}

} // namespace orvel
