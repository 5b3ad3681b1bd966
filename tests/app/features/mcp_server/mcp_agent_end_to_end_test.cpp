#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/schedule/schedule_providers.h"
#include "app/core/storage/secure_token_store.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "tests/app/features/mcp_server/raw_http_client.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The app's providers over a database of their own, with the agent server on a free port.
struct RunningApp {
    QTemporaryDir dir{test::scratchTemplate()};
    ProviderContainer container{{
        appDataDirectoryProvider.overrideWithValue(dir.path()),
        tokenStoreProvider.overrideWithValue(std::make_shared<InMemoryTokenStore>()),
        mcpServerControllerProvider.overrideWith(
            [](Ref&) { return std::make_unique<McpServerController>(0); }),
    }};
    Subscription server = container.listen(mcpServerControllerProvider, [](const McpServerStatus&) {});

    AppDatabase& db() { return *container.read(appDatabaseProvider); }
    McpServerStatus status() { return container.read(mcpServerControllerProvider); }

    QJsonObject call(const QByteArray& tool, const QByteArray& arguments) {
        test::RawHttpClient client(quint16(QUrl(status().url).port()));
        client.send(test::RawHttpClient::request(
            "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + status().token.toUtf8(),
            R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" + tool +
                R"(","arguments":)" + arguments + "}}"));
        const std::optional<test::RawResponse> response = client.read();
        if (!response) return {};
        return QJsonDocument::fromJson(response->body)["result"].toObject();
    }
};

} // namespace

TEST(McpAgentEndToEnd, ATaskAnAgentCreatesShowsInTheBacklogAndItsContextPackIsWhole) {
    RunningApp app;
    QStringList backlog;
    const Subscription watching = app.container.listen(
        backlogTaskRowsProvider,
        [&backlog](const AsyncValue<std::vector<TaskWithProject>>& rows) {
            backlog.clear();
            if (rows.hasValue())
                for (const TaskWithProject& row : rows.value())
                    backlog << row.task.title;
        },
        ListenOptions{.fireImmediately = true});
    SettingsCompanion on;
    on.mcpServerEnabled = true;
    on.mcpAllowWrites = true;
    test::await(app.db().settingsDao().update(on));
    ASSERT_TRUE(test::waitUntil([&] { return app.status().state == McpServerState::running; }));

    const QJsonObject created = app.call("create_task", R"({"title":"Review the agent's plan"})");
    ASSERT_FALSE(created["isError"].toBool()) << created["content"][0]["text"].toString().toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return backlog.contains(QStringLiteral("Review the agent's plan")); }));

    const QString id = created["structuredContent"]["id"].toString();
    const QByteArray withTask = R"({"taskId":")" + id.toUtf8() + R"("})";
    const QJsonObject note = app.call("create_note", R"({"title":"Working","text":"Steps so far"})");
    test::await(app.db().tasksDao().setTaskNote(id, note["structuredContent"]["id"].toString()));
    test::await(app.db().tasksDao().insertTaskLink(TaskLinksCompanion::insert(
        id, ExternalLinkType::url, QStringLiteral("Spec"), QStringLiteral("https://example.com/spec"))));
    const QJsonObject logged = app.call(
        "log_time_entry", R"({"taskId":")" + id.toUtf8() +
                              R"(","startedAt":"2020-01-01T09:00:00","endedAt":"2020-01-01T09:45:00"})");
    ASSERT_FALSE(logged["isError"].toBool()) << logged["content"][0]["text"].toString().toStdString();

    const QJsonObject pack = app.call("get_context_pack", withTask)["structuredContent"].toObject();
    EXPECT_EQ(pack["notes"][0]["title"].toString(), "Working");
    EXPECT_EQ(pack["notes"][0]["kind"].toString(), "working");
    EXPECT_EQ(pack["links"][0]["url"].toString(), "https://example.com/spec");
    EXPECT_EQ(pack["recentEntries"][0]["minutes"].toInt(), 45);
    EXPECT_EQ(pack["loggedMinutes"].toInt(), 45);
}
