#include "app/features/mcp_server/mcp_http_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>

namespace orvel {

namespace {

bool isLoopbackName(const QString& host) {
    static const QStringList names{QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                                   QStringLiteral("::1"), QStringLiteral("[::1]")};
    return names.contains(host, Qt::CaseInsensitive);
}

QCoro::Task<HttpServerResponse> answer(HttpServerResponse response) {
    co_return response;
}

HttpServerResponse jsonResponse(int status, const OrderedJson& body) {
    return HttpServerResponse{
        .status = status,
        .headers = {{QByteArrayLiteral("content-type"),
                     QByteArrayLiteral("application/json; charset=utf-8")}},
        .body = HttpResponseBody(body.toJsonPieces()),
    };
}

// The body as one JSON value. QJsonDocument reads only an object or an array at the top; a lone number or
// text is still one JSON value (an invalid message, which the dispatcher answers), so it is read again
// as the only item of an array.
std::optional<QJsonValue> parseJson(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1) return std::nullopt;
    return wrapped.array().first();
}

thread_local int answering = 0;

// Counts a request as being answered while it lives.
struct Answering {
    Answering() { ++answering; }
    ~Answering() { --answering; }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
};

} // namespace

int McpHttpServer::answeringOnThisThread() {
    return answering;
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    quint64 difference = quint64(a.size()) ^ quint64(b.size());
    const qsizetype shorter = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < shorter; ++i)
        difference |= quint64(quint8(a[i]) ^ quint8(b[i]));
    return difference == 0;
}

bool isLoopbackHostHeader(const QByteArray& host) {
    const QString value = QString::fromLatin1(host.trimmed());
    QString name = value;
    if (value.startsWith(u'[')) {
        const qsizetype end = value.indexOf(u']');
        name = end < 0 ? value : value.left(end + 1);
    } else if (value.count(u':') == 1) {
        name = value.left(value.indexOf(u':'));
    }
    return isLoopbackName(name);
}

bool isLoopbackOrigin(const QByteArray& origin) {
    const QUrl url(QString::fromUtf8(origin.trimmed()), QUrl::StrictMode);
    return url.isValid() && isLoopbackName(url.host());
}

McpHttpServer::McpHttpServer(DispatcherFactory dispatcher, const QString& token)
    : dispatcher_(std::move(dispatcher)), token_(token.toUtf8()) {}

McpHttpServer::~McpHttpServer() = default;

std::unique_ptr<McpHttpServer> McpHttpServer::bind(DispatcherFactory dispatcher, const QString& token,
                                                   quint16 port, LoopbackHttpListener::Limits limits) {
    std::unique_ptr<McpHttpServer> server(new McpHttpServer(std::move(dispatcher), token));
    McpHttpServer* self = server.get();
    server->listener_ = std::make_unique<LoopbackHttpListener>(
        QHostAddress(QHostAddress::LocalHost), port,
        [self](HttpServerRequest request) { return self->handle(std::move(request)); },
        [self](const HttpServerRequest& head) { return self->screen(head); }, limits);
    return server;
}

QString McpHttpServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(QLatin1String(path));
}

quint16 McpHttpServer::port() const {
    return listener_ ? listener_->port() : 0;
}

void McpHttpServer::close() {
    if (listener_) listener_->close();
}

std::optional<HttpServerResponse> McpHttpServer::screen(const HttpServerRequest& request) const {
    if (request.path != path) return HttpServerResponse{.status = 404};

    // A web page of another site can reach a loopback port from the user's browser; its requests carry
    // that site's name in Host (DNS rebinding) or Origin.
    for (const auto& [field, value] : request.headers) {
        const bool foreign = field.compare("host", Qt::CaseInsensitive) == 0 ? !isLoopbackHostHeader(value)
                             : field.compare("origin", Qt::CaseInsensitive) == 0 ? !isLoopbackOrigin(value)
                                                                                 : false;
        if (foreign) return HttpServerResponse{.status = 403};
    }

    const std::optional<QByteArray> authorization = request.header("authorization");
    if (!authorization || !authorization->startsWith("Bearer ") ||
        !constantTimeEquals(authorization->mid(7).trimmed(), token_))
        return HttpServerResponse{.status = 401, .headers = {{"www-authenticate", "Bearer"}}};

    if (request.method != "POST") return HttpServerResponse{.status = 405, .headers = {{"allow", "POST"}}};

    const std::optional<QByteArray> version = request.header("mcp-protocol-version");
    if (version && !McpServer::supportedProtocolVersions.contains(QString::fromLatin1(*version)))
        return HttpServerResponse{.status = 400};
    return std::nullopt;
}

QCoro::Task<HttpServerResponse> McpHttpServer::handle(HttpServerRequest request) const {
    const std::optional<QJsonValue> message = parseJson(request.body);
    if (!message)
        return answer(jsonResponse(
            400, jsonRpcError(QJsonValue::Null, JsonRpcError::parseError, QStringLiteral("Parse error."))));
    return respond(dispatcher_(), *message);
}

QCoro::Task<HttpServerResponse> McpHttpServer::respond(std::shared_ptr<const McpServer> dispatcher,
                                                       QJsonValue message) {
    const Answering counted;
    const std::optional<OrderedJson> response = co_await dispatcher->handle(std::move(message));
    if (!response) co_return HttpServerResponse{.status = 202};
    co_return jsonResponse(200, *response);
}

} // namespace orvel
