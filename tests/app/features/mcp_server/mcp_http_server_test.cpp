#include "app/features/mcp_server/mcp_http_server.h"
#include "app/features/mcp_server/mcp_server_credentials.h"
#include "tests/app/features/mcp_server/raw_http_client.h"
#include "tests/app/features/mcp_server/test_catalog.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

const QByteArray ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";

struct Endpoint {
    test::TestCatalog catalog;
    QString token = McpServerCredentials::newToken();
    int dispatchersAsked = 0;
    std::shared_ptr<const McpServer> dispatcher = std::make_shared<const McpServer>(catalog.catalog());
    std::unique_ptr<McpHttpServer> server = McpHttpServer::bind(
        [this] {
            ++dispatchersAsked;
            return dispatcher;
        },
        token, 0);

    QByteArray bearer() const { return "Bearer " + token.toUtf8(); }
    // A POST to /mcp with the token, a loopback Host and the body.
    QByteArray post(const QByteArray& body, const QByteArray& extraHeaders = {}) const {
        QByteArray head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server->port()) +
                          "\r\nAuthorization: " + bearer() + "\r\nContent-Type: application/json\r\n" +
                          extraHeaders;
        return test::RawHttpClient::request(head, body);
    }
    std::optional<test::RawResponse> exchange(const QByteArray& bytes) const {
        test::RawHttpClient client(server->port());
        if (!client.isConnected()) return std::nullopt;
        client.send(bytes);
        return client.read();
    }
};

} // namespace

