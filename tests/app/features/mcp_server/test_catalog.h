#pragma once

#include "app/features/mcp_server/mcp_server.h"
#include "engine/completion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <memory>
#include <stdexcept>

namespace orvel::test {

// A small catalog that exercises every path of the dispatcher: results in a fixed member order, both
// kinds of failure, a tool that waits until the test lets it go, a resource template and a prompt.
struct TestCatalog {
    // Resolved by the test to let the "wait" tool answer.
    engine::Completion<bool> release;

    static QCoro::Task<OrderedJson> ordered(QJsonObject) {
        co_return OrderedJson::object({{"zeta", 1}, {"alpha", "a \"quoted\" line\n"}, {"mid", nullptr}});
    }
    static QCoro::Task<OrderedJson> arguments(QJsonObject arguments) {
        co_return OrderedJson(QJsonValue(arguments));
    }
    static QCoro::Task<OrderedJson> refuse(QJsonObject) {
        throw McpToolException(QStringLiteral("No task has the id \"x\"."));
        co_return OrderedJson();
    }
    static QCoro::Task<OrderedJson> broken(QJsonObject) {
        throw std::runtime_error("disk full");
        co_return OrderedJson();
    }
    static QCoro::Task<OrderedJson> waitFor(engine::Completion<bool> release) {
        co_await release;
        co_return OrderedJson::object({{"waited", true}});
    }
    static QCoro::Task<std::optional<OrderedJson>> contextPack(QMap<QString, QString> values) {
        const QString id = values.value(QStringLiteral("id"));
        if (id == QLatin1String("missing")) co_return std::nullopt;
        if (id == QLatin1String("boom")) throw std::runtime_error("reader failed");
        co_return OrderedJson::object({{"taskId", id}});
    }
    static QCoro::Task<QString> planMyDay(QMap<QString, QString> arguments) {
        if (arguments.value(QStringLiteral("date")) == QLatin1String("bad"))
            throw McpToolException(QStringLiteral("\"date\" must be yyyy-MM-dd."));
        co_return QStringLiteral("Plan %1 with %2 arguments")
            .arg(arguments.value(QStringLiteral("date"), QStringLiteral("today")))
            .arg(arguments.size());
    }

    QList<McpTool> tools(bool allowWrites = false) const {
        const OrderedJson schema =
            OrderedJson::object({{"type", "object"}, {"properties", OrderedJson::object({})}});
        QList<McpTool> list{
            {QStringLiteral("ordered"), QStringLiteral("Answers in a fixed order."), schema, &ordered},
            {QStringLiteral("arguments"), QStringLiteral("Answers with its arguments."), schema, &arguments},
            {QStringLiteral("refuse"), QStringLiteral("Refuses."), schema, &refuse},
            {QStringLiteral("broken"), QStringLiteral("Fails."), schema, &broken},
            {QStringLiteral("wait"), QStringLiteral("Waits for the test."), schema,
             [release = release](QJsonObject) { return waitFor(release); }},
        };
        if (allowWrites)
            list.push_back({QStringLiteral("write"), QStringLiteral("Changes something."), schema, &ordered});
        return list;
    }

    McpCatalog catalog(bool allowWrites = false) const {
        return {
            tools(allowWrites),
            {McpResourceTemplate(QStringLiteral("orvel://tasks/{id}/context-pack"),
                                 QStringLiteral("Context pack"), QStringLiteral("Everything about one task."),
                                 &contextPack)},
            {McpPrompt{QStringLiteral("plan_my_day"),
                       QStringLiteral("Plan a day."),
                       {{QStringLiteral("date"), QStringLiteral("The day, yyyy-MM-dd."), false}},
                       &planMyDay}},
        };
    }
};

// The message as the dispatcher's JSON text, or "none" when it answers nothing.
inline QCoro::Task<QByteArray> replyTo(std::shared_ptr<const McpServer> server, QByteArray message) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson('[' + message + ']', &error);
    const std::optional<OrderedJson> reply = co_await server->handle(document.array().first());
    co_return reply ? reply->toJson() : QByteArray("none");
}

} // namespace orvel::test
