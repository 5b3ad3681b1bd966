// The AI Agents pane's model over a real database and controller.
#include "app/core/async/stream.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/secure_token_store.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "app/features/mcp_server/mcp_server_settings.h"
#include "app/features/mcp_server/mcp_server_settings_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// A controller that only shows what the test sets.
class ShownStatus : public McpServerController {
public:
    McpServerStatus build() override { return {}; }
};

const QString token = QStringLiteral("abcdefGHIJKLMNOPQRSTUVWXYZ0123456789-_abcde");

struct PaneStore {
    QTemporaryDir dir{test::scratchTemplate()};
    std::shared_ptr<InMemoryTokenStore> tokens = std::make_shared<InMemoryTokenStore>();
    ProviderContainer container;

    explicit PaneStore(std::vector<Override> extra = {}) : container(overrides(std::move(extra))) {}

    std::vector<Override> overrides(std::vector<Override> extra) {
        extra.push_back(appDataDirectoryProvider.overrideWithValue(dir.path()));
        extra.push_back(tokenStoreProvider.overrideWithValue(tokens));
        return extra;
    }
    SettingsDao& dao() { return *container.read(settingsDaoProvider); }
    Setting row() { return test::await(dao().watchSettings().first()); }
};

} // namespace

TEST(McpServerSettings, MasksTheTokenAndSpellsOutTheClaudeCodeCommand) {
    EXPECT_EQ(maskedMcpToken(token), "abcdef••••••••");
    EXPECT_EQ(maskedMcpToken({}), "");
    EXPECT_EQ(claudeCodeAddCommand("http://127.0.0.1:47623/mcp", "tok"),
              "claude mcp add --transport http orvel http://127.0.0.1:47623/mcp --header \"Authorization: "
              "Bearer tok\"");
}

TEST(McpServerSettings, SwitchesStartTheServerAndCopyRowsPutTheFullValueOnTheClipboard) {
    PaneStore store({mcpServerControllerProvider.overrideWith(
        [](Ref&) { return std::make_unique<McpServerController>(0); })});
    McpServerSettingsModel model;
    model.attach(store.container);
    ASSERT_TRUE(test::waitUntil([&] { return model.isReady(); }));
    EXPECT_FALSE(model.serverEnabled());
    EXPECT_FALSE(model.allowWritesEditable()) << "changes wait for the server switch";
    EXPECT_EQ(model.state(), McpServerSettingsModel::Off);
    EXPECT_EQ(model.statusText(), "");

    model.setAllowWrites(true);
    test::drainEvents();
    EXPECT_FALSE(store.row().mcpAllowWrites) << "the disabled switch writes nothing";

    model.setServerEnabled(true);
    ASSERT_TRUE(test::waitUntil([&] { return model.state() == McpServerSettingsModel::Running; }));
    const McpServerStatus running = store.container.read(mcpServerControllerProvider);
    EXPECT_TRUE(store.row().mcpServerEnabled);
    EXPECT_EQ(model.statusText(), "Listening at " + running.url);
    EXPECT_EQ(model.url(), running.url);
    EXPECT_EQ(model.maskedToken(), running.token.left(6) + "••••••••");
    EXPECT_EQ(model.commandPreview(), "claude mcp add --transport http orvel …");
    EXPECT_TRUE(model.allowWritesEditable());

    model.setAllowWrites(true);
    ASSERT_TRUE(test::waitUntil([&] { return model.allowWrites(); }));
    EXPECT_TRUE(store.row().mcpAllowWrites);

    SnackBarMessenger messenger;
    struct Copy {
        const char* row;
        QString clipboard;
        const char* snackBar;
    };
    const Copy copies[] = {
        {"url", running.url, "Server URL copied"},
        {"token", running.token, "Token copied"},
        {"command", claudeCodeAddCommand(running.url, running.token), "Claude Code copied"},
    };
    for (const Copy& copy : copies) {
        model.copy(QString::fromLatin1(copy.row), &messenger);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), copy.clipboard) << copy.row;
        ASSERT_TRUE(messenger.current()) << copy.row;
        EXPECT_EQ(messenger.current()->text(), copy.snackBar);
        EXPECT_EQ(messenger.current()->duration(), std::chrono::milliseconds(4000));
    }

    model.rotateToken();
    ASSERT_TRUE(test::waitUntil([&] {
        return model.state() == McpServerSettingsModel::Running &&
               store.container.read(mcpServerControllerProvider).token != running.token;
    }));
    EXPECT_NE(model.maskedToken(), running.token.left(6) + "••••••••");

    model.setServerEnabled(false);
    ASSERT_TRUE(test::waitUntil([&] { return model.state() == McpServerSettingsModel::Off; }));
    EXPECT_FALSE(model.allowWritesEditable());
    QGuiApplication::clipboard()->clear();
    model.copy(QStringLiteral("token"), &messenger);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "") << "nothing to copy while off";
}

TEST(McpServerSettings, BothSwitchesAreInertWithoutASettingsRow) {
    StreamController<Setting> never;
    PaneStore store({settingsProvider.overrideWith([&never](Ref&) { return never.stream(); }),
                     mcpServerControllerProvider.overrideWith(
                         [](Ref&) { return std::make_unique<McpServerController>(0); })});
    McpServerSettingsModel model;
    model.attach(store.container);
    test::drainEvents();
    EXPECT_FALSE(model.isReady());
    EXPECT_FALSE(model.allowWritesEditable());
    model.setServerEnabled(true);
    model.setAllowWrites(true);
    test::drainEvents();
    const Setting stored = store.row();
    EXPECT_FALSE(stored.mcpServerEnabled);
    EXPECT_FALSE(stored.mcpAllowWrites);
    EXPECT_EQ(model.state(), McpServerSettingsModel::Off);
}
