#include "app/features/mcp_server/mcp_server_thread.h"

#include "app/core/async/detached.h"
#include "engine/completion.h"

#include <QCoreApplication>
#include <exception>
#include <optional>

namespace orvel {

namespace {

bool onUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs the work on the UI thread and resolves `done` on the thread of `replyTo`, which it then deletes.
template <typename T>
QCoro::Task<void> runAndReply(std::function<QCoro::Task<T>()> work, engine::Completion<T> done,
                              QObject* replyTo) {
    std::optional<T> value;
    std::exception_ptr error;
    try {
        value = co_await work();
    } catch (...) {
        error = std::current_exception();
    }
    QMetaObject::invokeMethod(
        replyTo,
        [replyTo, done, value = std::move(value), error]() mutable {
            replyTo->deleteLater();
            if (error)
                done.reject(error);
            else
                done.resolve(std::move(*value));
        },
        Qt::QueuedConnection);
}

// The work's result, awaited on this thread while the work runs on the UI thread.
template <typename T> QCoro::Task<T> viaUiThread(std::function<QCoro::Task<T>()> work) {
    if (onUiThread()) co_return co_await work();
    engine::Completion<T> done;
    // A small object on this thread for the reply to be queued to (the thread has an event loop).
    auto* replyTo = new QObject;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [work = std::move(work), done, replyTo]() mutable {
            runDetached(runAndReply<T>(std::move(work), done, replyTo),
                        QStringLiteral("agent server handler"));
        },
        Qt::QueuedConnection);
    co_return co_await done;
}

} // namespace

McpCatalog withHandlersOnUiThread(McpCatalog catalog) {
    for (McpTool& tool : catalog.tools)
        tool.handler = [handler = std::move(tool.handler)](QJsonObject arguments) {
            return viaUiThread<OrderedJson>(
                [handler, arguments = std::move(arguments)] { return handler(arguments); });
        };
    for (McpResourceTemplate& resource : catalog.resourceTemplates)
        resource =
            McpResourceTemplate(resource.uriTemplate(), resource.name(), resource.description(),
                                [reader = resource.reader()](QMap<QString, QString> values) {
                                    return viaUiThread<std::optional<OrderedJson>>(
                                        [reader, values = std::move(values)] { return reader(values); });
                                });
    for (McpPrompt& prompt : catalog.prompts)
        prompt.renderer = [renderer = std::move(prompt.renderer)](QMap<QString, QString> arguments) {
            return viaUiThread<QString>(
                [renderer, arguments = std::move(arguments)] { return renderer(arguments); });
        };
    return catalog;
}

McpServerThread::McpServerThread() : home_(std::make_unique<QObject>()) {
    thread_.setObjectName(QStringLiteral("Agent server"));
    home_->moveToThread(&thread_);
    thread_.start();
}

std::unique_ptr<McpServerThread> McpServerThread::bind(McpHttpServer::DispatcherFactory dispatcher,
                                                       const QString& token, quint16 port,
                                                       LoopbackHttpListener::Limits limits) {
    std::unique_ptr<McpServerThread> server(new McpServerThread);
    McpServerThread* self = server.get();
    std::exception_ptr failure;
    self->onThread([&] {
        try {
            self->endpoint_ = McpHttpServer::bind(std::move(dispatcher), token, port, limits);
            self->port_ = self->endpoint_->port();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) std::rethrow_exception(failure);
    return server;
}

McpServerThread::~McpServerThread() {
    onThread([this] { endpoint_.reset(); });
    thread_.quit();
    thread_.wait();
    // The thread has ended, so its object may go from here.
    home_.reset();
}

void McpServerThread::onThread(const std::function<void()>& f) {
    if (!thread_.isRunning()) return;
    QMetaObject::invokeMethod(home_.get(), f, Qt::BlockingQueuedConnection);
}

QString McpServerThread::url() const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(McpHttpServer::path));
}

void McpServerThread::close() {
    onThread([this] {
        if (endpoint_) endpoint_->close();
    });
}

} // namespace orvel