TEST(McpHttpServer, ChecksEachRequestInOrder) {
    Endpoint endpoint;
    ASSERT_EQ(endpoint.server->url(), QStringLiteral("http://127.0.0.1:%1/mcp").arg(endpoint.server->port()));
    const QByteArray token = endpoint.token.toUtf8();
    const QByteArray okBody = R"({"jsonrpc":"2.0","id":1,"result":{}})";
    struct Case {
        const char* name;
        QByteArray request;
        int status;
        QByteArray body;
        QByteArray header = {};
        QByteArray headerValue = {};
    };
    const auto raw = [](const QByteArray& head, const QByteArray& body = ping) {
        return test::RawHttpClient::request(head, body);
    };
    const QByteArray auth = "Authorization: Bearer " + token + "\r\n";
    const Case cases[] = {
        {"a valid request", endpoint.post(ping), 200, okBody, "content-type",
         "application/json; charset=utf-8"},
        {"another path", raw("POST /other HTTP/1.1\r\n" + auth), 404, ""},
        {"a path with more after it", raw("POST /mcp/ HTTP/1.1\r\n" + auth), 404, ""},
        {"a query does not change the path", raw("POST /mcp?x=1 HTTP/1.1\r\n" + auth), 200, okBody},
        {"a path is checked before the token", raw("POST /other HTTP/1.1\r\n"), 404, ""},
        {"Host of another site", raw("POST /mcp HTTP/1.1\r\nHost: evil.example\r\n" + auth), 403, ""},
        {"Host of another site with the port",
         raw("POST /mcp HTTP/1.1\r\nHost: evil.example:47623\r\n" + auth), 403, ""},
        {"Host localhost with a port", raw("POST /mcp HTTP/1.1\r\nHost: localhost:47623\r\n" + auth), 200,
         okBody},
        {"Host [::1] with a port", raw("POST /mcp HTTP/1.1\r\nHost: [::1]:47623\r\n" + auth), 200, okBody},
        {"Host without a port", raw("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth), 200, okBody},
        {"the Host is checked before the token", raw("POST /mcp HTTP/1.1\r\nHost: evil.example\r\n"), 403,
         ""},
        {"no Host and no Origin", raw("POST /mcp HTTP/1.0\r\n" + auth), 200, okBody},
        {"Origin null", raw("POST /mcp HTTP/1.1\r\nOrigin: null\r\n" + auth), 403, ""},
        {"Origin of another site", raw("POST /mcp HTTP/1.1\r\nOrigin: https://evil.example\r\n" + auth), 403,
         ""},
        {"Origin that is no URI", raw("POST /mcp HTTP/1.1\r\nOrigin: http://exa mple\r\n" + auth), 403, ""},
        {"Origin [::1] with a port", raw("POST /mcp HTTP/1.1\r\nOrigin: http://[::1]:3000\r\n" + auth), 200,
         okBody},
        {"Origin localhost with a port",
         raw("POST /mcp HTTP/1.1\r\nOrigin: http://localhost:5173\r\n" + auth), 200, okBody},
        {"no token", raw("POST /mcp HTTP/1.1\r\n"), 401, "", "www-authenticate", "Bearer"},
        {"a wrong token", raw("POST /mcp HTTP/1.1\r\nAuthorization: Bearer x\r\n"), 401, "",
         "www-authenticate", "Bearer"},
        {"the scheme in lower case", raw("POST /mcp HTTP/1.1\r\nAuthorization: bearer " + token + "\r\n"),
         401, "", "www-authenticate", "Bearer"},
        {"a token one character short",
         raw("POST /mcp HTTP/1.1\r\nAuthorization: Bearer " + token.chopped(1) + "\r\n"), 401, ""},
        {"a token with one more character",
         raw("POST /mcp HTTP/1.1\r\nAuthorization: Bearer " + token + "x\r\n"), 401, ""},
        {"a token padded with spaces",
         raw("POST /mcp HTTP/1.1\r\nAuthorization: Bearer    " + token + "   \r\n"), 200, okBody},
        {"GET without a token", raw("GET /mcp HTTP/1.1\r\n", {}), 401, "", "www-authenticate", "Bearer"},
        {"GET with the token", raw("GET /mcp HTTP/1.1\r\n" + auth, {}), 405, "", "allow", "POST"},
        {"DELETE with the token", raw("DELETE /mcp HTTP/1.1\r\n" + auth, {}), 405, "", "allow", "POST"},
        {"an old protocol version", endpoint.post(ping, "mcp-protocol-version: 2024-11-05\r\n"), 400, ""},
        {"a supported protocol version", endpoint.post(ping, "MCP-Protocol-Version: 2025-06-18\r\n"), 200,
         okBody},
        {"a lone brace", endpoint.post("{"), 400,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error."}})", "content-type",
         "application/json; charset=utf-8"},
        {"an empty body", endpoint.post(""), 400,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error."}})"},
        {"two values", endpoint.post("1 2"), 400,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error."}})"},
        {"not UTF-8", endpoint.post("\"\xff\""), 400,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error."}})"},
        {"an empty array", endpoint.post("[]"), 200,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Expected one JSON-RPC 2.0 message."}})"},
        {"a lone number", endpoint.post("7"), 200,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Expected one JSON-RPC 2.0 message."}})"},
        {"a notification", endpoint.post(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"), 202,
         ""},
        {"a failing resource reader",
         endpoint.post(
             R"({"jsonrpc":"2.0","id":9,"method":"resources/read","params":{"uri":"orvel://tasks/boom/context-pack"}})"),
         500, ""},
        {"a malformed request line", "POST /mcp HTTP/9\r\n\r\n", 400, ""},
        {"HTTP/2.0 is refused before the token", raw("POST /mcp HTTP/2.0\r\n"), 400, ""},
        {"HTTP/0.9 is refused before the token", raw("POST /mcp HTTP/0.9\r\n" + auth), 400, ""},
        {"a later HTTP/1 reads as 1.1", raw("POST /mcp HTTP/1.2\r\n" + auth), 200, okBody},
        {"a folded header line is refused before the token",
         raw("POST /mcp HTTP/1.1\r\nX-Note: a\r\n  b\r\n"), 400, ""},
        {"a folded token", raw("POST /mcp HTTP/1.1\r\nAuthorization: Bearer\r\n\t" + token + "\r\n"), 400,
         ""},
        {"a folded empty value", raw("POST /mcp HTTP/1.1\r\nX-Note:\r\n b\r\n" + auth), 400, ""},
        {"an empty value is no fold", raw("POST /mcp HTTP/1.1\r\nX-Note:\r\n" + auth), 200, okBody},
    };
    for (const Case& c : cases) {
        const std::optional<test::RawResponse> response = endpoint.exchange(c.request);
        ASSERT_TRUE(response) << c.name;
        EXPECT_EQ(response->status, c.status) << c.name;
        EXPECT_EQ(response->body, c.body) << c.name;
        EXPECT_EQ(response->header("content-length"), QByteArray::number(c.body.size())) << c.name;
        if (!c.header.isEmpty()) {
            EXPECT_EQ(response->header(c.header), c.headerValue) << c.name;
        }
        if (c.body.isEmpty()) {
            EXPECT_FALSE(response->header("content-type")) << c.name;
        }
    }
}

TEST(McpHttpServer, AnswersARealClientAndKeepsTheConnectionForTheNextRequest) {
    Endpoint endpoint;
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(endpoint.server->url()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", endpoint.bearer());
    request.setRawHeader("MCP-Protocol-Version", "2025-11-25");
    const auto post = [&](const QByteArray& body) {
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        test::waitUntil([&] { return reply->isFinished(); });
        return std::make_pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                              reply->readAll());
    };
    EXPECT_EQ(
        post(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"),
        std::make_pair(
            200,
            QByteArray(
                R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-06-18",)"
                R"("capabilities":{"tools":{"listChanged":false},"resources":{"subscribe":false,"listChanged":false},)"
                R"("prompts":{"listChanged":false}},"serverInfo":{"name":"orvel","version":"1.0.0"}}})")));
    EXPECT_EQ(post(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"),
              std::make_pair(202, QByteArray()));
    EXPECT_EQ(
        post(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"refuse"}})").second,
        R"({"jsonrpc":"2.0","id":2,"result":{"content":[{"type":"text","text":"No task has the id \"x\"."}],"isError":true}})");
    EXPECT_EQ(endpoint.dispatchersAsked, 3) << "the factory is asked once per message";
}

