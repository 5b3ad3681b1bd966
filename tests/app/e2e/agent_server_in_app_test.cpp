// The agent server in the running app: the settings switch starts it, an agent's HTTP client initializes
// with the shown token, and switching it off frees the port.
#include "app/core/database/database_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "app/features/mcp_server/mcp_server_settings.h"
#include "app/shell/app_runtime.h"
#include "app/shell/orvel_views.h"
#include "engine/engine.h"
#include "tests/support/app_window.h"
#include "tests/support/test_support.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

TEST(McpServerInTheApp, TheSwitchStartsAServerThatAnAgentCanInitializeAndOffFreesThePort) {
    QTemporaryDir folder;
    QQuickWindow window;
    window.resize(1200, 800);
    engine::Engine engine(&window);
    AppRuntime::Options options;
    options.resolveAppDataDirectory = [path = folder.path()] { return test::appDataIn(path); };
    options.overrides.push_back(tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>()));
    // The app's own port may be taken on a developer's machine; everything else is the app's.
    options.overrides.push_back(mcpServerControllerProvider.overrideWith(
        [](Ref&) { return std::make_unique<McpServerController>(0); }));
    AppRuntime runtime(engine, std::move(options));
    auto running = runtime.run();
    ASSERT_TRUE(test::waitUntil([&] { return runtime.views() != nullptr; }));
    ProviderContainer& container = *runtime.container();
    const auto status = [&] { return container.read(mcpServerControllerProvider); };
    test::drainEvents();
    EXPECT_EQ(status().state, McpServerState::off) << "a fresh database has the server off";

    test::await(setMcpServerEnabled(*container.read(settingsDaoProvider), true));
    ASSERT_TRUE(test::waitUntil([&] { return status().state == McpServerState::running; }));
    const McpServerStatus shown = status();

    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request{QUrl(shown.url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", "Bearer " + shown.token.toUtf8());
    std::unique_ptr<QNetworkReply> reply(network.post(
        request, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-11-25",)"
                 R"("capabilities":{},"clientInfo":{"name":"test","version":"1"}}})"));
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(
        reply->readAll().startsWith(R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-11-25",)"));

    test::await(setMcpServerEnabled(*container.read(settingsDaoProvider), false));
    ASSERT_TRUE(test::waitUntil([&] { return status().state == McpServerState::off; }));
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, quint16(QUrl(shown.url).port())));

    runtime.shutdown();
    window.grabWindow();
}
