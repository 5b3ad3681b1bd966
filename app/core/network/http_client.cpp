#include "app/core/network/http_client.h"

#include "engine/completion.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>

namespace orvel {

namespace {

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int effectivePort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

// The connection failed or broke off before a whole answer came (errors of the transport, the proxy or
// the protocol, as opposed to the ones Qt derives from an HTTP status).
bool brokeOff(QNetworkReply::NetworkError error) {
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

// Qt sometimes finishes an answer whose connection closed before the length it declared without an error;
// such a body is cut off, not whole. A compressed body's length counts bytes before Qt inflates them.
bool endedEarly(const HttpRequest& request, const QNetworkReply& reply, int status, qint64 received) {
    if (request.method == "HEAD" || status == 204 || status == 304 || (status >= 100 && status < 200))
        return false;
    if (!reply.rawHeader("content-encoding").isEmpty()) return false;
    bool ok = false;
    const qint64 declared = reply.rawHeader("content-length").trimmed().toLongLong(&ok);
    return ok && received < declared;
}

QString describe(const QUrl& url) {
    return url.host().isEmpty() ? QStringLiteral("an address without a host") : url.host();
}

// The request that follows a redirect: 303, and 301 or 302 after anything but GET or HEAD, go on as a
// GET without a body (what browsers do); 307 and 308 repeat the request as it was.
HttpRequest redirected(HttpRequest request, int status, const QUrl& target) {
    request.url = target;
    const bool keepsMethod =
        status == 307 || status == 308 || request.method == "GET" || request.method == "HEAD";
    if (!keepsMethod || (status == 303 && request.method != "HEAD")) {
        request.method = "GET";
        request.body.clear();
        request.bodyFile.clear();
        request.multipart.reset();
        request.headers.removeIf(
            [](const HttpHeader& h) { return h.first.compare("content-type", Qt::CaseInsensitive) == 0; });
    }
    return request;
}

// Whether the redirect may be followed; a request that carries credentials stays on its origin.
bool mayFollow(const HttpRequest& request, const QUrl& target) {
    const QString scheme = target.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") return false;
    if (target.host().isEmpty()) return false;
    if (request.url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && scheme == u"http") return false;
    if (!request.header("authorization").isEmpty() && !HttpClient::isSameOrigin(request.url, target))
        return false;
    return true;
}

// Where a reply's body goes as it arrives: into memory, or, for a successful answer when the request
// names a file, into that file (replaced only once the whole body is in).
class BodySink {
public:
    explicit BodySink(QString path) : path_(std::move(path)) {}

    void take(QNetworkReply& reply) {
        if (!decided_) {
            const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid()) return;
            decided_ = true;
            const int code = status.toInt();
            if (!path_.isEmpty() && code >= 200 && code < 300) {
                file_ = std::make_unique<QSaveFile>(path_);
                if (!file_->open(QIODevice::WriteOnly)) failed_ = true;
            }
        }
        const QByteArray chunk = reply.readAll();
        received_ += chunk.size();
        if (!file_) {
            memory_ += chunk;
        } else if (!failed_ && file_->write(chunk) != chunk.size()) {
            failed_ = true;
        }
    }
    // Puts the file in place; false when it could not be written.
    bool commit() {
        if (!file_) return true;
        if (failed_) {
            file_->cancelWriting();
            return false;
        }
        return file_->commit();
    }
    // Drops a partly written file.
    void discard() {
        if (file_) file_->cancelWriting();
    }
    QByteArray memory() const { return memory_; }
    qint64 inMemory() const { return memory_.size(); }
    qint64 received() const { return received_; }
    QString errorString() const { return file_ ? file_->errorString() : QString(); }

private:
    QString path_;
    bool decided_ = false;
    bool failed_ = false;
    std::unique_ptr<QSaveFile> file_;
    QByteArray memory_;
    qint64 received_ = 0;
};

} // namespace

bool isLoopbackHost(const QString& host) {
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0) return true;
    QString bare = host;
    if (bare.startsWith(u'[') && bare.endsWith(u']')) bare = bare.mid(1, bare.size() - 2);
    const QHostAddress address(bare);
    return !address.isNull() && address.isLoopback();
}

