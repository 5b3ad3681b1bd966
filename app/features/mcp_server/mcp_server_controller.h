#pragma once

#include "app/core/async/shared_future.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/tables/settings.h"
#include "app/core/state/provider.h"
#include "app/features/mcp_server/mcp_http_server.h"
#include "app/features/mcp_server/mcp_server.h"
#include "app/features/mcp_server/mcp_server_thread.h"
#include "app/features/mcp_server/orvel_mcp_tools.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

enum class McpServerState { off, starting, running, failed };

// What the controller publishes. The token is the live secret: it is shown (masked) and copied by the
// settings pane only, and this value has no text form that could put it in a log.
struct McpServerStatus {
    McpServerState state = McpServerState::off;
    // The endpoint's URL and bearer token, only while running.
    QString url;
    QString token;
    // The sentence for the user, only when failed.
    QString message;

    static McpServerStatus starting() { return {McpServerState::starting}; }
    static McpServerStatus running(QString url, QString token) {
        return {McpServerState::running, std::move(url), std::move(token), {}};
    }
    static McpServerStatus failed(QString message) {
        return {McpServerState::failed, {}, {}, std::move(message)};
    }

    bool operator==(const McpServerStatus&) const = default;
};

// The failure when the port cannot be bound, whatever the socket's reason.
inline const QString mcpPortConflictMessage =
    QStringLiteral("Port 47623 is already in use — is another copy of Orvel running?");

// Builds what agents are offered (tools, resource templates, prompts) for one position of the "Allow
// changes" switch. The dispatcher in use is rebuilt when the switch or this builder changes.
using McpCatalogBuilder = std::function<McpCatalog(bool allowWrites)>;
// The app's own tools over its database, with an article service of their own that enriches nothing (the
// next start-up pass enriches what agents save), writing tasks through the app's task commands so the
// task timer follows. A restored database brings a new catalog.
inline const Provider<std::shared_ptr<const McpCatalogBuilder>> mcpCatalogProvider{
    "mcpCatalogProvider", [](Ref& ref) {
        std::shared_ptr<AppDatabase> database = ref.watch(appDatabaseProvider);
        auto articles = std::make_shared<const ArticleService>(ref.watch(articlesDaoProvider));
        std::shared_ptr<TaskCommands> tasks = ref.watch(taskCommandsProvider);
        return std::make_shared<const McpCatalogBuilder>([database, articles, tasks](bool allowWrites) {
            return OrvelMcpTools(database, allowWrites, articles, tasks).catalog();
        });
    }};

// Runs the local agent server while "Let AI agents connect" is on. It follows the settings row: each row
// that arrives queues a reconcile that starts the endpoint when wanted and stopped, or stops it when not
// wanted and running. Starts, stops and token rotations run one at a time in the order they were asked
// for; a failure inside one sets the status and never stops the ones after it. The endpoint runs on a
// thread of its own (McpServerThread) with the dispatcher this controller last published; the read tools
// run there too, every other handler on the UI thread.
class McpServerController : public Notifier<McpServerStatus> {
public:
    // The app listens on 47623; tests pass another port (0: any free one).
    explicit McpServerController(quint16 port = McpHttpServer::defaultPort);
    ~McpServerController() override;

    McpServerStatus build() override;

    // Stores a new token, stops the server and reconciles, so a running server comes back with the new
    // token and the old one is refused from then on. Completes when done; a keychain failure leaves
    // everything as it was.
    QCoro::Task<void> rotateToken();

    // The server runs while the returned handle lives; once it goes (the app is closing) the server stops for
    // good, so no agent starts new work while the app waits for the work in progress.
    Subscription whileAppRuns();

    // The dispatcher for the request in hand: the cached one while the switch for changes and the
    // catalog builder are the ones it was built with.
    std::shared_ptr<const McpServer> dispatcher();

private:
    // What the endpoint's thread reads for each request: set on the UI thread when the server starts
    // and whenever a settings row arrives while it runs.
    struct Published {
        std::mutex mutex;
        std::shared_ptr<const McpServer> dispatcher;
    };

    using Operation = std::function<QCoro::Task<void>()>;
    // Runs the operation after every one queued before it; the result completes when it has run.
    SharedFuture<> queue(Operation operation);
    static QCoro::Task<void> runQueued(SharedFuture<> previous, Operation operation, SharedFuture<> done,
                                       std::weak_ptr<const void> alive);

    QCoro::Task<void> reconcile();
    QCoro::Task<void> start();
    void stop();
    QCoro::Task<void> rotate();
    void closeEndpoint();
    void publish();

    quint16 port_;
    bool building_ = false;
    bool closedForGood_ = false;
    std::unique_ptr<McpServerThread> endpoint_;
    std::shared_ptr<Published> published_ = std::make_shared<Published>();
    SharedFuture<> chain_;
    std::optional<Setting> settings_;
    std::shared_ptr<const McpServer> dispatcher_;
    bool dispatcherAllowsWrites_ = false;
    std::shared_ptr<const McpCatalogBuilder> dispatcherCatalog_;
};

inline const NotifierProvider<McpServerController> mcpServerControllerProvider{"mcpServerControllerProvider"};

} // namespace orvel
