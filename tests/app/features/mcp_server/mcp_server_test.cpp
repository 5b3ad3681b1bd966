#include "app/features/mcp_server/mcp_server.h"
#include "tests/app/features/mcp_server/test_catalog.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

struct Exchange {
    const char* name;
    const char* message;
    const char* reply; // the exact JSON text, or "none"
};

void expectReplies(const std::shared_ptr<const McpServer>& server,
                   std::initializer_list<Exchange> exchanges) {
    for (const Exchange& exchange : exchanges)
        EXPECT_EQ(test::await(test::replyTo(server, exchange.message)), QByteArray(exchange.reply))
            << exchange.name;
}

} // namespace

TEST(McpServer, AnswersTheProtocolMethodsWithMembersInTheirOrder) {
    const test::TestCatalog catalog;
    const auto bare =
        std::make_shared<const McpServer>(catalog.tools(), QList<McpResourceTemplate>{}, QList<McpPrompt>{});
    expectReplies(
        bare,
        {
            {"initialize echoes a supported version",
             R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})",
             R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{"listChanged":false}},"serverInfo":{"name":"orvel","version":"1.0.0"}}})"},
            {"initialize answers an unknown version with the newest",
             R"({"jsonrpc":"2.0","id":"a","method":"initialize","params":{"protocolVersion":"2024-11-05"}})",
             R"({"jsonrpc":"2.0","id":"a","result":{"protocolVersion":"2025-11-25","capabilities":{"tools":{"listChanged":false}},"serverInfo":{"name":"orvel","version":"1.0.0"}}})"},
            {"params that are not an object count as none",
             R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":["2025-06-18"]})",
             R"({"jsonrpc":"2.0","id":2,"result":{"protocolVersion":"2025-11-25","capabilities":{"tools":{"listChanged":false}},"serverInfo":{"name":"orvel","version":"1.0.0"}}})"},
            {"ping", R"({"jsonrpc":"2.0","id":3,"method":"ping"})",
             R"({"jsonrpc":"2.0","id":3,"result":{}})"},
            {"a null id is a request", R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
             R"({"jsonrpc":"2.0","id":null,"result":{}})"},
            {"the initialized notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
             "none"},
            {"an id without a method", R"({"jsonrpc":"2.0","id":1})", "none"},
            {"a wrong version names the id", R"({"jsonrpc":"1.0","id":7,"method":"ping"})",
             R"({"jsonrpc":"2.0","id":7,"error":{"code":-32600,"message":"Expected one JSON-RPC 2.0 message."}})"},
            {"a batch", R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])",
             R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Expected one JSON-RPC 2.0 message."}})"},
            {"a number", "42",
             R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Expected one JSON-RPC 2.0 message."}})"},
            {"a text", R"("ping")",
             R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Expected one JSON-RPC 2.0 message."}})"},
            {"an unknown method", R"({"jsonrpc":"2.0","id":4,"method":"x"})",
             R"({"jsonrpc":"2.0","id":4,"error":{"code":-32601,"message":"Unknown method: x"}})"},
            {"a method that is not text", R"({"jsonrpc":"2.0","id":4.5,"method":5})",
             R"({"jsonrpc":"2.0","id":4.5,"error":{"code":-32601,"message":"Unknown method: 5"}})"},
            {"no resources but templated ones", R"({"jsonrpc":"2.0","id":5,"method":"resources/list"})",
             R"({"jsonrpc":"2.0","id":5,"result":{"resources":[]}})"},
        });

    const auto full = std::make_shared<const McpServer>(catalog.catalog());
    expectReplies(
        full,
        {
            {"capabilities follow what exists",
             R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-11-25"}})",
             R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-11-25","capabilities":{"tools":{"listChanged":false},"resources":{"subscribe":false,"listChanged":false},"prompts":{"listChanged":false}},"serverInfo":{"name":"orvel","version":"1.0.0"}}})"},
            {"templates",
             R"({"jsonrpc":"2.0","id":2,"method":"resources/templates/list","params":{"cursor":"x"}})",
             R"({"jsonrpc":"2.0","id":2,"result":{"resourceTemplates":[{"uriTemplate":"orvel://tasks/{id}/context-pack","name":"Context pack","description":"Everything about one task.","mimeType":"application/json"}]}})"},
            {"prompts", R"({"jsonrpc":"2.0","id":3,"method":"prompts/list"})",
             R"({"jsonrpc":"2.0","id":3,"result":{"prompts":[{"name":"plan_my_day","description":"Plan a day.","arguments":[{"name":"date","description":"The day, yyyy-MM-dd.","required":false}]}]}})"},
        });
}

