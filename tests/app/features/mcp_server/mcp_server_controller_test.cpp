#include "app/core/async/detached.h"
#include "app/core/async/stream.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "app/features/mcp_server/mcp_server_credentials.h"
#include "tests/app/features/mcp_server/raw_http_client.h"
#include "tests/app/features/mcp_server/test_catalog.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace orvel;

namespace {

const QString tokenKey = QString::fromLatin1(McpServerCredentials::tokenKey);

// The in-memory keychain, one event-loop turn slower per call, so that a start really waits in the middle.
class SlowTokenStore final : public SecureTokenStore {
public:
    QCoro::Task<std::optional<QString>> read(const QString& key) override {
        const QString name = key;
        co_await nextEventLoopTurn();
        const std::optional<QString> value = co_await inner.read(name);
        co_return value;
    }
    QCoro::Task<void> write(const QString& key, const QString& value) override {
        const QString name = key;
        const QString secret = value;
        co_await nextEventLoopTurn();
        co_await inner.write(name, secret);
    }
    QCoro::Task<void> remove(const QString& key) override {
        const QString name = key;
        co_await nextEventLoopTurn();
        co_await inner.remove(name);
    }

    InMemoryTokenStore inner;
};

Setting row(bool serverEnabled, bool allowWrites = false) {
    Setting setting = defaultSettings();
    setting.mcpServerEnabled = serverEnabled;
    setting.mcpAllowWrites = allowWrites;
    return setting;
}

QString describe(const McpServerStatus& status) {
    switch (status.state) {
    case McpServerState::off:
        return QStringLiteral("off");
    case McpServerState::starting:
        return QStringLiteral("starting");
    case McpServerState::running:
        return QStringLiteral("running");
    case McpServerState::failed:
        return QStringLiteral("failed: ") + status.message;
    }
    return {};
}

// A controller on a free port (or the given one), fed settings rows by the test, with the test catalog and
// a keychain of its own.
struct ControllerFixture {
    explicit ControllerFixture(quint16 port = 0)
        : container({
              tokenStoreProvider.overrideWithValue(tokens),
              settingsProvider.overrideWith([this](Ref&) { return settings.stream(); }),
              mcpCatalogProvider.overrideWithValue(std::make_shared<const McpCatalogBuilder>(
                  [this](bool allowWrites) { return catalog.catalog(allowWrites); })),
              mcpServerControllerProvider.overrideWith(
                  [port](Ref&) { return std::make_unique<McpServerController>(port); }),
          }) {
        history_ = container.listen(
            mcpServerControllerProvider,
            [this](const McpServerStatus& status) { history << describe(status); },
            ListenOptions{.fireImmediately = true});
    }

    McpServerController& controller() { return container.notifier(mcpServerControllerProvider); }
    McpServerStatus status() { return container.read(mcpServerControllerProvider); }
    bool waitFor(McpServerState state) {
        return test::waitUntil([&] { return status().state == state; });
    }
    QString storedToken() { return tokens->inner.entries().value(tokenKey); }

