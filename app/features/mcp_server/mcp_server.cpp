#include "app/features/mcp_server/mcp_server.h"

#include "app/core/async/exception_message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QUrl>

namespace orvel {

namespace {

// How a JSON value reads inside an error message: text as itself, anything else as compact JSON.
QString textForm(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
    case QJsonValue::Double:
    case QJsonValue::Array:
    case QJsonValue::Object:
        break;
    }
    return QString::fromUtf8(OrderedJson(value).toJson());
}

// Answers are built from literal keys that need no allocation: these run for every request.
OrderedJson textContent(OrderedJson text) {
    return OrderedJson::array({OrderedJson::object(
        {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), std::move(text)}})});
}

OrderedJson toolError(const QString& text) {
    return OrderedJson::object(
        {{QStringLiteral("content"), textContent(text)}, {QStringLiteral("isError"), true}});
}

} // namespace

McpToolException::McpToolException(const QString& message)
    : std::runtime_error(("McpToolException: " + message).toStdString()), message_(message) {}

McpResourceTemplate::McpResourceTemplate(QString uriTemplate, QString name, QString description,
                                         Reader reader)
    : uriTemplate_(std::move(uriTemplate)), name_(std::move(name)), description_(std::move(description)),
      reader_(std::move(reader)) {
    static const QRegularExpression placeholder(QStringLiteral("\\{([^}]+)\\}"));
    QString pattern = QStringLiteral("^");
    qsizetype literalStart = 0;
    for (auto it = placeholder.globalMatch(uriTemplate_); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        pattern +=
            QRegularExpression::escape(uriTemplate_.mid(literalStart, found.capturedStart() - literalStart));
        pattern += QStringLiteral("([^/]+)");
        placeholders_ << found.captured(1);
        literalStart = found.capturedEnd();
    }
    pattern += QRegularExpression::escape(uriTemplate_.mid(literalStart));
    pattern += QStringLiteral("$");
    pattern_ = QRegularExpression(pattern);
}

std::optional<QMap<QString, QString>> McpResourceTemplate::match(const QString& uri) const {
    const QRegularExpressionMatch found = pattern_.match(uri);
    if (!found.hasMatch()) return std::nullopt;
    QMap<QString, QString> values;
    for (qsizetype i = 0; i < placeholders_.size(); ++i)
        values.insert(placeholders_[i], QUrl::fromPercentEncoding(found.captured(int(i) + 1).toUtf8()));
    return values;
}

const QStringList McpServer::supportedProtocolVersions{QStringLiteral("2025-11-25"),
                                                       QStringLiteral("2025-06-18")};

McpServer::McpServer(QList<McpTool> tools, QList<McpResourceTemplate> resourceTemplates,
                     QList<McpPrompt> prompts)
    : templates_(std::move(resourceTemplates)) {
    for (McpTool& tool : tools) {
        const auto known = toolIndex_.constFind(tool.name);
        if (known != toolIndex_.constEnd()) {
            tools_[*known] = std::move(tool);
        } else {
            toolIndex_.insert(tool.name, tools_.size());
            tools_.push_back(std::move(tool));
        }
    }
    for (McpPrompt& prompt : prompts) {
        const auto known = promptIndex_.constFind(prompt.name);
        if (known != promptIndex_.constEnd()) {
            prompts_[*known] = std::move(prompt);
        } else {
            promptIndex_.insert(prompt.name, prompts_.size());
            prompts_.push_back(std::move(prompt));
        }
    }
}

McpServer::McpServer(McpCatalog catalog)
    : McpServer(std::move(catalog.tools), std::move(catalog.resourceTemplates), std::move(catalog.prompts)) {}

OrderedJson jsonRpcResult(const QJsonValue& id, OrderedJson result) {
    return OrderedJson::object({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                {QStringLiteral("id"), OrderedJson(id)},
                                {QStringLiteral("result"), std::move(result)}});
}

