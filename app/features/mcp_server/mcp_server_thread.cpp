#include "app/features/mcp_server/mcp_server_thread.h"

#include "app/core/async/detached.h"
#include "engine/completion.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace orvel {

namespace {

bool onUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// One handler call handed from the endpoint's thread to the UI thread. The endpoint's side may give up
// first (the server stopped while the handler ran): the answer that comes later is then dropped, and no
// reply is left queued to a thread that has ended.
struct UiCall {
    std::mutex mutex;
    // Lives on the endpoint's thread, for the answer to be queued to; null once that side gave up.
    QObject* replyTo = nullptr;
};

// The calls the endpoint's thread is waiting for, each with what gives it up.
thread_local std::map<quint64, std::function<void()>> waitingUiCalls;
thread_local quint64 lastUiCall = 0;

// Runs the work on the UI thread and hands its outcome to the endpoint's thread, unless that side gave up.
template <typename T>
QCoro::Task<void> runAndReply(std::function<QCoro::Task<T>()> work, std::shared_ptr<UiCall> call,
                              std::function<void(std::optional<T>, std::exception_ptr)> reply) {
    std::optional<T> value;
    std::exception_ptr error;
    try {
        value = co_await work();
    } catch (...) {
        error = std::current_exception();
    }
    const std::lock_guard lock(call->mutex);
    if (call->replyTo)
        QMetaObject::invokeMethod(
            call->replyTo,
            [reply = std::move(reply), value = std::move(value), error]() mutable {
                reply(std::move(value), error);
            },
            Qt::QueuedConnection);
}

// The work's result, awaited on this thread while the work runs on the UI thread.
template <typename T> QCoro::Task<T> viaUiThread(std::function<QCoro::Task<T>()> work) {
    if (onUiThread()) co_return co_await work();
    engine::Completion<T> done;
    auto call = std::make_shared<UiCall>();
    // A small object on this thread for the answer to be queued to (the thread has an event loop).
    call->replyTo = new QObject;
    const quint64 id = ++lastUiCall;
    // Ends the call on this thread, once: stops waiting and lets the object go. Deleting it also drops an
    // answer still queued to it.
    auto finish = [call, id](bool fromItsAnswer) {
        waitingUiCalls.erase(id);
        QObject* replyTo = nullptr;
        {
            const std::lock_guard lock(call->mutex);
            replyTo = std::exchange(call->replyTo, nullptr);
        }
        if (!replyTo) return;
        if (fromItsAnswer)
            replyTo->deleteLater();
        else
            delete replyTo;
    };
    waitingUiCalls.emplace(id, [finish, done]() mutable {
        finish(false);
        done.reject(std::make_exception_ptr(std::runtime_error("The agent server stopped.")));
    });
    std::function<void(std::optional<T>, std::exception_ptr)> reply =
        [finish, done](std::optional<T> value, std::exception_ptr error) mutable {
            finish(true);
            if (error)
                done.reject(error);
            else
                done.resolve(std::move(*value));
        };
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [work = std::move(work), call, reply = std::move(reply)]() mutable {
            runDetached(runAndReply<T>(std::move(work), std::move(call), std::move(reply)),
                        QStringLiteral("agent server handler"));
        },
        Qt::QueuedConnection);
    co_return co_await done;
}

// Gives up every handler call this thread still waits for: their requests end here, and their answers,
// when they come, are dropped.
void abandonUiCalls() {
    while (!waitingUiCalls.empty()) {
        const auto giveUp = waitingUiCalls.begin()->second;
        giveUp();
    }
}

} // namespace

McpCatalog withHandlersOnUiThread(McpCatalog catalog) {
    for (McpTool& tool : catalog.tools)
        if (!tool.anyThread)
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
    onThread([this] {
        endpoint_.reset();
        abandonUiCalls();
        // Requests dropped while they wait for the database end when its answer comes back to this thread:
        // waiting for them here leaves nothing stranded on a thread that has ended.
        QTimer tick;
        tick.start(std::chrono::milliseconds(50));
        const QDeadlineTimer deadline(std::chrono::seconds(10));
        while (McpHttpServer::answeringOnThisThread() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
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
        abandonUiCalls();
    });
}

} // namespace orvel
