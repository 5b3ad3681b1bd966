#pragma once

#include "app/features/mcp_server/loopback_http_listener.h"
#include "app/features/mcp_server/mcp_http_server.h"
#include "app/features/mcp_server/mcp_server.h"

#include <QString>
#include <QThread>
#include <memory>

namespace orvel {

// The catalog with each tool handler, resource reader and prompt renderer run on the UI thread, which owns
// what they reach (task commands, providers), whatever thread the dispatcher answers on; the result or
// failure goes back to the dispatcher's thread. Tools that reach only the database (`anyThread`) stay
// where the dispatcher runs them.
McpCatalog withHandlersOnUiThread(McpCatalog catalog);

// The agent server's endpoint on a thread of its own. Requests are read, checked and dispatched there, so
// a busy UI thread (QML collecting garbage, a screen rebuilding a list) does not hold up the protocol's own
// messages nor the tools that only read the database; handlers made by withHandlersOnUiThread wait for it
// alone. The dispatcher factory is
// called on that thread for each request. Made, closed and destroyed on the UI thread.
class McpServerThread {
public:
    // Binds on the endpoint's thread, as McpHttpServer::bind does; throws HttpBindError when it cannot.
    static std::unique_ptr<McpServerThread> bind(McpHttpServer::DispatcherFactory dispatcher,
                                                 const QString& token,
                                                 quint16 port = McpHttpServer::defaultPort,
                                                 LoopbackHttpListener::Limits limits = {});
    // Closes the endpoint and ends its thread.
    ~McpServerThread();
    McpServerThread(const McpServerThread&) = delete;
    McpServerThread& operator=(const McpServerThread&) = delete;

    QString url() const;
    quint16 port() const { return port_; }
    // Stops listening and drops every connection, requests in progress included.
    void close();

private:
    McpServerThread();
    // Runs f on the endpoint's thread and waits for it.
    void onThread(const std::function<void()>& f);

    QThread thread_;
    // Lives on the endpoint's thread: what calls are queued to.
    std::unique_ptr<QObject> home_;
    // Made, used and destroyed on the endpoint's thread.
    std::unique_ptr<McpHttpServer> endpoint_;
    quint16 port_ = 0;
};

} // namespace orvel
