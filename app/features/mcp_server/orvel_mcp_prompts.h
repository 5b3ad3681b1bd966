#pragma once

#include "app/features/mcp_server/mcp_server.h"

#include <functional>

namespace orvel {

// The ready-made requests an agent client offers its user: plan a day, triage the inbox, draft a
// standup. They only tell the agent which tools to use; with allowWrites the agent applies what the user
// approves, without it it only proposes. `today` gives today's day text when a prompt is rendered.
QList<McpPrompt> orvelMcpPrompts(bool allowWrites, std::function<QString()> today);

} // namespace orvel