    // One message to the running endpoint with the given token.
    std::optional<test::RawResponse> post(const QByteArray& body, const QString& token) {
        const quint16 port = quint16(QUrl(status().url).port());
        test::RawHttpClient client(port);
        if (!client.isConnected()) return std::nullopt;
        client.send(test::RawHttpClient::request(
            "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token.toUtf8(), body));
        return client.read();
    }
    QStringList toolNames() {
        const auto response = post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", status().token);
        QStringList names;
        if (!response) return names;
        const QJsonArray tools = QJsonDocument::fromJson(response->body)["result"]["tools"].toArray();
        for (const QJsonValue& tool : tools)
            names << tool["name"].toString();
        return names;
    }

    std::shared_ptr<SlowTokenStore> tokens = std::make_shared<SlowTokenStore>();
    StreamController<Setting> settings;
    test::TestCatalog catalog;
    ProviderContainer container;
    QStringList history;

private:
    Subscription history_;
};

bool portIsFree(quint16 port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

} // namespace

TEST(McpServerCredentials, ServesTheStoredTokenTrimmedAndReplacesABlankOne) {
    struct Case {
        const char* name;
        std::optional<QString> stored;
        std::optional<QString> served; // none: a new token
    };
    const Case cases[] = {
        {"a stored token", QStringLiteral("abc"), QStringLiteral("abc")},
        {"surrounding white space", QStringLiteral("  abc\n"), QStringLiteral("abc")},
        {"nothing stored", std::nullopt, std::nullopt},
        {"an empty value", QString(), std::nullopt},
        {"a blank value", QStringLiteral(" \t "), std::nullopt},
    };
    const QRegularExpression base64Url(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    for (const Case& c : cases) {
        auto store = std::make_shared<InMemoryTokenStore>();
        if (c.stored) test::await(store->write(tokenKey, *c.stored));
        const McpServerCredentials credentials(store);
        const QString served = test::await(credentials.readOrCreate());
        if (c.served) {
            EXPECT_EQ(served, *c.served) << c.name;
        } else {
            EXPECT_TRUE(base64Url.match(served).hasMatch()) << c.name << ": " << served.toStdString();
            EXPECT_EQ(store->entries().value(tokenKey), served) << c.name << ": the new token is stored";
        }
    }

    auto store = std::make_shared<InMemoryTokenStore>();
    const McpServerCredentials credentials(store);
    const QString first = test::await(credentials.rotate());
    const QString second = test::await(credentials.rotate());
    EXPECT_NE(first, second);
    EXPECT_EQ(store->entries().value(tokenKey), second);
}

TEST(McpServerController, StaysOffWithoutASettingsRow) {
    ControllerFixture fixture;
    fixture.controller();
    test::drainEvents();
    fixture.settings.addError(std::make_exception_ptr(std::runtime_error("no database")));
    test::drainEvents();
    EXPECT_EQ(fixture.status(), McpServerStatus{});
    EXPECT_EQ(fixture.history, QStringList{"off"});
    EXPECT_TRUE(fixture.tokens->inner.entries().isEmpty()) << "no token is made for a server nobody wants";
}

TEST(McpServerController, RunsWhileWantedWithTheStoredToken) {
    ControllerFixture fixture;
    test::await(fixture.tokens->inner.write(tokenKey, QStringLiteral("  stored-token  ")));
    fixture.controller();
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::running));
    const McpServerStatus running = fixture.status();
    EXPECT_EQ(running.token, "stored-token");
    const quint16 port = quint16(QUrl(running.url).port());
    EXPECT_EQ(running.url, QStringLiteral("http://127.0.0.1:%1/mcp").arg(port));
    EXPECT_TRUE(running.message.isEmpty());
    const auto answer = fixture.post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", "stored-token");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);

    fixture.settings.add(row(false));
    ASSERT_TRUE(fixture.waitFor(McpServerState::off));
    EXPECT_EQ(fixture.status(), McpServerStatus{}) << "off shows no URL or token";
    EXPECT_TRUE(portIsFree(port));
    EXPECT_EQ(fixture.history, (QStringList{"off", "starting", "running", "off"}));
}

TEST(McpServerController, ARowThatIsThereAtOnceStartsTheServerAfterTheProviderIsBuilt) {
    // The settings row is delivered while the controller is built, and the keychain answers at once.
    ProviderContainer container({
        tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>()),
        settingsProvider.overrideWithValue(row(true)),
        mcpServerControllerProvider.overrideWith(
            [](Ref&) { return std::make_unique<McpServerController>(0); }),
    });
    EXPECT_EQ(container.read(mcpServerControllerProvider).state, McpServerState::off);
    EXPECT_TRUE(test::waitUntil(
        [&] { return container.read(mcpServerControllerProvider).state == McpServerState::running; }));
}

TEST(McpServerController, SwitchingQuicklyStartsAndStopsInOrderAndEndsAtTheLastPosition) {
    ControllerFixture fixture;
    fixture.controller();
    fixture.settings.add(row(true));
    ASSERT_TRUE(test::waitUntil([&] { return fixture.status().state == McpServerState::starting; }));
    // Off and on again while the first start still waits for the keychain.
    fixture.settings.add(row(false));
    fixture.settings.add(row(true));
    fixture.settings.add(row(false));
    ASSERT_TRUE(test::waitUntil([&] { return fixture.history.size() >= 4; }));
    test::drainEvents();
    EXPECT_EQ(fixture.history, (QStringList{"off", "starting", "running", "off"}));
    EXPECT_EQ(fixture.status().state, McpServerState::off);

    fixture.settings.add(row(true));
    fixture.settings.add(row(false));
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::running));
    test::drainEvents();
    EXPECT_EQ(fixture.status().state, McpServerState::running);
    EXPECT_EQ(fixture.history.mid(4), (QStringList{"starting", "running"}))
        << "the queued reconciles read the latest row, so the server was not stopped in between";
}

