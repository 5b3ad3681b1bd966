#include "app/features/mcp_server/mcp_server_settings.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(McpServerSettings, EachSwitchWritesItsOwnColumnOnly) {
    test::expectOwnColumnWrites({
        {"agent server", [](SettingsDao& d) { return setMcpServerEnabled(d, true); },
         [](Setting& s) { s.mcpServerEnabled = true; }},
        {"agent writes", [](SettingsDao& d) { return setMcpAllowWrites(d, true); },
         [](Setting& s) { s.mcpAllowWrites = true; }},
    });
}