OrderedJson jsonRpcError(const QJsonValue& id, int code, const QString& message) {
    return OrderedJson::object({
        {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
        {QStringLiteral("id"), OrderedJson(id)},
        {QStringLiteral("error"),
         OrderedJson::object({{QStringLiteral("code"), code}, {QStringLiteral("message"), message}})},
    });
}

QCoro::Task<std::optional<OrderedJson>> McpServer::handle(QJsonValue message) const {
    const QJsonObject request = message.toObject();
    if (!message.isObject() || request.value(QStringLiteral("jsonrpc")) != QJsonValue(QStringLiteral("2.0")))
        co_return jsonRpcError(request.value(QStringLiteral("id")), JsonRpcError::invalidRequest,
                               QStringLiteral("Expected one JSON-RPC 2.0 message."));

    // A message without an id is a notification, whatever its method; one without a method asks nothing.
    if (!request.contains(QStringLiteral("id"))) co_return std::nullopt;
    const QJsonValue id = request.value(QStringLiteral("id"));
    const QJsonValue method = request.value(QStringLiteral("method"));
    if (method.isNull() || method.isUndefined()) co_return std::nullopt;
    const QJsonObject params = request.value(QStringLiteral("params")).toObject();

    const QString name = method.isString() ? method.toString() : QString();
    if (method.isString()) {
        if (name == QLatin1String("initialize")) co_return jsonRpcResult(id, initializeResult(params));
        if (name == QLatin1String("ping"))
            co_return jsonRpcResult(id, OrderedJson::object(OrderedJson::Object{}));
        if (name == QLatin1String("tools/list")) co_return jsonRpcResult(id, toolList());
        if (name == QLatin1String("tools/call")) {
            OrderedJson response = co_await callTool(id, params);
            co_return response;
        }
        if (name == QLatin1String("resources/list"))
            co_return jsonRpcResult(id, OrderedJson::object({{"resources", OrderedJson::array({})}}));
        if (name == QLatin1String("resources/templates/list")) co_return jsonRpcResult(id, templateList());
        if (name == QLatin1String("resources/read")) {
            OrderedJson response = co_await readResource(id, params);
            co_return response;
        }
        if (name == QLatin1String("prompts/list")) co_return jsonRpcResult(id, promptList());
        if (name == QLatin1String("prompts/get")) {
            OrderedJson response = co_await getPrompt(id, params);
            co_return response;
        }
    }
    co_return jsonRpcError(id, JsonRpcError::methodNotFound,
                           QStringLiteral("Unknown method: ") + textForm(method));
}

OrderedJson McpServer::initializeResult(const QJsonObject& params) const {
    const QString asked = params.value(QStringLiteral("protocolVersion")).toString();
    const QString version =
        supportedProtocolVersions.contains(asked) ? asked : supportedProtocolVersions.first();
    OrderedJson::Object capabilities{{"tools", OrderedJson::object({{"listChanged", false}})}};
    if (!templates_.isEmpty())
        capabilities.emplace_back("resources",
                                  OrderedJson::object({{"subscribe", false}, {"listChanged", false}}));
    if (!prompts_.isEmpty())
        capabilities.emplace_back("prompts", OrderedJson::object({{"listChanged", false}}));
    return OrderedJson::object({
        {"protocolVersion", version},
        {"capabilities", OrderedJson::object(std::move(capabilities))},
        {"serverInfo", OrderedJson::object({{"name", serverName}, {"version", serverVersion}})},
    });
}

OrderedJson McpServer::toolList() const {
    OrderedJson::Array tools;
    tools.reserve(std::size_t(tools_.size()));
    for (const McpTool& tool : tools_)
        tools.push_back(OrderedJson::object(
            {{"name", tool.name}, {"description", tool.description}, {"inputSchema", tool.inputSchema}}));
    return OrderedJson::object({{"tools", OrderedJson::array(std::move(tools))}});
}

OrderedJson McpServer::templateList() const {
    OrderedJson::Array templates;
    for (const McpResourceTemplate& resource : templates_)
        templates.push_back(OrderedJson::object({
            {"uriTemplate", resource.uriTemplate()},
            {"name", resource.name()},
            {"description", resource.description()},
            {"mimeType", "application/json"},
        }));
    return OrderedJson::object({{"resourceTemplates", OrderedJson::array(std::move(templates))}});
}

OrderedJson McpServer::promptList() const {
    OrderedJson::Array prompts;
    for (const McpPrompt& prompt : prompts_) {
        OrderedJson::Array arguments;
        for (const McpPromptArgument& argument : prompt.arguments)
            arguments.push_back(OrderedJson::object({
                {"name", argument.name},
                {"description", argument.description},
                {"required", argument.required},
            }));
        prompts.push_back(OrderedJson::object({
            {"name", prompt.name},
            {"description", prompt.description},
            {"arguments", OrderedJson::array(std::move(arguments))},
        }));
    }
    return OrderedJson::object({{"prompts", OrderedJson::array(std::move(prompts))}});
}

QCoro::Task<OrderedJson> McpServer::callTool(QJsonValue id, QJsonObject params) const {
    const QJsonValue name = params.value(QStringLiteral("name"));
    const auto index = name.isString() ? toolIndex_.constFind(name.toString()) : toolIndex_.constEnd();
    if (index == toolIndex_.constEnd())
        co_return jsonRpcError(id, JsonRpcError::invalidParams,
                               QStringLiteral("Unknown tool: ") + textForm(name));
    const McpTool& tool = tools_[*index];
    const QJsonObject arguments = params.value(QStringLiteral("arguments")).toObject();

    std::optional<OrderedJson> result;
    QString failure;
    try {
        result = co_await tool.handler(arguments);
    } catch (const McpToolException& refusal) {
        failure = refusal.message();
    } catch (...) {
        failure = failureMessage(tool.name + QStringLiteral(" failed"), std::current_exception());
    }
    if (!result) co_return jsonRpcResult(id, toolError(failure));

    // A result the tool keeps between calls comes written already: its two forms are copied, not written.
    co_return jsonRpcResult(id, OrderedJson::object({
                                    {QStringLiteral("content"), textContent(OrderedJson::jsonText(*result))},
                                    {QStringLiteral("structuredContent"), *result},
                                    {QStringLiteral("isError"), false},
                                }));
}

QCoro::Task<OrderedJson> McpServer::readResource(QJsonValue id, QJsonObject params) const {
    const QJsonValue uri = params.value(QStringLiteral("uri"));
    if (uri.isString()) {
        for (const McpResourceTemplate& resource : templates_) {
            std::optional<QMap<QString, QString>> values = resource.match(uri.toString());
            if (!values) continue;
            const std::optional<OrderedJson> value = co_await resource.reader()(std::move(*values));
            if (value) {
                co_return jsonRpcResult(
                    id, OrderedJson::object({{"contents", OrderedJson::array({OrderedJson::object({
                                                              {"uri", uri.toString()},
                                                              {"mimeType", "application/json"},
                                                              {"text", QString::fromUtf8(value->toJson())},
                                                          })})}}));
            }
            // The first matching template decides: a resource it does not have is not looked for further.
            break;
        }
    }
    co_return jsonRpcError(id, JsonRpcError::resourceNotFound,
                           QStringLiteral("Resource not found: ") + textForm(uri));
}

QCoro::Task<OrderedJson> McpServer::getPrompt(QJsonValue id, QJsonObject params) const {
    const QJsonValue name = params.value(QStringLiteral("name"));
    const auto index = name.isString() ? promptIndex_.constFind(name.toString()) : promptIndex_.constEnd();
    if (index == promptIndex_.constEnd())
        co_return jsonRpcError(id, JsonRpcError::invalidParams,
                               QStringLiteral("Unknown prompt: ") + textForm(name));
    const McpPrompt& prompt = prompts_[*index];

    QMap<QString, QString> arguments;
    const QJsonObject given = params.value(QStringLiteral("arguments")).toObject();
    for (auto it = given.begin(); it != given.end(); ++it)
        if (it.value().isString()) arguments.insert(it.key(), it.value().toString());

    std::optional<QString> text;
    std::optional<QString> refusal;
    try {
        text = co_await prompt.renderer(std::move(arguments));
    } catch (const McpToolException& refused) {
        refusal = refused.message();
    }
    if (refusal) co_return jsonRpcError(id, JsonRpcError::invalidParams, *refusal);
    co_return jsonRpcResult(
        id, OrderedJson::object({
                {"description", prompt.description},
                {"messages", OrderedJson::array({OrderedJson::object({
                                 {"role", "user"},
                                 {"content", OrderedJson::object({{"type", "text"}, {"text", *text}})},
                             })})},
            }));
}

} // namespace orvel