TEST(McpHttpServer, AnswersPipelinedRequestsInOrderOnOneConnection) {
    Endpoint endpoint;
    test::RawHttpClient client(endpoint.server->port());
    ASSERT_TRUE(client.isConnected());
    // Three requests in one write, the first split in the middle of its headers by an earlier write.
    const QByteArray first = endpoint.post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    client.send(first.left(20));
    test::drainEvents();
    client.send(first.mid(20) + endpoint.post(R"({"jsonrpc":"2.0","method":"x"})") +
                endpoint.post(R"({"jsonrpc":"2.0","id":3,"method":"ping"})"));
    const auto one = client.read();
    const auto two = client.read();
    const auto three = client.read();
    ASSERT_TRUE(one && two && three);
    EXPECT_EQ(one->body, R"({"jsonrpc":"2.0","id":1,"result":{}})");
    EXPECT_EQ(two->status, 202);
    EXPECT_EQ(three->body, R"({"jsonrpc":"2.0","id":3,"result":{}})");
    EXPECT_TRUE(client.isOpen());
}

TEST(McpHttpServer, OneSlowToolHoldsUpNoOtherClient) {
    Endpoint endpoint;
    test::RawHttpClient waiting(endpoint.server->port());
    waiting.send(endpoint.post(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"wait"}})"));
    EXPECT_FALSE(waiting.read(200)) << "the tool is still waiting";

    const auto other = endpoint.exchange(endpoint.post(ping));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);

    endpoint.catalog.release.resolve(true);
    const auto answer = waiting.read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(
        answer->body,
        R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"{\"waited\":true}"}],"structuredContent":{"waited":true},"isError":false}})");
}

namespace {

QCoro::Task<OrderedJson> answerWith(OrderedJson value) {
    co_return value;
}

} // namespace

// An answer a tool keeps written goes out around its text as it is, and reads byte for byte as the
// dispatcher writes the whole message.
TEST(McpHttpServer, SendsAKeptAnswerAsTheDispatcherWritesIt) {
    OrderedJson::Array rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back(OrderedJson::object({{"id", i}, {"title", QStringLiteral("Row \"%1\" ✓\n").arg(i)}}));
    const OrderedJson kept =
        OrderedJson::written(OrderedJson::object({{"tasks", OrderedJson::array(std::move(rows))}}));
    const auto dispatcher = std::make_shared<const McpServer>(
        QList<McpTool>{{QStringLiteral("kept"), QStringLiteral("Answers with what it keeps."),
                        OrderedJson::object({}), [kept](QJsonObject) { return answerWith(kept); }}},
        QList<McpResourceTemplate>{}, QList<McpPrompt>{});
    const QString token = McpServerCredentials::newToken();
    const auto server = McpHttpServer::bind([dispatcher] { return dispatcher; }, token, 0);
    const QByteArray message =
        R"({"jsonrpc":"2.0","id":"a\"b","method":"tools/call","params":{"name":"kept"}})";
    const QByteArray expected =
        test::await(dispatcher->handle(QJsonDocument::fromJson(message).object()))->toJson();
    ASSERT_GT(expected.size(), 2 * kept.toJson().size());

    test::RawHttpClient client(server->port());
    for (int i = 0; i < 2; ++i)
        client.send(test::RawHttpClient::request(
            "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token.toUtf8(), message));
    for (int i = 0; i < 2; ++i) {
        const auto answer = client.read();
        ASSERT_TRUE(answer) << i;
        EXPECT_EQ(answer->status, 200) << i;
        EXPECT_EQ(answer->header("content-length"), QByteArray::number(expected.size())) << i;
        EXPECT_TRUE(answer->body == expected) << i;
    }
}

TEST(McpHttpServer, RefusesOversizedRequestsWithoutReadingThem) {
    Endpoint endpoint;
    const QByteArray big(5 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        QByteArray request;
        int status;
    };
    const Case cases[] = {
        {"a declared body over 4 MiB", endpoint.post(big), 413},
        {"a chunked body over 4 MiB",
         "POST /mcp HTTP/1.1\r\nAuthorization: " + endpoint.bearer() +
             "\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray::number(big.size(), 16) + "\r\n" + big +
             "\r\n0\r\n\r\n",
         413},
        {"20 KiB of headers", endpoint.post(ping, "X-Padding: " + QByteArray(20 * 1024, 'p') + "\r\n"), 431},
        {"a request line of 20 KiB", "POST /mcp?" + QByteArray(20 * 1024, 'q') + " HTTP/1.1\r\n\r\n", 431},
    };
    for (const Case& c : cases) {
        test::RawHttpClient client(endpoint.server->port());
        client.send(c.request);
        const auto response = client.read(10'000);
        ASSERT_TRUE(response) << c.name;
        EXPECT_EQ(response->status, c.status) << c.name;
        EXPECT_EQ(response->header("connection"), "close") << c.name;
    }

    // Just under the limits is fine.
    const QByteArray padded =
        R"({"jsonrpc":"2.0","id":1,"method":"ping","pad":")" + QByteArray(4 * 1024 * 1024 - 60, 'x') + "\"}";
    ASSERT_LE(padded.size(), 4 * 1024 * 1024);
    const auto large =
        endpoint.exchange(endpoint.post(padded, "X-Padding: " + QByteArray(15 * 1024, 'p') + "\r\n"));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 200);
}

