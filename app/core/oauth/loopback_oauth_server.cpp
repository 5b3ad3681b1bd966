#include "app/core/oauth/loopback_oauth_server.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QUrlQuery>
#include <functional>

namespace orvel {

class LoopbackOAuthServer::Listener final : public QAbstractHttpServer {
public:
    std::function<void(const QHttpServerRequest&, QTcpSocket*)> onRequest;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        onRequest(request, socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NoContent);
    }

    friend class LoopbackOAuthServer;
};

LoopbackOAuthServer::LoopbackOAuthServer() : listener_(std::make_unique<Listener>()) {}

LoopbackOAuthServer::~LoopbackOAuthServer() {
    close();
    // It may be answering a request further up the stack; it goes once that has returned.
    listener_.release()->deleteLater();
}

std::unique_ptr<LoopbackOAuthServer> LoopbackOAuthServer::start() {
    std::unique_ptr<LoopbackOAuthServer> server(new LoopbackOAuthServer());
    if (server->listener_->listen(QHostAddress(QHostAddress::LocalHost), 0) == 0)
        throw LoopbackBindError("Could not listen on 127.0.0.1 for the sign-in.");
    LoopbackOAuthServer* self = server.get();
    server->listener_->onRequest = [self](const QHttpServerRequest& request, QTcpSocket* socket) {
        QHttpServerResponder responder = Listener::makeResponder(request, socket);
        const QString state =
            QUrlQuery(request.url()).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        // Only the redirect path answers the sign-in: a request elsewhere carrying the state is not the
        // browser's redirect.
        const bool matches = request.url().path() == QLatin1String(redirectPath) && self->waiting_ &&
                             !self->waiting_->isDone() && !self->expectedState_.isEmpty() &&
                             state == self->expectedState_;
        if (!matches) {
            responder.write(QHttpServerResponder::StatusCode::NoContent);
            return;
        }
        responder.write(confirmationPage(), "text/html; charset=utf-8");
        self->finish(request.url());
    };
    return server;
}

quint16 LoopbackOAuthServer::port() const {
    const auto servers = listener_->servers();
    return servers.isEmpty() ? 0 : servers.first()->serverPort();
}

QString LoopbackOAuthServer::redirectUri() const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(QLatin1String(redirectPath));
}

QCoro::Task<std::optional<QUrl>> LoopbackOAuthServer::runConsent(QUrl authorizationUrl, OAuthBrowser& browser,
                                                                 QString expectedState) {
    // Listen before the browser opens, so no redirect can be missed.
    QCoro::Task<std::optional<QUrl>> waiting = waitForRedirect(std::move(expectedState));
    const bool opened = co_await browser.open(std::move(authorizationUrl));
    if (!opened) {
        cancel();
        co_await std::move(waiting);
        throw OAuthBrowserUnavailableException();
    }
    std::optional<QUrl> result = co_await std::move(waiting);
    co_return result;
}

QCoro::Task<std::optional<QUrl>> LoopbackOAuthServer::waitForRedirect(QString expectedState) {
    expectedState_ = std::move(expectedState);
    engine::Completion<std::optional<QUrl>> completion;
    waiting_ = completion;
    timer_ = Timer::singleShot(waitLimit_, [this] { finish(std::nullopt); });
    std::optional<QUrl> result = co_await completion;
    co_return result;
}

void LoopbackOAuthServer::cancel() {
    finish(std::nullopt);
}

void LoopbackOAuthServer::finish(std::optional<QUrl> result) {
    timer_.cancel();
    if (!waiting_ || waiting_->isDone()) return;
    // The waiter resumes on the next turn, never inside the listener's own request handling.
    auto waiting = *waiting_;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiting, result]() mutable { waiting.resolve(std::move(result)); },
        Qt::QueuedConnection);
}

void LoopbackOAuthServer::close() {
    finish(std::nullopt);
    for (QTcpServer* server : listener_->servers())
        server->close();
}

QByteArray LoopbackOAuthServer::confirmationPage() {
    return QByteArrayLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Orvel</title>\n"
        "<style>\nhtml, body { height: 100%; margin: 0; }\n"
        "body { display: flex; align-items: center; justify-content: center; min-height: 100vh;\n"
        "  background: #faf7f0; color: #3a3a3a;\n"
        "  font-family: system-ui, -apple-system, \"Segoe UI\", Roboto, \"Helvetica Neue\", Arial, "
        "sans-serif; }\n"
        ".card { padding: 2rem; text-align: center; }\nh1 { font-size: 1.25rem; margin: 0 0 0.5rem; }\n"
        "p { color: #7a7a7a; margin: 0; }\n</style>\n</head>\n<body>\n<div class=\"card\">\n"
        "<h1>You're connected</h1>\n<p>You can close this tab and return to "
        "Orvel.</p>\n</div>\n</body>\n</html>\n");
}

} // namespace orvel