TEST(McpServerController, RotatingWhileRunningRefusesTheOldTokenAtOnce) {
    ControllerFixture fixture;
    fixture.controller();
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::running));
    const McpServerStatus before = fixture.status();
    test::RawHttpClient keptAlive(quint16(QUrl(before.url).port()));
    ASSERT_TRUE(keptAlive.isConnected());

    test::await(fixture.controller().rotateToken());
    const McpServerStatus after = fixture.status();
    ASSERT_EQ(after.state, McpServerState::running);
    EXPECT_NE(after.token, before.token);
    EXPECT_EQ(fixture.storedToken(), after.token);
    EXPECT_TRUE(keptAlive.waitForClose()) << "connections of the old endpoint are dropped";
    EXPECT_EQ(fixture.history.mid(3), (QStringList{"off", "starting", "running"}));

    const auto refused = fixture.post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", before.token);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    const auto accepted = fixture.post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", after.token);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 200);
}

TEST(McpServerController, RotatingWhileOffStoresATokenForTheNextStart) {
    ControllerFixture fixture;
    fixture.controller();
    fixture.settings.add(row(false));
    test::await(fixture.controller().rotateToken());
    const QString rotated = fixture.storedToken();
    EXPECT_EQ(rotated.size(), 43);
    EXPECT_EQ(fixture.history, QStringList{"off"});

    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::running));
    EXPECT_EQ(fixture.status().token, rotated);
}

TEST(McpServerController, KeychainFailuresFailTheStartButNotARunningServer) {
    ControllerFixture fixture;
    fixture.controller();
    fixture.tokens->inner.failWith(QStringLiteral("The keychain is locked."));
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::failed));
    EXPECT_EQ(fixture.status().message, "Couldn't start the server: The keychain is locked.");
    EXPECT_TRUE(fixture.status().url.isEmpty());

    // Failed keeps no endpoint: any later row tries again.
    fixture.tokens->inner = InMemoryTokenStore();
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::running));
    const McpServerStatus running = fixture.status();

    // A rotation the keychain refuses changes nothing, and later operations still run.
    fixture.tokens->inner.failWith(QStringLiteral("The keychain is locked."));
    test::await(fixture.controller().rotateToken());
    EXPECT_EQ(fixture.status(), running);
    const auto answer = fixture.post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", running.token);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    fixture.settings.add(row(false));
    EXPECT_TRUE(fixture.waitFor(McpServerState::off));
}

TEST(McpServerController, APortHeldElsewhereFailsWithTheConflictMessageUntilSwitchedOffAndOn) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const quint16 port = holder.serverPort();
    ControllerFixture fixture(port);
    fixture.controller();
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::failed));
    EXPECT_EQ(fixture.status().message, "Port 47623 is already in use — is another copy of Orvel running?");

    holder.close();
    fixture.settings.add(row(false));
    ASSERT_TRUE(fixture.waitFor(McpServerState::off)) << "switched off, the failure is no longer news";
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::running));
    EXPECT_EQ(fixture.status().url, QStringLiteral("http://127.0.0.1:%1/mcp").arg(port));
}

TEST(McpServerController, AllowingChangesWhileRunningKeepsTheEndpointAndShowsTheWriteTools) {
    ControllerFixture fixture;
    fixture.controller();
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::running));
    const McpServerStatus running = fixture.status();
    EXPECT_EQ(fixture.toolNames(), (QStringList{"ordered", "arguments", "refuse", "broken", "wait"}));

    fixture.settings.add(row(true, true));
    test::drainEvents();
    EXPECT_EQ(fixture.status(), running) << "same URL, port and token";
    EXPECT_EQ(fixture.toolNames(),
              (QStringList{"ordered", "arguments", "refuse", "broken", "wait", "write"}));

    fixture.settings.add(row(true, false));
    test::drainEvents();
    EXPECT_EQ(fixture.toolNames(), (QStringList{"ordered", "arguments", "refuse", "broken", "wait"}));
}