TEST(McpServer, ToolsAreListedInTheirOrderAndALaterOneReplacesItsNamesake) {
    const test::TestCatalog catalog;
    QList<McpTool> tools = catalog.tools();
    tools.push_back({QStringLiteral("ordered"), QStringLiteral("Replaced."), OrderedJson::object({}),
                     &test::TestCatalog::ordered});
    const McpServer server(tools, {}, {});
    const std::optional<OrderedJson> reply =
        test::await(server.handle(QJsonObject{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/list"}}));
    ASSERT_TRUE(reply);
    QStringList listed;
    for (const OrderedJson& tool : reply->value("result").value("tools").items())
        listed << tool.value("name").toJsonValue().toString() + ": " +
                      tool.value("description").toJsonValue().toString();
    EXPECT_EQ(listed, (QStringList{"ordered: Replaced.", "arguments: Answers with its arguments.",
                                   "refuse: Refuses.", "broken: Fails.", "wait: Waits for the test."}));
    EXPECT_EQ(reply->value("result").value("tools").items().front().toJson(),
              R"({"name":"ordered","description":"Replaced.","inputSchema":{}})");
}

TEST(McpServer, ToolCallsWrapResultsAndTurnFailuresIntoToolErrors) {
    const test::TestCatalog catalog;
    expectReplies(
        std::make_shared<const McpServer>(catalog.catalog()),
        {
            {"a result as text and as structured content, in the tool's order",
             R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"ordered"}})",
             R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"{\"zeta\":1,\"alpha\":\"a \\\"quoted\\\" line\\n\",\"mid\":null}"}],"structuredContent":{"zeta":1,"alpha":"a \"quoted\" line\n","mid":null},"isError":false}})"},
            {"arguments reach the tool",
             R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"arguments","arguments":{"view":"today"}}})",
             R"({"jsonrpc":"2.0","id":2,"result":{"content":[{"type":"text","text":"{\"view\":\"today\"}"}],"structuredContent":{"view":"today"},"isError":false}})"},
            {"arguments that are not an object reach it as none",
             R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"arguments","arguments":[1,2]}})",
             R"({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"{}"}],"structuredContent":{},"isError":false}})"},
            {"a refusal is the agent's sentence",
             R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"refuse"}})",
             R"({"jsonrpc":"2.0","id":4,"result":{"content":[{"type":"text","text":"No task has the id \"x\"."}],"isError":true}})"},
            {"any other failure names the tool",
             R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"broken"}})",
             R"({"jsonrpc":"2.0","id":5,"result":{"content":[{"type":"text","text":"broken failed: disk full"}],"isError":true}})"},
            {"an unknown tool", R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"write"}})",
             R"({"jsonrpc":"2.0","id":6,"error":{"code":-32602,"message":"Unknown tool: write"}})"},
            {"no tool name", R"({"jsonrpc":"2.0","id":7,"method":"tools/call"})",
             R"({"jsonrpc":"2.0","id":7,"error":{"code":-32602,"message":"Unknown tool: null"}})"},
        });
}

