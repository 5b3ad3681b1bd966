#include "app/features/mcp_server/mcp_server_controller.h"

#include "app/core/async/exception_message.h"
#include "app/core/database/database_provider.h"
#include "app/features/mcp_server/mcp_server_credentials.h"

#include <QTimer>
#include <stdexcept>

namespace orvel {

namespace {

QString startFailure(const std::exception_ptr& error) {
    return failureMessage(QStringLiteral("Couldn't start the server"), error);
}

} // namespace

McpServerController::McpServerController(quint16 port) : port_(port) {
    chain_.resolve();
}

McpServerController::~McpServerController() {
    closeEndpoint();
}

McpServerStatus McpServerController::build() {
    building_ = true;
    ref().listen(
        settingsProvider,
        [this](const AsyncValue<Setting>& settings) {
            if (settings.isLoading() || settings.hasError() || !settings.hasValue()) return;
            settings_ = settings.value();
            if (!building_) {
                queue([this] { return reconcile(); });
                return;
            }
            // A row already there arrives while the provider is still being built, when nothing may be
            // published yet: its reconcile waits a turn.
            QTimer::singleShot(0, ref().container().lifetimeObject(), [this, alive = lifetime()] {
                if (!alive.expired()) queue([this] { return reconcile(); });
            });
        },
        ListenOptions{.fireImmediately = true});
    ref().onDispose([this] { closeEndpoint(); });
    building_ = false;
    return {};
}

QCoro::Task<void> McpServerController::rotateToken() {
    co_await queue([this] { return rotate(); });
}

Subscription McpServerController::whileAppRuns() {
    return Subscription([this, alive = lifetime()] {
        if (alive.expired()) return;
        closedForGood_ = true;
        if (endpoint_) stop();
    });
}

std::shared_ptr<const McpServer> McpServerController::dispatcher() {
    const bool allowWrites = settings_ && settings_->mcpAllowWrites;
    std::shared_ptr<const McpCatalogBuilder> catalog = ref().read(mcpCatalogProvider);
    if (dispatcher_ && dispatcherAllowsWrites_ == allowWrites && dispatcherCatalog_ == catalog)
        return dispatcher_;
    dispatcher_ = std::make_shared<const McpServer>(withHandlersOnUiThread((*catalog)(allowWrites)));
    dispatcherAllowsWrites_ = allowWrites;
    dispatcherCatalog_ = std::move(catalog);
    return dispatcher_;
}

void McpServerController::publish() {
    std::shared_ptr<const McpServer> current;
    // Without a catalog each request fails on its own (HTTP 500), as it did when building it there.
    try {
        current = dispatcher();
    } catch (...) {
    }
    const std::lock_guard lock(published_->mutex);
    published_->dispatcher = std::move(current);
}

SharedFuture<> McpServerController::queue(Operation operation) {
    SharedFuture<> done;
    SharedFuture<> previous = std::exchange(chain_, done);
    runQueued(std::move(previous), std::move(operation), done, lifetime());
    return done;
}

QCoro::Task<void> McpServerController::runQueued(SharedFuture<> previous, Operation operation,
                                                 SharedFuture<> done, std::weak_ptr<const void> alive) {
    co_await previous;
    if (!alive.expired()) {
        try {
            co_await operation();
        } catch (...) {
            // The operation has set the status already; the chain goes on.
        }
    }
    done.resolve();
}

QCoro::Task<void> McpServerController::reconcile() {
    const bool wanted = !closedForGood_ && settings_ && settings_->mcpServerEnabled;
    // A running server answers with the switch for changes as this row has it from the next request.
    if (endpoint_) publish();
    if (wanted && !endpoint_)
        co_await start();
    else if (!wanted && endpoint_)
        stop();
    // A failed start has no endpoint to stop; switched off, its message is stale.
    else if (!wanted && state().state == McpServerState::failed)
        setState({});
}

QCoro::Task<void> McpServerController::start() {
    const auto alive = lifetime();
    setState(McpServerStatus::starting());
    const std::shared_ptr<McpServerCredentials> credentials = ref().read(mcpServerCredentialsProvider);
    QString token;
    std::exception_ptr failure;
    try {
        token = co_await credentials->readOrCreate();
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired() || closedForGood_) {
        if (!alive.expired()) setState({});
        co_return;
    }
    if (failure) {
        setState(McpServerStatus::failed(startFailure(failure)));
        co_return;
    }
    try {
        publish();
        endpoint_ = McpServerThread::bind(
            [published = published_] {
                const std::lock_guard lock(published->mutex);
                if (!published->dispatcher)
                    throw std::runtime_error("The agent server has no catalog to answer with.");
                return published->dispatcher;
            },
            token, port_);
        setState(McpServerStatus::running(endpoint_->url(), token));
    } catch (const HttpBindError&) {
        setState(McpServerStatus::failed(mcpPortConflictMessage));
    } catch (...) {
        setState(McpServerStatus::failed(startFailure(std::current_exception())));
    }
}

void McpServerController::stop() {
    closeEndpoint();
    setState({});
}

QCoro::Task<void> McpServerController::rotate() {
    const auto alive = lifetime();
    const std::shared_ptr<McpServerCredentials> credentials = ref().read(mcpServerCredentialsProvider);
    co_await credentials->rotate();
    if (alive.expired()) co_return;
    if (endpoint_) stop();
    co_await reconcile();
}

void McpServerController::closeEndpoint() {
    // Its connections close and its thread ends before this returns.
    endpoint_.reset();
}

} // namespace orvel
