#include "tests/support/test_http_server.h"

#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace orvel::test {

namespace {

QString routeKey(const QByteArray& method, const QString& path) {
    return QString::fromLatin1(method.toUpper()) + u' ' + path;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The body of a chunked transfer, or none while it is incomplete.
std::optional<QByteArray> dechunk(const QByteArray& data) {
    QByteArray body;
    qsizetype at = 0;
    for (;;) {
        const qsizetype lineEnd = data.indexOf("\r\n", at);
        if (lineEnd < 0) return std::nullopt;
        bool ok = false;
        const qsizetype size = data.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok) return body; // not chunked after all: take what came
        at = lineEnd + 2;
        if (size == 0) return body;
        if (data.size() < at + size + 2) return std::nullopt;
        body += data.mid(at, size);
        at += size + 2;
    }
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString RecordedRequest::queryValue(const QString& name) const {
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

QJsonValue RecordedRequest::json() const {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

QUrlQuery RecordedRequest::form() const {
    QByteArray text = body;
    text.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(text));
}

Reply Reply::json(int status, const QJsonValue& body) {
    Reply reply;
    reply.status = status;
    reply.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    reply.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    return reply;
}

Reply Reply::text(int status, QByteArray body, QByteArray contentType) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers.append({QByteArray("Content-Type"), std::move(contentType)});
    return reply;
}

Reply Reply::empty(int status) {
    Reply reply;
    reply.status = status;
    return reply;
}

Reply Reply::redirect(int status, const QUrl& location) {
    Reply reply;
    reply.status = status;
    reply.headers.append({QByteArray("Location"), location.toEncoded()});
    return reply;
}

Reply Reply::dropConnection() {
    Reply reply;
    reply.drop = true;
    return reply;
}

Reply Reply::inChunks(qsizetype size, std::chrono::milliseconds pause) && {
    chunkSize = size;
    chunkPause = pause;
    return std::move(*this);
}

Reply Reply::cutOffResponse() {
    Reply reply = text(200, "{\"partial\":");
    reply.cutOff = true;
    return reply;
}

Reply Reply::withHeader(QByteArray name, QByteArray value) && {
    headers.append({std::move(name), std::move(value)});
    return std::move(*this);
}

Reply Reply::after(std::chrono::milliseconds wait) && {
    delay = wait;
    return std::move(*this);
}

struct TestHttpServer::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool complete = false;
    bool answered = false;
};

TestHttpServer::TestHttpServer() : server_(std::make_unique<QTcpServer>()) {
    if (!server_->listen(QHostAddress::LocalHost, 0))
        qFatal("The test HTTP server could not listen on 127.0.0.1");
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] { accept(); });
}

TestHttpServer::~TestHttpServer() {
    // Sockets go with the server; none of their signals may reach this half-destroyed object.
    for (QTcpSocket* socket : server_->findChildren<QTcpSocket*>())
        socket->disconnect();
    server_->disconnect();
    server_.reset();
}

quint16 TestHttpServer::port() const {
    return server_->serverPort();
}

QUrl TestHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QUrl TestHttpServer::url(const QString& pathAndQuery) const {
    return QUrl(baseText() + pathAndQuery);
}

void TestHttpServer::on(const QByteArray& method, const QString& path, Reply reply) {
    on(method, path, [reply](const RecordedRequest&) { return reply; });
}

void TestHttpServer::on(const QByteArray& method, const QString& path, Handler handler) {
    standing_.insert(routeKey(method, path), std::move(handler));
}

void TestHttpServer::enqueue(const QByteArray& method, const QString& path, Reply reply) {
    queued_[routeKey(method, path)].push_back(std::move(reply));
}

std::vector<RecordedRequest> TestHttpServer::requestsTo(const QByteArray& method, const QString& path) const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : requests_)
        if (r.method == method.toUpper() && r.path == path) out.push_back(r);
    return out;
}

int TestHttpServer::count(const QByteArray& method, const QString& path) const {
    return int(requestsTo(method, path).size());
}

bool TestHttpServer::waitForRequests(std::size_t total, int timeoutMs) const {
    return waitUntil([&] { return requests_.size() >= total; }, timeoutMs);
}

void TestHttpServer::accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] { read(connection); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, connection] {
            if (connection->complete && !connection->answered) --inFlight_;
            connection->answered = true;
            if (connection->socket) connection->socket->deleteLater();
        });
    }
}

void TestHttpServer::read(const std::shared_ptr<Connection>& shared) {
    Connection& connection = *shared;
    if (connection.complete || !connection.socket) return;
    connection.buffer += connection.socket->readAll();
    const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;

    const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() < 2) return;
    RecordedRequest request;
    request.method = requestLine.at(0).toUpper();
    request.target = requestLine.at(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    // Large bodies arrive in many reads: look at the body only once it can be whole, so a read costs
    // no more than its own bytes.
    const qsizetype bodyStart = headerEnd + 4;
    if (request.header("transfer-encoding").toLower().contains("chunked")) {
        if (!connection.buffer.endsWith("\r\n\r\n")) return;
        const std::optional<QByteArray> body = dechunk(connection.buffer.mid(bodyStart));
        if (!body) return;
        request.body = *body;
    } else {
        const qsizetype length = request.header("content-length").toLongLong();
        if (connection.buffer.size() - bodyStart < length) return;
        request.body = connection.buffer.mid(bodyStart, length);
    }

    const QUrl parsed = QUrl::fromEncoded("http://127.0.0.1" + request.target);
    request.path = parsed.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(parsed.query(QUrl::FullyEncoded));

    connection.complete = true;
    requests_.push_back(request);
    maxInFlight_ = std::max(maxInFlight_, ++inFlight_);

    const Reply reply = replyFor(request);
    QPointer<QTcpSocket> socket = connection.socket;
    auto finish = [this, socket, reply, shared] {
        if (!socket || shared->answered) return;
        shared->answered = true;
        --inFlight_;
        if (reply.drop) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        QByteArray out =
            "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        for (const auto& h : reply.headers)
            out += h.first + ": " + h.second + "\r\n";
        // A cut-off answer promises more body than it sends.
        const qsizetype length = reply.cutOff ? reply.body.size() + 100 : reply.body.size();
        out += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
        if (reply.chunkSize <= 0 || reply.body.size() <= reply.chunkSize) {
            out += reply.body;
            socket->write(out);
            socket->disconnectFromHost();
            return;
        }
        socket->write(out + reply.body.left(reply.chunkSize));
        auto* pacer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(reply.chunkSize);
        QObject::connect(pacer, &QTimer::timeout, socket, [socket, pacer, sent, reply] {
            if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
                pacer->stop();
                return;
            }
            socket->write(reply.body.mid(*sent, reply.chunkSize));
            *sent += reply.chunkSize;
            if (*sent >= reply.body.size()) {
                pacer->stop();
                socket->disconnectFromHost();
            }
        });
        pacer->start(reply.chunkPause);
    };
    if (reply.delay.count() > 0)
        QTimer::singleShot(reply.delay, connection.socket, finish);
    else
        finish();
}

Reply TestHttpServer::replyFor(const RecordedRequest& request) {
    const QString key = routeKey(request.method, request.path);
    auto queued = queued_.find(key);
    if (queued != queued_.end() && !queued->empty()) {
        Reply reply = std::move(queued->front());
        queued->pop_front();
        return reply;
    }
    if (const auto standing = standing_.constFind(key); standing != standing_.cend())
        return (*standing)(request);
    return Reply::text(404, "Nothing scripted for " + key.toUtf8());
}

} // namespace orvel::test
