#pragma once

#include "app/core/json/ordered_json.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvel {

// A refusal meant for the agent: bad arguments or an operation the app will not do. Tools, resource
// readers and prompt renderers throw it; the agent reads `message` as it is.
class McpToolException : public std::runtime_error {
public:
    explicit McpToolException(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// One tool an agent can call. The handler gets the call's arguments (an empty object when none were
// given) and answers with a result object; it may await.
struct McpTool {
    QString name;
    QString description;
    OrderedJson inputSchema;
    std::function<QCoro::Task<OrderedJson>(QJsonObject arguments)> handler;
    // The handler reaches nothing but the database, whose reads may be awaited from any thread, so it runs
    // on the thread the dispatcher answers on. Otherwise it runs on the UI thread (withHandlersOnUiThread).
    bool anyThread = false;
};

// A family of resources named by one URI template such as "orvel://tasks/{id}/context-pack". The reader
// gets the placeholder values and answers with the resource's JSON, or nothing when it does not exist.
class McpResourceTemplate {
public:
    using Reader = std::function<QCoro::Task<std::optional<OrderedJson>>(QMap<QString, QString> values)>;

    McpResourceTemplate(QString uriTemplate, QString name, QString description, Reader reader);

    const QString& uriTemplate() const { return uriTemplate_; }
    const QString& name() const { return name_; }
    const QString& description() const { return description_; }
    const Reader& reader() const { return reader_; }
    // The placeholder names, in order of appearance.
    const QStringList& placeholders() const { return placeholders_; }

    // The placeholder values when the whole URI fits the template (each placeholder stands for one or
    // more characters other than "/"), percent-decoded ("+" stays "+"); nothing otherwise.
    std::optional<QMap<QString, QString>> match(const QString& uri) const;

private:
    QString uriTemplate_;
    QString name_;
    QString description_;
    Reader reader_;
    QStringList placeholders_;
    QRegularExpression pattern_;
};

struct McpPromptArgument {
    QString name;
    QString description;
    bool required = false;
};

// A prompt template an agent can fetch. The renderer gets the text arguments the agent gave and answers
// with the prompt's text; it throws McpToolException to refuse them.
struct McpPrompt {
    QString name;
    QString description;
    QList<McpPromptArgument> arguments;
    std::function<QCoro::Task<QString>(QMap<QString, QString> arguments)> renderer;
};

// What one position of the "Allow changes" switch offers agents.
struct McpCatalog {
    QList<McpTool> tools;
    QList<McpResourceTemplate> resourceTemplates;
    QList<McpPrompt> prompts;
};

// Answers one MCP message (a parsed JSON-RPC 2.0 value) with one response object, or with nothing when
// no response is due (a notification). It knows nothing of the app's data: it routes to the tools,
// resource templates and prompts it was built with, wraps their results, and turns tool failures into
// tool errors and protocol faults into JSON-RPC errors. It keeps no state between messages, so one
// instance serves any number of requests at once.
class McpServer {
public:
    // Newest first; an unknown version asked for at initialize gets the first.
    static const QStringList supportedProtocolVersions;
    static constexpr const char* serverName = "orvel";
    static constexpr const char* serverVersion = "1.0.0";

    // A later tool or prompt with the name of an earlier one replaces it in the earlier one's place.
    McpServer(QList<McpTool> tools, QList<McpResourceTemplate> resourceTemplates, QList<McpPrompt> prompts);
    explicit McpServer(McpCatalog catalog);

    // Failures of resource readers and of prompt renderers other than McpToolException are not caught:
    // they reach the caller (the endpoint answers HTTP 500).
    QCoro::Task<std::optional<OrderedJson>> handle(QJsonValue message) const;

    const QList<McpTool>& tools() const { return tools_; }

private:
    OrderedJson initializeResult(const QJsonObject& params) const;
    OrderedJson toolList() const;
    OrderedJson templateList() const;
    OrderedJson promptList() const;
    QCoro::Task<OrderedJson> callTool(QJsonValue id, QJsonObject params) const;
    QCoro::Task<OrderedJson> readResource(QJsonValue id, QJsonObject params) const;
    QCoro::Task<OrderedJson> getPrompt(QJsonValue id, QJsonObject params) const;

    QList<McpTool> tools_;
    QHash<QString, qsizetype> toolIndex_;
    QList<McpResourceTemplate> templates_;
    QList<McpPrompt> prompts_;
    QHash<QString, qsizetype> promptIndex_;
};

// JSON-RPC error codes the agent server answers with.
namespace JsonRpcError {
inline constexpr int parseError = -32700;
inline constexpr int invalidRequest = -32600;
inline constexpr int methodNotFound = -32601;
inline constexpr int invalidParams = -32602;
inline constexpr int resourceNotFound = -32002;
} // namespace JsonRpcError

// {"jsonrpc": "2.0", "id": <id>, "result": <result>}
OrderedJson jsonRpcResult(const QJsonValue& id, OrderedJson result);
// {"jsonrpc": "2.0", "id": <id>, "error": {"code": <code>, "message": <message>}}
OrderedJson jsonRpcError(const QJsonValue& id, int code, const QString& message);

} // namespace orvel
