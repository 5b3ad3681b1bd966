#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/notes/append_note_paragraph.h"
#include "app/core/notes/note_document.h"
#include "app/core/state/clock.h"
#include "app/features/mcp_server/mcp_tool_arguments.h"
#include "app/features/mcp_server/mcp_tool_context.h"
#include "app/features/mcp_server/mcp_tool_json.h"

#include <cmath>

namespace orvel::mcp {

namespace {

#define KEY(text) QStringLiteral(text)

const QString overlapsTimer = QStringLiteral(
    "That span overlaps the running timer. Log time before it started, or ask the user to stop it first.");
const QString noAgentRun = QStringLiteral("No agent holds this task. Call delegate_task first.");
const QString timerRunning = QStringLiteral(
    "A timer is running on this task — the user is working on it. Ask them to stop it in Orvel first.");

bool isClosed(TaskStatus status) {
    return status == TaskStatus::done || status == TaskStatus::cancelled;
}

// "projectId" naming an existing project; none when missing or null.
QCoro::Task<std::optional<QString>> projectIdArgument(Context context, QJsonObject arguments) {
    const QJsonValue value = arguments.value(KEY("projectId"));
    if (value.isUndefined() || value.isNull()) co_return std::nullopt;
    const QString id = value.isString() ? value.toString() : value.toVariant().toString();
    std::optional<Project> project;
    if (value.isString() && !id.isEmpty())
        project = co_await context->database->projectsDao().getProjectById(id);
    if (!project)
        throw McpToolException(
            QStringLiteral("No project with id \"%1\". Use list_projects to find one.").arg(id));
    co_return id;
}

TaskPriority priorityArgument(const QJsonObject& arguments) {
    const QJsonValue value = arguments.value(KEY("priority"));
    if (value.isString()) {
        for (TaskPriority priority :
             {TaskPriority::low, TaskPriority::medium, TaskPriority::high, TaskPriority::urgent})
            if (enumName(priority) == value.toString()) return priority;
    }
    throw McpToolException(KEY(R"~("priority" must be low, medium, high, or urgent.)~"));
}

std::optional<int> runtimeMinutes(const QJsonObject& arguments) {
    const QJsonValue value = arguments.value(KEY("runtimeMinutes"));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    const double minutes = value.toDouble(-1);
    if (!value.isDouble() || minutes < 0 || minutes != std::floor(minutes) || minutes > INT_MAX)
        throw McpToolException(KEY(R"~("runtimeMinutes" must be a whole number ≥ 0.)~"));
    return int(minutes);
}

// The agent never works against the user's own timer.
QCoro::Task<void> refuseWhileTimed(Context context, QString taskId) {
    const std::optional<TimeEntry> running = co_await context->database->timeEntriesDao().getRunningEntry();
    if (running && running->taskId == taskId) throw McpToolException(timerRunning);
}

QCoro::Task<OrderedJson> noteResult(Context context, QString noteId) {
    const std::optional<Note> note = co_await context->database->notesDao().getNoteById(noteId);
    if (!note) throw McpToolException(QStringLiteral("No note with id \"%1\".").arg(noteId));
    co_return OrderedJson::object(noteSummary(*note));
}

QCoro::Task<OrderedJson> createTask(Context context, QJsonObject arguments) {
    TasksCompanion task;
    task.title = requiredString(arguments, KEY("title"));
    task.description = optionalText(arguments, KEY("description"));
    task.projectId = co_await projectIdArgument(context, arguments);
    if (arguments.contains(KEY("priority"))) task.priority = priorityArgument(arguments);
    const std::optional<QDateTime> due = date(arguments, KEY("dueDate"));
    if (due && *due < today())
        throw McpToolException(KEY(R"~("dueDate" is in the past; a new task would start out overdue.)~"));
    if (due) task.dueDate = *due;
    const QString id = genId();
    task.id = id;
    NewTask created{task, {}, std::nullopt};
    co_await context->tasks->create(std::move(created));
    co_return co_await taskResult(context, id);
}

QCoro::Task<OrderedJson> updateTask(Context context, QJsonObject arguments) {
    const Task task = co_await loadTask(context, arguments);
    const QDateTime now = clockNow();
    TasksCompanion change;
    change.id = task.id;
    if (arguments.contains(KEY("title"))) change.title = requiredString(arguments, KEY("title"));
    if (arguments.contains(KEY("description")))
        change.description = optionalText(arguments, KEY("description"));
    if (arguments.contains(KEY("priority"))) change.priority = priorityArgument(arguments);
    if (arguments.contains(KEY("dueDate"))) change.dueDate = date(arguments, KEY("dueDate"));
    if (arguments.contains(KEY("projectId")))
        change.projectId = co_await projectIdArgument(context, arguments);
    change.updatedAt = now;

    // Every refusal comes before the first write, and the writes go in one transaction: a refused
    // waitingOn leaves the title as it was.
    WaitingWrite waiting;
    if (arguments.contains(KEY("waitingOn"))) {
        const QJsonValue value = arguments.value(KEY("waitingOn"));
        if (value.isNull()) {
            waiting.change = WaitingWrite::Change::stop;
        } else {
            if (isClosed(task.status))
                throw McpToolException(KEY("That task is already closed; a closed task waits on no one."));
            if (!value.isObject())
                throw McpToolException(KEY(R"~("waitingOn" must be {"kind": ..., "name": ...} or null.)~"));
            const QJsonObject waitingOn = value.toObject();
            const QString kindName = waitingOn.value(KEY("kind")).toString();
            if (kindName == u"agent")
                throw McpToolException(KEY("Use delegate_task to hand a task to an agent, so its runtime is "
                                           "logged against the task."));
            if (kindName == u"person")
                waiting.kind = WaitingOnKind::person;
            else if (kindName == u"team")
                waiting.kind = WaitingOnKind::team;
            else if (kindName == u"ticket")
                waiting.kind = WaitingOnKind::ticket;
            else
                throw McpToolException(KEY(R"~("waitingOn.kind" must be person, team, or ticket.)~"));
            waiting.followUp = date(arguments, KEY("followUpDate"));
            waiting.text = requiredString(waitingOn, KEY("name"));
            waiting.change = WaitingWrite::Change::set;
        }
    } else if (arguments.contains(KEY("followUpDate"))) {
        if (task.status != TaskStatus::waiting)
            throw McpToolException(KEY(R"~("followUpDate" is for a waiting task — give waitingOn too.)~"));
        change.followUpDate = date(arguments, KEY("followUpDate"));
    }

    TaskEdit edit{change, std::nullopt, false, waiting};
    co_await context->tasks->update(std::move(edit));
    co_return co_await taskResult(context, task.id);
}

QCoro::Task<OrderedJson> completeTask(Context context, QJsonObject arguments) {
    const Task task = co_await loadTask(context, arguments);
    co_await refuseWhileTimed(context, task.id);
    if (task.status != TaskStatus::done) {
        try {
            co_await context->tasks->complete(task.id, TaskActor::agent);
        } catch (const TaskTimedError&) {
            // The user started the timer meanwhile.
            throw McpToolException(timerRunning);
        }
    }
    co_return co_await taskResult(context, task.id);
}

QCoro::Task<OrderedJson> scheduleTask(Context context, QJsonObject arguments) {
    const Task task = co_await loadTask(context, arguments);
    if (!arguments.contains(KEY("date")))
        throw McpToolException(KEY(R"~("date" is required — a day, or null to unschedule.)~"));
    const std::optional<QDateTime> day = date(arguments, KEY("date"));
    if (day)
        co_await context->tasks->schedule(task.id, *day);
    else
        co_await context->tasks->moveToBacklog(task.id, today());
    co_return co_await taskResult(context, task.id);
}

QCoro::Task<OrderedJson> createNote(Context context, QJsonObject arguments) {
    const QString title = requiredString(arguments, KEY("title"));
    const std::optional<QString> projectId = co_await projectIdArgument(context, arguments);
    // Read before anything is written, so a refused text leaves no empty note behind.
    const std::optional<QString> text = optionalText(arguments, KEY("text"));
    const NotesDao& notes = context->database->notesDao();
    Note note;
    if (text) {
        const NoteDocument document = NoteDocument::fromPlainText(*text);
        note = co_await notes.createNote(title, projectId, document.toJson(), notePlainText(document));
    } else {
        note = co_await notes.createNote(title, projectId);
    }
    co_return OrderedJson::object(noteSummary(note));
}

QCoro::Task<OrderedJson> appendToNote(Context context, QJsonObject arguments) {
    const QString id = requiredString(arguments, KEY("noteId"));
    const std::shared_ptr<NotesDao> notes(context->database, &context->database->notesDao());
    if (!co_await notes->getNoteById(id))
        throw McpToolException(QStringLiteral("No note with id \"%1\".").arg(id));
    const QString text = requiredString(arguments, KEY("text"));
    co_await appendNoteParagraph(id, notes, text);
    co_return co_await noteResult(context, id);
}

QCoro::Task<OrderedJson> saveArticle(Context context, QJsonObject arguments) {
    const QString url = requiredString(arguments, KEY("url"));
    const std::optional<QString> note = optionalText(arguments, KEY("note"));
    const bool forToday = flag(arguments, KEY("today"));
    ArticleSaveResult saved;
    try {
        saved = co_await context->articles->save(url, note, forToday);
    } catch (const InvalidArticleUrl&) {
        throw McpToolException(KEY(R"~("url" must be an http(s) URL.)~"));
    }
    co_return OrderedJson::object({{"article", articleJson(saved.article)},
                                   {"alreadyExisted", saved.outcome != ArticleSaveOutcome::inserted}});
}

QCoro::Task<OrderedJson> logTimeEntry(Context context, QJsonObject arguments) {
    const QDateTime start = dateTime(arguments, KEY("startedAt"));
    const QDateTime end = dateTime(arguments, KEY("endedAt"));
    if (end <= start) throw McpToolException(KEY(R"~("endedAt" must be after "startedAt".)~"));
    if (end > clockNow())
        throw McpToolException(KEY(R"~("endedAt" is in the future; log only work that is over.)~"));
    if (start.secsTo(end) > 12 * 3600) throw McpToolException(KEY("Log at most 12 hours at a time."));
    const TimeEntriesDao& entries = context->database->timeEntriesDao();
    const std::optional<TimeEntry> running = co_await entries.getRunningEntry();
    if (running && end > running->startedAt) throw McpToolException(overlapsTimer);
    std::optional<QString> taskId, projectId;
    const QJsonValue taskValue = arguments.value(KEY("taskId"));
    if (!taskValue.isUndefined() && !taskValue.isNull()) {
        const Task task = co_await loadTask(context, arguments);
        taskId = task.id;
        projectId = task.projectId;
    } else {
        projectId = co_await projectIdArgument(context, arguments);
    }
    const std::optional<QString> notes = optionalText(arguments, KEY("notes"));
    // Checked again as it is written: the user may have started the timer meanwhile.
    if (!co_await entries.createProjectTimeEntryBeforeRunning(projectId, start, end, taskId, notes))
        throw McpToolException(overlapsTimer);
    co_return OrderedJson::object({{"taskId", optionalJson(taskId)},
                                   {"projectId", optionalJson(projectId)},
                                   {"startedAt", instantText(start)},
                                   {"endedAt", instantText(end)},
                                   {"minutes", start.secsTo(end) / 60}});
}

QCoro::Task<OrderedJson> delegateTask(Context context, QJsonObject arguments) {
    const Task task = co_await loadTask(context, arguments);
    if (isClosed(task.status)) throw McpToolException(KEY("That task is already closed."));
    co_await refuseWhileTimed(context, task.id);
    if (task.status == TaskStatus::waiting && task.waitingOnKind != WaitingOnKind::agent)
        throw McpToolException(
            QStringLiteral("This task is waiting on %1. Ask the user to take it out of waiting "
                           "before you take it on.")
                .arg(task.waitingOn.value_or(QString())));
    const QString agent = requiredString(arguments, KEY("agent"));
    co_await context->database->agentRunsDao().delegate(task.id, agent);
    co_return co_await taskResult(context, task.id);
}

QCoro::Task<OrderedJson> reportAgentProgress(Context context, QJsonObject arguments) {
    const Task task = co_await loadTask(context, arguments);
    const QString message = requiredString(arguments, KEY("message"));
    const std::optional<int> minutes = runtimeMinutes(arguments);
    if (!co_await context->database->agentRunsDao().reportProgress(task.id, message, minutes))
        throw McpToolException(noAgentRun);
    co_return co_await taskResult(context, task.id);
}

QCoro::Task<OrderedJson> finishAgentRun(Context context, QJsonObject arguments) {
    const Task task = co_await loadTask(context, arguments);
    const QString outcome = requiredString(arguments, KEY("outcome"));
    if (outcome != u"done" && outcome != u"handed_back")
        throw McpToolException(QStringLiteral("Unknown outcome \"%1\".").arg(outcome));
    const bool done = outcome == u"done";
    if (done) co_await refuseWhileTimed(context, task.id);
    const std::optional<QString> summary = optionalText(arguments, KEY("summary"));
    const std::optional<int> minutes = runtimeMinutes(arguments);
    bool finished = false;
    try {
        finished = co_await context->tasks->finishAgentRun(task.id, done, minutes, summary);
    } catch (const TaskTimedError&) {
        // The user started the timer meanwhile.
        throw McpToolException(timerRunning);
    }
    if (!finished) throw McpToolException(noAgentRun);
    co_return co_await taskResult(context, task.id);
}

OrderedJson nullable(const char* type, std::optional<QString> pattern = std::nullopt) {
    OrderedJson::Object schema{{"type", OrderedJson::array({QString::fromUtf8(type), "null"})}};
    if (pattern) schema.push_back({"pattern", *pattern});
    return OrderedJson::object(std::move(schema));
}

OrderedJson priorityProperty() {
    return OrderedJson::object(
        {{"type", "string"}, {"enum", OrderedJson::array({"low", "medium", "high", "urgent"})}});
}

OrderedJson runtimeProperty() {
    return OrderedJson::object({{"type", "integer"}, {"minimum", 0}});
}

} // namespace

QList<McpTool> writeTools(const Context& c) {
    const OrderedJson text = stringSchema();
    return {
        tool(c, "create_task",
             KEY("Create a task. It lands in the backlog with no scheduled date — use schedule_task to plan "
                 "it for a "
                 "day. With no projectId it is an inbox task. A due date, if given, must be today or later."),
             objectSchema({{"title", text},
                           {"description", text},
                           {"projectId", text},
                           {"priority", priorityProperty()},
                           {"dueDate", dateSchema()}},
                          {KEY("title")}),
             &createTask),
        tool(c, "update_task",
             KEY("Change a task's title, description, priority, due date, or project, or what it is waiting "
                 "on. "
                 "Only the fields given change; pass null to clear description, dueDate, or projectId "
                 "(moving it to "
                 "the inbox). waitingOn puts the task in the waiting state — blocked on a person, team, or "
                 "ticket — "
                 "and followUpDate is the day Orvel flags it to chase; waitingOn: null takes it out again. "
                 "To hand a "
                 "task to an AI agent use delegate_task."),
             objectSchema(
                 {{"taskId", text},
                  {"title", text},
                  {"description", nullable("string")},
                  {"priority", priorityProperty()},
                  {"dueDate", nullable("string", datePattern)},
                  {"projectId", nullable("string")},
                  {"waitingOn",
                   OrderedJson::object(
                       {{"type", OrderedJson::array({"object", "null"})},
                        {"properties",
                         OrderedJson::object(
                             {{"kind", OrderedJson::object(
                                           {{"type", "string"},
                                            {"enum", OrderedJson::array({"person", "team", "ticket"})}})},
                              {"name", stringSchema(KEY(R"~(Who or what, e.g. "Ilse" or "OPS-12".)~"))}})},
                        {"required", OrderedJson::array({"kind", "name"})}})},
                  {"followUpDate", nullable("string", datePattern)}},
                 {KEY("taskId")}),
             &updateTask),
        tool(
            c, "complete_task",
            KEY("Mark a task done. Refused while a timer is running on it — the user stops their own timer."),
            objectSchema({{"taskId", text}}, {KEY("taskId")}), &completeTask),
        tool(c, "schedule_task",
             KEY("Plan a task for a day by setting its scheduled date, or pass date: null to unschedule it "
                 "back to "
                 "the backlog (which also clears a due date that has already arrived). A scheduled date is a "
                 "day "
                 "only, with no time; it does not start any timer."),
             objectSchema({{"taskId", text}, {"date", nullable("string", datePattern)}},
                          {KEY("taskId"), KEY("date")}),
             &scheduleTask),
        tool(c, "create_note",
             KEY("Create a note with a title and plain-text body. With no projectId it is an inbox note."),
             objectSchema({{"title", text}, {"text", text}, {"projectId", text}}, {KEY("title")}),
             &createNote),
        tool(c, "append_to_note",
             KEY("Add a plain-text paragraph to the end of a note — for example a task's working note. "
                 "Existing "
                 "content is left as it is."),
             objectSchema({{"noteId", text}, {"text", text}}, {KEY("noteId"), KEY("text")}), &appendToNote),
        tool(c, "save_article",
             KEY("Save a web page to Read Later — an article to read when there is time, not a task. Saving "
                 "the same "
                 "page again does not add a second one: an unread article gets the new note (if any) and "
                 "today "
                 "choice, and a read one is left as it is. With today: true it goes on today's Reading "
                 "section "
                 "instead of the queue."),
             objectSchema({{"url", stringSchema(KEY("An http(s) URL."))},
                           {"note", stringSchema(KEY("Why it is worth reading."))},
                           {"today", OrderedJson::object({{"type", "boolean"}, {"default", false}})}},
                          {KEY("url")}),
             &saveArticle),
        tool(
            c, "log_time_entry",
            KEY("Record a finished span of the user's own work — time the timer missed — on a task, or as "
                "project "
                "time with no task. Both ends are ISO 8601 date-times (local time when no offset is given); "
                "the "
                "span must already be over, at most 12 hours long, and clear of the running timer. An "
                "agent's own "
                "runtime is not the user's work: report it through report_agent_progress or finish_agent_run "
                "instead."),
            objectSchema({{"taskId", text},
                          {"projectId", stringSchema(KEY("For project time with no task."))},
                          {"startedAt", OrderedJson::object({{"type", "string"}, {"format", "date-time"}})},
                          {"endedAt", OrderedJson::object({{"type", "string"}, {"format", "date-time"}})},
                          {"notes", text}},
                         {KEY("startedAt"), KEY("endedAt")}),
            &logTimeEntry),
        tool(c, "delegate_task",
             KEY("Take on a task as an AI agent: it goes into the waiting state, waiting on you, and shows "
                 "as agent "
                 "work in Orvel. Call this before starting work the user handed you; then report with "
                 "report_agent_progress and close with finish_agent_run, which logs your runtime against the "
                 "task — "
                 "separately from the user's own time."),
             objectSchema(
                 {{"taskId", text},
                  {"agent", stringSchema(KEY(R"~(Your name as the user knows you, e.g. "Claude Code".)~"))}},
                 {KEY("taskId"), KEY("agent")}),
             &delegateTask),
        tool(c, "report_agent_progress",
             KEY("Report progress on a task delegated to you: a short message the user sees in Orvel, and "
                 "optionally "
                 "your total runtime on it so far, in minutes."),
             objectSchema({{"taskId", text}, {"message", text}, {"runtimeMinutes", runtimeProperty()}},
                          {KEY("taskId"), KEY("message")}),
             &reportAgentProgress),
        tool(
            c, "finish_agent_run",
            KEY(R"~(Finish your work on a delegated task. outcome "done" completes the task; "handed_back" returns it to the user, still open — for work that needs them. Give a one-line summary, and your total runtime in minutes (default: the time since you took it on). The runtime is logged against the task as agent time.)~"),
            objectSchema(
                {{"taskId", text},
                 {"outcome", OrderedJson::object({{"type", "string"},
                                                  {"enum", OrderedJson::array({"done", "handed_back"})}})},
                 {"summary", text},
                 {"runtimeMinutes", runtimeProperty()}},
                {KEY("taskId"), KEY("outcome")}),
            &finishAgentRun),
    };
}

} // namespace orvel::mcp