TEST(McpHttpServer, DropsAStalledClientAfterTenQuietSecondsWhileServingOthers) {
    TestClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    ScopedClock useClock(clock);
    Endpoint endpoint;

    test::RawHttpClient stalled(endpoint.server->port());
    test::RawHttpClient idle(endpoint.server->port());
    ASSERT_TRUE(stalled.isConnected() && idle.isConnected());
    stalled.send(endpoint.post(ping).left(40));
    idle.send(endpoint.post(ping));
    ASSERT_TRUE(idle.read());

    clock.advance(5s);
    const auto served = endpoint.exchange(endpoint.post(ping));
    ASSERT_TRUE(served) << "a stalled request holds nobody up";
    EXPECT_EQ(served->status, 200);

    clock.advance(4s);
    test::drainEvents();
    EXPECT_TRUE(stalled.isOpen());
    EXPECT_TRUE(idle.isOpen());

    clock.advance(2s);
    EXPECT_TRUE(stalled.waitForClose()) << "half a request, then silence";
    EXPECT_TRUE(idle.waitForClose()) << "a kept-alive connection with nothing more to say";
}

TEST(McpHttpServer, ClosingDropsConnectionsAndFreesThePort) {
    Endpoint endpoint;
    const quint16 port = endpoint.server->port();
    test::RawHttpClient waiting(port);
    waiting.send(endpoint.post(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"wait"}})"));
    test::drainEvents();

    endpoint.server->close();
    EXPECT_TRUE(waiting.waitForClose()) << "a request in progress is dropped";
    endpoint.catalog.release.resolve(true);
    test::drainEvents();

    QTcpServer taker;
    EXPECT_TRUE(taker.listen(QHostAddress::LocalHost, port)) << taker.errorString().toStdString();
}

TEST(McpHttpServer, BindingATakenPortFails) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    EXPECT_THROW(McpHttpServer::bind([] { return std::make_shared<const McpServer>(McpCatalog{}); },
                                     QStringLiteral("t"), holder.serverPort()),
                 HttpBindError);
}

TEST(McpHttpServer, ComparesTokensAndLoopbackNames) {
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "ab"));
    EXPECT_FALSE(constantTimeEquals("", "a"));

    struct Name {
        const char* value;
        bool host;
        bool origin;
    };
    const Name names[] = {
        {"127.0.0.1:47623", true, false},
        {"LOCALHOST", true, false},
        {"[::1]", true, false},
        {"::1", true, false},
        {"localhost.", false, false},
        {"127.0.0.2", false, false},
        {"http://127.0.0.1", false, true},
        {"http://LocalHost:1", false, true},
        {"https://[::1]", false, true},
        {"http://localhost.evil.example", false, false},
        {"file:///x", false, false},
        {"", false, false},
    };
    for (const Name& name : names) {
        EXPECT_EQ(isLoopbackHostHeader(name.value), name.host) << name.value;
        EXPECT_EQ(isLoopbackOrigin(name.value), name.origin) << name.value;
    }
}
