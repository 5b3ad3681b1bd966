// The AI Agents pane: its model over a real database and controller, and the pane on screen in each state,
// in the light and the dark theme, without a QML warning. With ORVEL_SCREENSHOT_DIR set it saves what it
// drew there.
#include "app/core/async/stream.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/secure_token_store.h"
#include "app/core/theme/theme.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "app/features/mcp_server/mcp_server_settings.h"
#include "app/shared/widgets/snack_bar.h"
#include "app/shell/settings/settings_sheet_model.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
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
    EXPECT_EQ(model.state(), "off");
    EXPECT_EQ(model.statusText(), "");

    model.setAllowWrites(true);
    test::drainEvents();
    EXPECT_FALSE(store.row().mcpAllowWrites) << "the disabled switch writes nothing";

    model.setServerEnabled(true);
    ASSERT_TRUE(test::waitUntil([&] { return model.state() == "running"; }));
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
        return model.state() == "running" &&
               store.container.read(mcpServerControllerProvider).token != running.token;
    }));
    EXPECT_NE(model.maskedToken(), running.token.left(6) + "••••••••");

    model.setServerEnabled(false);
    ASSERT_TRUE(test::waitUntil([&] { return model.state() == "off"; }));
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
    EXPECT_EQ(model.state(), "off");
}

namespace {

const char* const sheetHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel

ApplicationWindow {
    width: 1000
    height: 760
    visible: true
    font.family: Theme.fontFamily
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    color: Theme.palette.background
    property alias sheet: sheet

    SettingsSheet {
        id: sheet
    }
}
)";

struct PaneWindow {
    PaneStore store{
        {mcpServerControllerProvider.overrideWith([](Ref&) { return std::make_unique<ShownStatus>(); })}};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    PaneWindow() {
        setProviderContainer(engine, &store.container);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(sheetHost,
                          QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("AgentsPaneHost.qml"))));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window) ADD_FAILURE() << component.errorString().toStdString();
    }

    QObject* sheet() const { return window->property("sheet").value<QObject*>(); }
    SettingsSheetModel* model() const { return sheet()->property("model").value<SettingsSheetModel*>(); }
    QQuickItem* find(const QString& name) const { return test::findVisibleItem(window.get(), name); }
    void show(McpServerStatus status) {
        store.container.notifier(mcpServerControllerProvider).setState(std::move(status));
        test::drainEvents();
    }
    bool openOnAgents() {
        QMetaObject::invokeMethod(sheet(), "open");
        if (!test::waitUntil([&] { return sheet()->property("opened").toBool() && model(); })) return false;
        model()->select(QStringLiteral("agents"));
        return test::waitUntil([&] { return find(QStringLiteral("mcp-server-enabled")) != nullptr; });
    }
    QString visibleTexts() const {
        QStringList texts;
        collect(window->contentItem(), texts);
        return texts.join('\n');
    }
    static void collect(QQuickItem* item, QStringList& texts) {
        if (!item || !item->isVisible()) return;
        const QString text = item->property("text").toString();
        if (item->inherits("QQuickText") && !text.isEmpty()) texts << text;
        for (QQuickItem* child : item->childItems())
            collect(child, texts);
    }
};

} // namespace

TEST(McpServerSettingsView, ShowsEachStateInLightAndDarkWithoutWarnings) {
    test::QmlWarnings warnings;
    {
        PaneWindow view;
        ASSERT_TRUE(view.window);
        Theme* theme = view.engine.singletonInstance<Theme*>(qmlTypeId("Orvel", 1, 0, "Theme"));
        ASSERT_TRUE(theme);
        theme->setAnimated(false);
        ASSERT_TRUE(view.openOnAgents());
        ASSERT_TRUE(test::waitUntil([&] { return view.find("mcp-server-enabled")->isEnabled(); }))
            << "the switch comes alive with the settings row";
        EXPECT_FALSE(view.find("mcp-allow-writes")->isEnabled()) << "changes wait for the server switch";
        test::await(view.store.dao().setMcpServerEnabled(true));
        ASSERT_TRUE(test::waitUntil([&] { return view.find("mcp-allow-writes")->isEnabled(); }));
        EXPECT_TRUE(view.find("mcp-server-enabled")->property("checked").toBool());

        const QString url = QStringLiteral("http://127.0.0.1:47623/mcp");
        struct Shown {
            const char* name;
            McpServerStatus status;
            const char* statusLine;
        };
        const Shown states[] = {
            {"off", {}, nullptr},
            {"starting", McpServerStatus::starting(), "Starting…"},
            {"running", McpServerStatus::running(url, token), "Listening at http://127.0.0.1:47623/mcp"},
            {"failed", McpServerStatus::failed(mcpPortConflictMessage),
             "Port 47623 is already in use — is another copy of Orvel running?"},
        };
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            test::await(view.store.dao().setThemeMode(mode));
            ASSERT_TRUE(test::waitUntil([&] { return theme->isDark() == (mode == ThemeMode::dark); }));
            for (const Shown& shown : states) {
                view.show(shown.status);
                const QString texts = view.visibleTexts();
                const bool running = shown.status.state == McpServerState::running;
                EXPECT_EQ(view.find("mcp-copy-url") != nullptr, running) << shown.name;
                EXPECT_EQ(view.find("mcp-rotate-token") != nullptr, running) << shown.name;
                if (shown.statusLine) {
                    EXPECT_TRUE(texts.contains(shown.statusLine)) << shown.name;
                }
                for (const char* other : {"Starting…", "Listening at", "Port 47623"}) {
                    if (!shown.statusLine || !QString(shown.statusLine).startsWith(other)) {
                        EXPECT_FALSE(texts.contains(other)) << shown.name << " shows " << other;
                    }
                }
                if (running) {
                    EXPECT_TRUE(texts.contains("abcdef••••••••")) << texts.toStdString();
                    EXPECT_FALSE(texts.contains(token)) << "the token is never shown whole";
                    EXPECT_TRUE(texts.contains("claude mcp add --transport http orvel …"));
                }
                const QString variant =
                    mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
                EXPECT_TRUE(test::saveScreenshot(
                    view.window.get(),
                    QStringLiteral("agents-pane-%1-%2").arg(QString::fromLatin1(shown.name), variant)));
            }
        }

        // Copy, as the user clicks it.
        view.show(McpServerStatus::running(url, token));
        QMetaObject::invokeMethod(view.find("mcp-copy-token"), "clicked");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), token);
        QQuickItem* snackBar = view.find("snack-bar");
        ASSERT_TRUE(snackBar) << "the snack bar shows over the pane";
        EXPECT_TRUE(view.visibleTexts().contains("Token copied"));
        EXPECT_TRUE(test::saveScreenshot(view.window.get(), QStringLiteral("agents-pane-copied")));
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}
