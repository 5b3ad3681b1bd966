#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/tables/agent_runs.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/task_links.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"
#include "app/features/mcp_server/orvel_mcp_tools.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace orvel::test {

// What one tools/call answered: the result's text, whether it is a tool error, and the structured value.
struct ToolReply {
    bool isError = false;
    QString text;
    QJsonObject value;
};

// A seeded database served through the real dispatcher, in Berlin (daylight saving), with the clock at
// Wednesday 23 September 2026, 10:00.
class McpToolsTest : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"Europe/Berlin"};
    QTemporaryDir dir_{scratchTemplate()};
    std::shared_ptr<AppDatabase> db_ = std::make_shared<AppDatabase>([path = dir_.path()] { return path; });
    TestClock clock_{local(2026, 9, 23, 10)};
    ScopedClock scopedClock_{clock_};

    std::shared_ptr<const McpServer> server(bool allowWrites = true) const {
        return std::make_shared<const McpServer>(OrvelMcpTools(db_, allowWrites).catalog());
    }

    // The reply to one JSON-RPC message, as text.
    QByteArray send(const QByteArray& message, bool allowWrites = true) const {
        const QJsonDocument document = QJsonDocument::fromJson(message);
        const std::optional<OrderedJson> reply = await(server(allowWrites)->handle(document.object()));
        return reply ? reply->toJson() : QByteArray("none");
    }

    ToolReply call(const char* tool, const QByteArray& arguments = "{}", bool allowWrites = true) const {
        const QByteArray message = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" +
                                   QByteArray(tool) + R"(","arguments":)" + arguments + "}}";
        const QJsonObject result =
            QJsonDocument::fromJson(send(message, allowWrites)).object()["result"].toObject();
        return {result["isError"].toBool(), result["content"].toArray().first()["text"].toString(),
                result["structuredContent"].toObject()};
    }

    // The refusal text of a call that must fail.
    QString refusal(const char* tool, const QByteArray& arguments) const {
        const ToolReply reply = call(tool, arguments);
        EXPECT_TRUE(reply.isError) << tool << ' ' << arguments.constData();
        return reply.text;
    }

    QJsonObject ok(const char* tool, const QByteArray& arguments = "{}") const {
        const ToolReply reply = call(tool, arguments);
        EXPECT_FALSE(reply.isError) << tool << ' ' << arguments.constData() << ": "
                                    << reply.text.toStdString();
        return reply.value;
    }

    template <typename F> auto run(F f) const { return await(db_->run(std::move(f))); }

    template <typename Companion, typename Table> QString insert(const Table& table, Companion row) {
        if (row.id.isAbsent()) row.id = genId();
        const QString id = *row.id.value();
        run([&](SqlConnection& c) { c.insert(table, row); });
        return id;
    }

    QString addProject(const QString& name, const QString& id = {}) {
        auto project = ProjectsCompanion::insert(name);
        if (!id.isEmpty()) project.id = id;
        return insert(db_->projects(), project);
    }
    QString addTask(TasksCompanion task) { return insert(db_->tasks(), std::move(task)); }
    QString addTask(const QString& title, const QString& id = {}) {
        auto task = TasksCompanion::insert(title);
        if (!id.isEmpty()) task.id = id;
        return addTask(task);
    }
    std::optional<Task> task(const QString& id) const { return await(db_->tasksDao().getTaskById(id)); }
    QString addMeeting(MeetingsCompanion meeting) { return insert(db_->meetings(), std::move(meeting)); }
    QString addEntry(const std::optional<QString>& taskId, const QDateTime& start,
                     const std::optional<QDateTime>& end) {
        auto entry = TimeEntriesCompanion::insert(start);
        entry.taskId = taskId;
        if (end) {
            entry.endedAt = *end;
            entry.durationSeconds = start.secsTo(*end);
        }
        return insert(db_->timeEntries(), entry);
    }
    QString addNote(const QString& title, const QString& plain,
                    const std::optional<QString>& projectId = {}) {
        auto note = NotesCompanion::insert(title);
        note.contentPlain = plain;
        note.projectId = projectId;
        return insert(db_->notes(), note);
    }
};

inline QStringList titlesOf(const QJsonArray& items, const char* key = "title") {
    QStringList titles;
    for (const QJsonValue& item : items)
        titles << item[QLatin1String(key)].toString();
    return titles;
}

} // namespace orvel::test
