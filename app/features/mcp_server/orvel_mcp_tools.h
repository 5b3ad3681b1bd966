#pragma once

#include "app/core/articles/article_service.h"
#include "app/core/database/app_database.h"
#include "app/core/tasks/task_commands.h"
#include "app/features/mcp_server/mcp_server.h"

#include <memory>

namespace orvel {

namespace mcp {
struct ToolContext;
}

// What the agent server offers over the app's database: the read tools (always), the write tools (only
// while the user allows changes), the context-pack resource and the prompts. Every tool answers with what
// the database holds when it is called: list_tasks keeps its answers (McpAnswerCache) only until the tasks
// or projects change, every other tool reads afresh. The read tools run on whatever thread the dispatcher
// answers on; the write tools on the UI thread, where the task commands live.
class OrvelMcpTools {
public:
    // Without an article service one is made over the database's articles with no enrichment: links an
    // agent saves are enriched by the next start-up pass. Without task commands, ones with no timer to
    // keep in step are made over the database.
    OrvelMcpTools(std::shared_ptr<AppDatabase> database, bool allowWrites,
                  std::shared_ptr<const ArticleService> articleService = nullptr,
                  std::shared_ptr<TaskCommands> taskCommands = nullptr);

    QList<McpTool> tools() const;
    QList<McpResourceTemplate> resources() const;
    QList<McpPrompt> prompts() const;
    McpCatalog catalog() const { return {tools(), resources(), prompts()}; }

private:
    std::shared_ptr<const mcp::ToolContext> context_;
};

} // namespace orvel
