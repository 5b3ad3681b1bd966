#include "app/features/mcp_server/mcp_server_settings.h"

namespace orvel {

QCoro::Task<void> setMcpServerEnabled(const SettingsDao& settings, bool enabled) {
    SettingsCompanion changes;
    changes.mcpServerEnabled = enabled;
    return settings.update(std::move(changes));
}

QCoro::Task<void> setMcpAllowWrites(const SettingsDao& settings, bool enabled) {
    SettingsCompanion changes;
    changes.mcpAllowWrites = enabled;
    return settings.update(std::move(changes));
}

} // namespace orvel
