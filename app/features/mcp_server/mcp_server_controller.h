#pragma once

#include "app/core/state/provider.h"

namespace orvel {

enum class McpServerState { off, starting, running, failed };

struct McpServerStatus {
    McpServerState state = McpServerState::off;

    bool operator==(const McpServerStatus&) const = default;
};

// Runs the local agent server while its setting is on; creating it starts the server. Until the agent
// server is built it stays off.
class McpServerController : public Notifier<McpServerStatus> {
public:
    McpServerStatus build() override { return {}; }
};

inline const NotifierProvider<McpServerController> mcpServerControllerProvider{"mcpServerControllerProvider"};

} // namespace orvel
