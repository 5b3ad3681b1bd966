#pragma once

#include "app/core/articles/article_service.h"
#include "app/core/context_pack/context_pack.h"
#include "app/core/database/app_database.h"
#include "app/core/database/daos/meetings_dao.h"
#include "app/core/tasks/task_commands.h"
#include "app/features/mcp_server/mcp_answer_cache.h"
#include "app/features/mcp_server/mcp_server.h"

#include <QJsonObject>
#include <memory>

// What the read and write tools share: the database they reach everything through and the helpers that
// load the rows a tool names.

namespace orvel::mcp {

struct ToolContext {
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<const ArticleService> articles;
    bool allowWrites = false;
    // Every task write, so an agent's changes keep the rules the user's do.
    std::shared_ptr<TaskCommands> tasks;
    // list_tasks' answers, kept until the tasks or projects change.
    std::shared_ptr<const McpAnswerCache> taskLists;
};
using Context = std::shared_ptr<const ToolContext>;
using ToolBody = QCoro::Task<OrderedJson> (*)(Context, QJsonObject);

// A tool whose handler runs on the UI thread.
McpTool tool(const Context& context, const char* name, const QString& description, OrderedJson schema,
             ToolBody body);
// A tool that reaches nothing but the database's reads, which may run on any thread.
McpTool readTool(const Context& context, const char* name, const QString& description, OrderedJson schema,
                 ToolBody body);

// Every table list_tasks reads, in any view: a kept answer stands until one of them changes.
inline const QSet<QString> taskListTables{QStringLiteral("tasks"), QStringLiteral("projects")};

// {"type": "object", "properties": ..., "required": ...}; "required" only when given.
OrderedJson objectSchema(OrderedJson::Object properties, QStringList required = {});
OrderedJson stringSchema(const QString& description = {});
OrderedJson dateSchema(const QString& description = {});
inline const QString datePattern = QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)");

// The local midnight of the clock's current date.
QDateTime today();

// "taskId", loaded: "No task with id \"<id>\"." when there is none.
QCoro::Task<Task> loadTask(Context context, QJsonObject arguments);
QCoro::Task<std::optional<Project>> projectFor(Context context, std::optional<QString> projectId);
// The task as stored, with its project, as a task object.
QCoro::Task<OrderedJson> taskResult(Context context, QString taskId);
// The merged meetings of [from, to), cancelled ones dropped, earliest first.
QCoro::Task<std::vector<MeetingWithProject>> meetingsIn(Context context, QDateTime from, QDateTime to);
QCoro::Task<ContextPack> contextPackOf(Context context, Task task);

QList<McpTool> readTools(const Context& context);
QList<McpTool> writeTools(const Context& context);

} // namespace orvel::mcp
