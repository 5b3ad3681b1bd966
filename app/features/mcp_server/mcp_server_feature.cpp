#include "app/features/mcp_server/mcp_server_feature.h"

#include "app/features/mcp_server/mcp_server_controller.h"

namespace orvel {

namespace {

// The pane's dot: green while the agent server runs.
const Provider<SettingsStatusMark> agentsStatusMarkProvider{
    "agentsStatusMarkProvider", [](Ref& ref) {
        return dotMark(ref.watch(mcpServerControllerProvider).state == McpServerState::running,
                       settingsStatusGreen);
    }};

} // namespace

FeatureDescriptor mcpServerFeature() {
    const QString module = QStringLiteral("Orvel.McpServer");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("mcp_server");
    descriptor.settingsPane =
        SettingsPane{QStringLiteral("agents"),
                     QStringLiteral("AI Agents"),
                     QStringLiteral("Let Claude and other MCP clients work with your planner"),
                     QStringLiteral("agents"),
                     QColor::fromRgba(0xFF2A4E6E),
                     QStringLiteral("Connections"),
                     {QStringLiteral("mcp"), QStringLiteral("claude"), QStringLiteral("agent"),
                      QStringLiteral("server"), QStringLiteral("token")},
                     80,
                     {module, QStringLiteral("McpServerSettingsSection")},
                     &agentsStatusMarkProvider};
    descriptor.services = {
        {QStringLiteral("mcpServerController"), StartPhase::services,
         [](ProviderContainer& container) {
             container.read(mcpServerControllerProvider);
             return container.notifier(mcpServerControllerProvider).whileAppRuns();
         }},
    };
    return descriptor;
}

} // namespace orvel