TEST(McpServerController, DisposingTheContainerClosesTheEndpoint) {
    quint16 port = 0;
    {
        ControllerFixture fixture;
        fixture.controller();
        fixture.settings.add(row(true));
        ASSERT_TRUE(fixture.waitFor(McpServerState::running));
        port = quint16(QUrl(fixture.status().url).port());
        EXPECT_FALSE(portIsFree(port));
    }
    EXPECT_TRUE(portIsFree(port));
}

// The endpoint runs on a thread of its own: ping is answered while the UI thread is busy (as when QML
// collects garbage), and a tool call, whose handler runs on the UI thread, as soon as that thread is free.
TEST(McpServerController, AnswersPingWhileTheUiThreadIsBusyAndToolCallsOnceItIsFree) {
    ControllerFixture fixture;
    fixture.controller();
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::running));
    const McpServerStatus running = fixture.status();
    const quint16 port = quint16(QUrl(running.url).port());

    std::atomic<bool> busy{true};
    test::Exchange ping, call;
    std::thread pinger(test::exchangeFromOwnThread, port, running.token.toUtf8(),
                       R"({"jsonrpc":"2.0","id":1,"method":"ping"})", std::cref(busy), std::ref(ping));
    std::thread caller(test::exchangeFromOwnThread, port, running.token.toUtf8(),
                       R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"ordered"}})",
                       std::cref(busy), std::ref(call));
    // Busy: no event of this thread runs meanwhile.
    QThread::msleep(2000);
    busy = false;
    std::atomic<bool> joined{false};
    std::thread joiner([&] {
        pinger.join();
        caller.join();
        joined = true;
    });
    EXPECT_TRUE(test::waitUntil([&] { return joined.load(); }, 15000));
    joiner.join();

    EXPECT_EQ(ping.status, 200);
    EXPECT_TRUE(ping.whileBusy);
    EXPECT_EQ(call.status, 200);
    EXPECT_FALSE(call.whileBusy) << "the handler waited for the UI thread";
    EXPECT_TRUE(call.body.contains(R"(\"zeta\":1)")) << call.body.toStdString();
}

// Switched off while a tool's handler still runs on the UI thread: the agent's request ends unanswered,
// and the handler's answer, when it comes, is dropped with nothing left waiting on the endpoint's thread
// that has ended.
TEST(McpServerController, SwitchedOffWhileAToolRunsTheRequestEndsAndTheLateAnswerIsDropped) {
    ControllerFixture fixture;
    fixture.controller();
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::running));
    const McpServerStatus running = fixture.status();

    const std::atomic<bool> busy{false};
    test::Exchange call;
    std::atomic<bool> answered{false};
    std::thread caller([&] {
        test::exchangeFromOwnThread(
            quint16(QUrl(running.url).port()), running.token.toUtf8(),
            R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"wait"}})", busy, call);
        answered = true;
    });
    ASSERT_TRUE(test::waitUntil([] { return detachedWorkRunning(); })) << "the handler runs";

    fixture.settings.add(row(false));
    ASSERT_TRUE(fixture.waitFor(McpServerState::off));
    EXPECT_TRUE(test::waitUntil([&] { return answered.load(); }, 15000));
    caller.join();
    EXPECT_EQ(call.status, 0) << "the connection closed without an answer";

    fixture.catalog.release.resolve(true);
    EXPECT_EQ(waitForDetachedWork(std::chrono::seconds(5)), QStringList());
}

TEST(McpServerController, StopsForGoodOnceTheAppLetsGoOfIt) {
    ControllerFixture fixture;
    Subscription whileAppRuns = fixture.controller().whileAppRuns();
    fixture.settings.add(row(true));
    ASSERT_TRUE(fixture.waitFor(McpServerState::running));
    const quint16 port = quint16(QUrl(fixture.status().url).port());

    whileAppRuns.cancel();
    EXPECT_EQ(fixture.status().state, McpServerState::off);
    EXPECT_TRUE(portIsFree(port));
    // A row that still wants it changes nothing any more.
    fixture.settings.add(row(true, true));
    test::drainEvents();
    EXPECT_EQ(fixture.status().state, McpServerState::off);
}