QByteArray headerValue(const QList<HttpHeader>& headers, const QByteArray& name) {
    for (const HttpHeader& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

HttpRequest HttpRequest::get(QUrl url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::json(QByteArray method, QUrl url, const QJsonValue& body) {
    QByteArray text;
    if (body.isObject())
        text = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        text = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else {
        // A scalar: the one element of an array, unwrapped.
        text = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
        text = text.mid(1, text.size() - 2);
    }
    return withBody(std::move(method), std::move(url), std::move(text), "application/json");
}

HttpRequest HttpRequest::withBody(QByteArray method, QUrl url, QByteArray body,
                                  const QByteArray& contentType) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.body = std::move(body);
    request.setHeader("content-type", contentType);
    return request;
}

HttpRequest& HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    headers.removeIf([&](const HttpHeader& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
    return *this;
}

HttpRequest HttpRequest::withHeader(const QByteArray& name, const QByteArray& value) && {
    setHeader(name, value);
    return std::move(*this);
}

std::optional<QJsonValue> HttpResponse::json() const {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject()) return QJsonValue(document.object());
        if (document.isArray()) return QJsonValue(document.array());
    }
    // A bare scalar ("text", 42, true, null): parse it as the one element of an array.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1) return std::nullopt;
    return wrapped.array().first();
}

QString HttpResponse::bodyExcerpt(int maxLength) const {
    QString text = QString::fromUtf8(body.left(maxLength * 4)).simplified();
    if (text.size() > maxLength) text = text.left(maxLength) + QStringLiteral("…");
    return text;
}

HttpTransportError::HttpTransportError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind) {}

HttpTargetRefused::HttpTargetRefused(const QUrl& target)
    : std::runtime_error(QStringLiteral("Refused to connect to %1").arg(describe(target)).toStdString()) {}

HttpStatusError::HttpStatusError(const HttpResponse& response)
    : std::runtime_error(QStringLiteral("HTTP %1 from %2: %3")
                             .arg(response.status)
                             .arg(describe(response.url), response.bodyExcerpt())
                             .toStdString()),
      status_(response.status), body_(response.body) {}

struct HttpClient::Core {
    HttpClientOptions options;
    QNetworkAccessManager manager;
};

