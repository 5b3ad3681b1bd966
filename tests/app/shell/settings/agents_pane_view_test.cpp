// The AI Agents pane in the settings sheet, in each state of the server, in the light and the dark theme,
// without a QML warning. With ORVEL_SCREENSHOT_DIR set it saves what it drew there.
#include "app/core/async/stream.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/view_model.h"
#include "app/core/storage/secure_token_store.h"
#include "app/core/theme/theme.h"
#include "app/features/mcp_server/mcp_server_controller.h"
#include "app/features/mcp_server/mcp_server_settings.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shell/settings/settings_sheet_model.h"
#include "tests/support/database_fixture.h"
#include "tests/support/qml_warnings.h"
#include "tests/support/qml_window.h"
#include "tests/support/quick_items.h"
#include "tests/support/test_support.h"

#include <QClipboard>
#include <QGuiApplication>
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

namespace {

const char* const sheetHost = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvel.Theme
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
        QString error;
        window = test::showQmlWindow(engine, store.container, sheetHost, &error);
        if (!window) ADD_FAILURE() << error.toStdString();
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
        Theme* theme = test::themeOf(view.engine);
        ASSERT_TRUE(view.openOnAgents());
        ASSERT_TRUE(test::waitUntil([&] { return view.find("mcp-server-enabled")->isEnabled(); }))
            << "the switch comes alive with the settings row";
        EXPECT_FALSE(view.find("mcp-allow-writes")->isEnabled()) << "changes wait for the server switch";
        test::await(setMcpServerEnabled(view.store.dao(), true));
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