TEST(McpServer, ResourcesAreReadThroughTheFirstMatchingTemplate) {
    const test::TestCatalog catalog;
    const auto server = std::make_shared<const McpServer>(catalog.catalog());
    expectReplies(
        server,
        {
            {"a percent-encoded space is decoded, a plus is kept",
             R"({"jsonrpc":"2.0","id":1,"method":"resources/read","params":{"uri":"orvel://tasks/a%20b+c/context-pack"}})",
             R"({"jsonrpc":"2.0","id":1,"result":{"contents":[{"uri":"orvel://tasks/a%20b+c/context-pack","mimeType":"application/json","text":"{\"taskId\":\"a b+c\"}"}]}})"},
            {"a placeholder never spans a slash",
             R"({"jsonrpc":"2.0","id":2,"method":"resources/read","params":{"uri":"orvel://tasks/a/b/context-pack"}})",
             R"({"jsonrpc":"2.0","id":2,"error":{"code":-32002,"message":"Resource not found: orvel://tasks/a/b/context-pack"}})"},
            {"a resource the reader does not have",
             R"({"jsonrpc":"2.0","id":3,"method":"resources/read","params":{"uri":"orvel://tasks/missing/context-pack"}})",
             R"({"jsonrpc":"2.0","id":3,"error":{"code":-32002,"message":"Resource not found: orvel://tasks/missing/context-pack"}})"},
            {"no uri", R"({"jsonrpc":"2.0","id":4,"method":"resources/read"})",
             R"({"jsonrpc":"2.0","id":4,"error":{"code":-32002,"message":"Resource not found: null"}})"},
            {"the template's literal text matches only itself",
             R"({"jsonrpc":"2.0","id":5,"method":"resources/read","params":{"uri":"orvel://tasksXabc/context-pack"}})",
             R"({"jsonrpc":"2.0","id":5,"error":{"code":-32002,"message":"Resource not found: orvel://tasksXabc/context-pack"}})"},
        });

    // A reader's failure is not the dispatcher's to answer: the endpoint turns it into HTTP 500.
    EXPECT_THROW(
        test::await(test::replyTo(
            server,
            R"({"jsonrpc":"2.0","id":6,"method":"resources/read","params":{"uri":"orvel://tasks/boom/context-pack"}})")),
        std::runtime_error);
}

TEST(McpServer, PromptsRenderWithTheirTextArgumentsOnly) {
    const test::TestCatalog catalog;
    // clang-format off
    expectReplies(
        std::make_shared<const McpServer>(catalog.catalog()),
        {
            {"text arguments are kept, others dropped",
             R"({"jsonrpc":"2.0","id":1,"method":"prompts/get","params":{"name":"plan_my_day","arguments":{"date":"2026-03-02","count":3,"flag":true}}})",
             R"({"jsonrpc":"2.0","id":1,"result":{"description":"Plan a day.","messages":[{"role":"user","content":{"type":"text","text":"Plan 2026-03-02 with 1 arguments"}}]}})"},
            {"a number is not given at all",
             R"({"jsonrpc":"2.0","id":2,"method":"prompts/get","params":{"name":"plan_my_day","arguments":{"date":20260302}}})",
             R"({"jsonrpc":"2.0","id":2,"result":{"description":"Plan a day.","messages":[{"role":"user","content":{"type":"text","text":"Plan today with 0 arguments"}}]}})"},
            {"a refused argument",
             R"({"jsonrpc":"2.0","id":3,"method":"prompts/get","params":{"name":"plan_my_day","arguments":{"date":"bad"}}})",
             R"({"jsonrpc":"2.0","id":3,"error":{"code":-32602,"message":"\"date\" must be yyyy-MM-dd."}})"},
            {"an unknown prompt", R"({"jsonrpc":"2.0","id":4,"method":"prompts/get","params":{"name":"x"}})",
             R"({"jsonrpc":"2.0","id":4,"error":{"code":-32602,"message":"Unknown prompt: x"}})"},
        });
    // clang-format on
}