HttpClient::HttpClient(HttpClientOptions options) : core_(std::make_shared<Core>()) {
    core_->options = std::move(options);
    // Redirects are followed by send(), which knows which ones are safe.
    core_->manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() = default;

const HttpClientOptions& HttpClient::options() const {
    return core_->options;
}

bool HttpClient::isSameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) const {
    // The manager (and the replies it owns) lives while a request runs, whatever happens to this client.
    const std::shared_ptr<Core> core = core_;
    const auto limit = request.timeout.value_or(core->options.timeout);
    const QDeadlineTimer deadline(limit.count());
    const int maxRedirects = request.maxRedirects.value_or(core->options.maxRedirects);

    for (int redirects = 0;; ++redirects) {
        if (request.allowTarget) {
            const bool allowed = co_await request.allowTarget(request.url);
            if (!allowed) throw HttpTargetRefused(request.url);
        }
        QNetworkRequest outgoing(request.url);
        outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
        outgoing.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        for (const HttpHeader& h : request.headers)
            outgoing.setRawHeader(h.first, h.second);
        if (request.header("user-agent").isEmpty())
            outgoing.setRawHeader("User-Agent", core->options.userAgent);

        QNetworkReply* reply = nullptr;
        if (request.multipart) {
            reply = core->manager.sendCustomRequest(outgoing, request.method, request.multipart.get());
            // The parts are read while the reply runs: they stay until it is gone.
            QObject::connect(reply, &QObject::destroyed, [keep = request.multipart] {});
        } else if (!request.bodyFile.isEmpty()) {
            auto upload = std::make_unique<QFile>(request.bodyFile);
            if (!upload->open(QIODevice::ReadOnly))
                throw std::runtime_error(QStringLiteral("Could not read %1: %2")
                                             .arg(request.bodyFile, upload->errorString())
                                             .toStdString());
            reply = core->manager.sendCustomRequest(outgoing, request.method, upload.get());
            upload.release()->setParent(reply);
        } else {
            reply = core->manager.sendCustomRequest(outgoing, request.method, request.body);
        }
        const auto sink = std::make_shared<BodySink>(request.responseFile);
        const auto overLimit = std::make_shared<bool>(false);
        // Unbounded, the reply reads ahead of this thread as fast as the server sends: a limited body is
        // read a little at a time, so reading stops near the limit.
        if (request.bodyLimit) reply->setReadBufferSize(bodyReadAhead);
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, sink, overLimit, bodyLimit = request.bodyLimit] {
                             if (*overLimit) return;
                             sink->take(*reply);
                             if (bodyLimit && sink->inMemory() > *bodyLimit) {
                                 *overLimit = true;
                                 reply->abort();
                             }
                         });
        // Resumed from the event loop, never from inside the reply's own signal.
        engine::Completion<bool> finished;
        QObject::connect(
            reply, &QNetworkReply::finished, reply, [finished]() mutable { finished.resolve(true); },
            Qt::QueuedConnection);
        // The limit that ran out, in milliseconds; 0 while none has.
        const auto timedOut = std::make_shared<qint64>(0);
        const auto arm = [reply, timedOut](qint64 limitMs) {
            auto* timer = new QTimer(reply);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut, limitMs] {
                *timedOut = limitMs;
                reply->abort();
            });
            return timer;
        };
        // The whole request, redirects included, has its limit; a trickle of bytes does not extend it.
        QTimer* overall = arm(limit.count());
        overall->start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
        QTimer* silence = nullptr;
        if (const auto idle = request.idleTimeout) {
            // And within it, every sign of life (the head, a piece of the body) starts the wait afresh.
            silence = arm(idle->count());
            const auto restart = [silence, idle = *idle] { silence->start(idle); };
            QObject::connect(reply, &QNetworkReply::metaDataChanged, silence, restart);
            QObject::connect(reply, &QNetworkReply::readyRead, silence, restart);
            silence->start(*idle);
        }
        if (!reply->isFinished()) co_await finished;
        overall->stop();
        if (silence) silence->stop();
        reply->deleteLater();

        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (*timedOut)
            throw HttpTransportError(
                HttpTransportError::Kind::timeout,
                QStringLiteral("No response from %1 within %2 ms").arg(describe(request.url)).arg(*timedOut));
        if (*overLimit) {
            HttpResponse response;
            response.status = statusAttribute.toInt();
            response.url = request.url;
            for (const auto& pair : reply->rawHeaderPairs())
                response.headers.append({pair.first, pair.second});
            response.overLimit = true;
            if (request.truncateAtLimit) response.body = sink->memory().left(*request.bodyLimit);
            co_return response;
        }
        if (!statusAttribute.isValid() || brokeOff(reply->error())) {
            const char* kind = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
            throw HttpTransportError(HttpTransportError::Kind::network,
                                     QStringLiteral("No response from %1 (%2)")
                                         .arg(describe(request.url), QLatin1String(kind ? kind : "unknown")));
        }

        HttpResponse response;
        response.status = statusAttribute.toInt();
        response.url = request.url;
        for (const auto& pair : reply->rawHeaderPairs())
            response.headers.append({pair.first, pair.second});
        sink->take(*reply);
        if (endedEarly(request, *reply, response.status, sink->received())) {
            sink->discard();
            throw HttpTransportError(
                HttpTransportError::Kind::network,
                QStringLiteral("No response from %1 (the answer ended before its length)")
                    .arg(describe(request.url)));
        }
        if (!sink->commit())
            throw std::runtime_error(QStringLiteral("Could not write %1: %2")
                                         .arg(request.responseFile, sink->errorString())
                                         .toStdString());
        response.body = sink->memory();

        if (!isRedirectStatus(response.status)) co_return response;
        const QByteArray location = response.header("location");
        if (location.isEmpty()) co_return response;
        const QUrl target = request.url.resolved(QUrl::fromEncoded(location));
        if (redirects >= maxRedirects || !mayFollow(request, target)) {
            response.redirectRefused = true;
            co_return response;
        }
        request = redirected(std::move(request), response.status, target);
    }
}

} // namespace orvel
