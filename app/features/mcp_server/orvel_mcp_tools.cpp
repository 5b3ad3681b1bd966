#include "app/features/mcp_server/orvel_mcp_tools.h"

#include "app/core/database/daos/agent_runs_dao.h"
#include "app/core/database/daos/articles_dao.h"
#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/search_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/daos/spaces_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/fts_query.h"
#include "app/core/meetings/merged_meeting.h"
#include "app/core/meetings/recurrence_expander.h"
#include "app/core/schedule/day_load.h"
#include "app/core/state/clock.h"
#include "app/core/state/clock_msecs.h"
#include "app/core/time/local_day.h"
#include "app/core/time/local_minute.h"
#include "app/features/mcp_server/mcp_tool_arguments.h"
#include "app/features/mcp_server/mcp_tool_context.h"
#include "app/features/mcp_server/mcp_tool_json.h"
#include "app/features/mcp_server/orvel_mcp_prompts.h"

#include <QHash>
#include <algorithm>

namespace orvel {

namespace mcp {

namespace {

#define KEY(text) QStringLiteral(text)

QHash<QString, Project> byId(const std::vector<Project>& projects) {
    QHash<QString, Project> map;
    for (const Project& project : projects)
        map.insert(project.id, project);
    return map;
}

std::optional<Project> lookup(const QHash<QString, Project>& projects, const std::optional<QString>& id) {
    if (!id) return std::nullopt;
    const auto found = projects.constFind(*id);
    return found == projects.constEnd() ? std::nullopt : std::optional(*found);
}

bool isClosed(TaskStatus status) {
    return status == TaskStatus::done || status == TaskStatus::cancelled;
}

OrderedJson taskList(const std::vector<TaskWithProject>& rows, bool includeCompleted) {
    OrderedJson::Array tasks;
    for (const TaskWithProject& row : rows)
        if (includeCompleted || !isClosed(row.task.status))
            tasks.push_back(OrderedJson::object(taskJson(row.task, row.project)));
    return OrderedJson::array(std::move(tasks));
}

OrderedJson::Array noteRefs(const std::vector<Note>& notes) {
    OrderedJson::Array refs;
    for (const Note& note : notes)
        refs.push_back(noteRef(note));
    return refs;
}

// What one view of list_tasks reads, once the arguments are known to be good.
using TaskListRead = std::function<QCoro::Task<std::vector<TaskWithProject>>()>;

QCoro::Task<std::vector<TaskWithProject>> projectTasks(std::shared_ptr<AppDatabase> db, QString projectId,
                                                       bool includeCompleted) {
    const std::vector<Task> tasks = co_await db->tasksDao().getTasksForProject(projectId, includeCompleted);
    std::optional<Project> project;
    if (!tasks.empty()) project = co_await db->projectsDao().getProjectById(projectId);
    std::vector<TaskWithProject> rows;
    for (const Task& task : tasks)
        rows.push_back({task, project});
    co_return rows;
}

QCoro::Task<std::vector<TaskWithProject>> inboxTasks(std::shared_ptr<AppDatabase> db, bool includeCompleted) {
    std::vector<TaskWithProject> rows;
    for (const Task& task : co_await db->tasksDao().getInboxTasks(includeCompleted))
        rows.push_back({task, std::nullopt});
    co_return rows;
}

QCoro::Task<OrderedJson> taskListAnswer(TaskListRead read, bool includeCompleted) {
    const std::vector<TaskWithProject> rows = co_await read();
    co_return OrderedJson::object({{"tasks", taskList(rows, includeCompleted)}});
}

QCoro::Task<OrderedJson> listTasks(Context context, QJsonObject arguments) {
    const std::shared_ptr<AppDatabase> db = context->database;
    const QString view = requiredString(arguments, KEY("view"));
    const bool includeCompleted = flag(arguments, KEY("includeCompleted"));
    // An answer depends on the day (the views read relative to it) and on the zone its days and instants
    // are written in, besides the arguments: all of them make its key. They come from the minute's kept
    // values, since a kept answer is served many times a second.
    const qint64 now = clockNowMSecs();
    const LocalMinute local = localMinuteAt(now);
    const QDateTime day = local.day;
    QString key = QStringList{view, QString::number(local.dayMSecs), QString::number(local.offsetSeconds),
                              local.zone, QString::number(int(includeCompleted))}
                      .join(u'|');
    TaskListRead read;
    // Each view reads its own indexed query with its projects joined; none reads every project. The
    // inbox and a project hold years of finished tasks, so those are left out by the read itself.
    if (view == u"scheduled") {
        const std::optional<QDateTime> asked = date(arguments, KEY("date"));
        const QDateTime on = asked.value_or(day);
        key += u'|' + QString::number(asked ? asked->toMSecsSinceEpoch() : local.dayMSecs);
        read = [db, on] { return db->tasksDao().getTodayWithProject(on); };
    } else if (view == u"backlog") {
        read = [db, day] { return db->tasksDao().getBacklogWithProject(day); };
    } else if (view == u"overdue") {
        // Overdue means due before the local day of the moment asked, so the day stands for it.
        read = [db, now] {
            return db->tasksDao().getOverdueWithProject(QDateTime::fromMSecsSinceEpoch(now));
        };
    } else if (view == u"project") {
        const QString projectId = requiredString(arguments, KEY("projectId"));
        key += u'|' + projectId;
        read = [db, projectId, includeCompleted] { return projectTasks(db, projectId, includeCompleted); };
    } else if (view == u"inbox") {
        read = [db, includeCompleted] { return inboxTasks(db, includeCompleted); };
    } else if (view == u"waiting") {
        read = [db] { return db->tasksDao().getWaitingWithProject(); };
    } else {
        throw McpToolException(QStringLiteral("Unknown view \"%1\".").arg(view));
    }
    auto answer = [read = std::move(read), includeCompleted]() -> QCoro::Task<OrderedJson> {
        return taskListAnswer(read, includeCompleted);
    };
    co_return co_await context->taskLists->answer(std::move(key), taskListTables, std::move(answer));
}

QCoro::Task<OrderedJson> getTask(Context context, QJsonObject arguments) {
    const AppDatabase& db = *context->database;
    const Task task = co_await loadTask(context, arguments);
    const std::optional<Project> project = co_await projectFor(context, task.projectId);
    std::optional<Note> workingNote;
    if (task.noteId) workingNote = co_await db.notesDao().getNoteById(*task.noteId);
    const std::vector<TimeEntry> entries = co_await db.timeEntriesDao().getEntriesForTask(task.id);
    const std::vector<AgentRun> runs = co_await db.agentRunsDao().getRunsForTask(task.id);
    const std::vector<Note> linkedNotes = co_await db.tasksDao().getLinkedNotesForTask(task.id);
    const std::vector<TaskLink> links = co_await db.tasksDao().getLinksForTask(task.id);
    const std::vector<Task> subtasks = co_await db.tasksDao().getSubtasks(task.id);

    OrderedJson::Array linkItems, subtaskItems, runItems;
    for (const TaskLink& link : links)
        linkItems.push_back(OrderedJson::object({{"id", link.id},
                                                 {"type", enumName(link.type)},
                                                 {"title", link.title},
                                                 {"url", link.url},
                                                 {"externalId", optionalJson(link.externalId)}}));
    for (const Task& subtask : subtasks)
        subtaskItems.push_back(OrderedJson::object(taskJson(subtask, project)));
    qint64 loggedSeconds = 0, agentSeconds = 0;
    int sittings = 0;
    // A running entry has no duration yet, so it counts in neither.
    for (const TimeEntry& entry : entries) {
        if (!entry.durationSeconds) continue;
        loggedSeconds += *entry.durationSeconds;
        ++sittings;
    }
    for (const AgentRun& run : runs) {
        agentSeconds += run.runtimeSeconds.value_or(0);
        runItems.push_back(OrderedJson::object(
            {{"agent", run.agent},
             {"startedAt", instantText(run.startedAt)},
             {"endedAt", optionalInstant(run.endedAt)},
             {"minutes", run.runtimeSeconds ? OrderedJson(*run.runtimeSeconds / 60) : OrderedJson()},
             {"progress", optionalJson(run.progress)}}));
    }
    OrderedJson::Object result = taskJson(task, project);
    result.push_back({"description", optionalJson(task.description)});
    result.push_back(
        {"estimatedMinutes", task.estimatedDuration ? OrderedJson(*task.estimatedDuration) : OrderedJson()});
    result.push_back({"workingNote", workingNote ? noteRef(*workingNote) : OrderedJson()});
    result.push_back({"linkedNotes", OrderedJson::array(noteRefs(linkedNotes))});
    result.push_back({"links", OrderedJson::array(std::move(linkItems))});
    result.push_back({"subtasks", OrderedJson::array(std::move(subtaskItems))});
    result.push_back({"loggedMinutes", loggedSeconds / 60});
    result.push_back({"sittings", sittings});
    result.push_back({"agentMinutes", agentSeconds / 60});
    result.push_back({"agentRuns", OrderedJson::array(std::move(runItems))});
    co_return OrderedJson::object(std::move(result));
}

QCoro::Task<OrderedJson> listProjects(Context context, QJsonObject arguments) {
    const AppDatabase& db = *context->database;
    QHash<QString, Space> spaces;
    for (const Space& space : co_await db.spacesDao().getAllSpaces())
        spaces.insert(space.id, space);
    const QJsonValue spaceId = arguments.value(KEY("spaceId"));
    const bool includeArchived = flag(arguments, KEY("includeArchived"));
    OrderedJson::Array projects;
    for (const Project& project : co_await db.projectsDao().getAllProjects()) {
        if (project.status == ProjectStatus::archived && !includeArchived) continue;
        if (!spaceId.isUndefined() && !spaceId.isNull() &&
            (!project.spaceId || spaceId != QJsonValue(*project.spaceId)))
            continue;
        const auto space = project.spaceId ? spaces.constFind(*project.spaceId) : spaces.constEnd();
        projects.push_back(OrderedJson::object({
            {"id", project.id},
            {"name", project.name},
            {"description", optionalJson(project.description)},
            {"status", enumName(project.status)},
            {"spaceId", optionalJson(project.spaceId)},
            {"spaceName", space != spaces.constEnd() ? OrderedJson(space->name) : OrderedJson()},
        }));
    }
    co_return OrderedJson::object({{"projects", OrderedJson::array(std::move(projects))}});
}

QCoro::Task<OrderedJson> listSpaces(Context context, QJsonObject) {
    const AppDatabase& db = *context->database;
    const std::vector<Project> projects = co_await db.projectsDao().getAllProjects();
    OrderedJson::Array spaces;
    for (const Space& space : co_await db.spacesDao().getAllSpaces()) {
        const auto count = std::count_if(projects.begin(), projects.end(),
                                         [&space](const Project& p) { return p.spaceId == space.id; });
        spaces.push_back(OrderedJson::object({{"id", space.id},
                                              {"name", space.name},
                                              {"description", optionalJson(space.description)},
                                              {"projectCount", qint64(count)}}));
    }
    co_return OrderedJson::object({{"spaces", OrderedJson::array(std::move(spaces))}});
}

QCoro::Task<OrderedJson> listNotes(Context context, QJsonObject arguments) {
    const AppDatabase& db = *context->database;
    const QJsonValue projectId = arguments.value(KEY("projectId"));
    const int most = limit(arguments);
    std::vector<Note> notes;
    if (projectId.isString())
        notes = co_await db.notesDao().getNotesForProject(projectId.toString());
    else
        notes = co_await db.notesDao().getAllNotes();
    OrderedJson::Array items;
    for (const Note& note : notes) {
        if (note.isArchived) continue;
        if (int(items.size()) >= most) break;
        items.push_back(OrderedJson::object(noteSummary(note)));
    }
    co_return OrderedJson::object({{"notes", OrderedJson::array(std::move(items))}});
}

QCoro::Task<OrderedJson> getNote(Context context, QJsonObject arguments) {
    const AppDatabase& db = *context->database;
    const QString id = requiredString(arguments, KEY("noteId"));
    const std::optional<Note> note = co_await db.notesDao().getNoteById(id);
    if (!note) throw McpToolException(QStringLiteral("No note with id \"%1\".").arg(id));
    const std::optional<Project> project = co_await projectFor(context, note->projectId);
    QStringList tags;
    for (const Tag& tag : co_await db.notesDao().getTagsForNote(note->id))
        tags.push_back(tag.name);
    OrderedJson::Array tagItems;
    for (const QString& tag : tags)
        tagItems.push_back(tag);
    const std::vector<Note> links = co_await db.notesDao().getOutboundLinks(note->id);
    const std::vector<Note> backlinks = co_await db.notesDao().getBacklinks(note->id);
    OrderedJson::Object result = noteSummary(*note);
    result.push_back({"projectName", project ? OrderedJson(project->name) : OrderedJson()});
    result.push_back({"text", note->contentPlain});
    result.push_back({"createdAt", instantText(note->createdAt)});
    result.push_back({"isArchived", note->isArchived});
    result.push_back({"tags", OrderedJson::array(std::move(tagItems))});
    result.push_back({"links", OrderedJson::array(noteRefs(links))});
    result.push_back({"backlinks", OrderedJson::array(noteRefs(backlinks))});
    co_return OrderedJson::object(std::move(result));
}

QCoro::Task<OrderedJson> search(Context context, QJsonObject arguments) {
    const AppDatabase& db = *context->database;
    const QString query = requiredString(arguments, KEY("query"));
    const QString safe = ftsSafeQuery(query);
    // Only separators (control characters, say): there is nothing to look for.
    if (safe.isEmpty()) throw McpToolException(QStringLiteral("\"query\" has no words to search for."));
    const std::size_t most = std::size_t(limit(arguments));
    const auto projects = byId(co_await db.projectsDao().getAllProjects());
    const std::vector<Task> tasks = co_await db.searchDao().searchTasks(safe);
    const std::vector<Note> notes = co_await db.searchDao().searchNotes(safe);
    const std::vector<Article> articles = co_await db.searchDao().searchArticles(safe);
    OrderedJson::Array taskItems, noteItems, articleItems;
    for (std::size_t i = 0; i < tasks.size() && i < most; ++i)
        taskItems.push_back(OrderedJson::object(taskJson(tasks[i], lookup(projects, tasks[i].projectId))));
    for (std::size_t i = 0; i < notes.size() && i < most; ++i)
        noteItems.push_back(OrderedJson::object(noteSummary(notes[i])));
    for (std::size_t i = 0; i < articles.size() && i < most; ++i)
        articleItems.push_back(articleJson(articles[i]));
    co_return OrderedJson::object({{"tasks", OrderedJson::array(std::move(taskItems))},
                                   {"notes", OrderedJson::array(std::move(noteItems))},
                                   {"articles", OrderedJson::array(std::move(articleItems))}});
}

QCoro::Task<OrderedJson> listMeetings(Context context, QJsonObject arguments) {
    const DayRange range = dayRange(arguments, today());
    const bool includeDeclined = flag(arguments, KEY("includeDeclined"));
    OrderedJson::Array meetings;
    for (const MeetingWithProject& row : co_await meetingsIn(context, range.from, range.end)) {
        if (!includeDeclined && row.meeting.responseStatus == CalendarResponseStatus::declined) continue;
        meetings.push_back(meetingJson(row));
    }
    co_return OrderedJson::object({{"meetings", OrderedJson::array(std::move(meetings))}});
}

QCoro::Task<OrderedJson> listTimeEntries(Context context, QJsonObject arguments) {
    const AppDatabase& db = *context->database;
    std::vector<TimeEntryWithTaskAndProject> rows;
    const QJsonValue taskId = arguments.value(KEY("taskId"));
    if (!taskId.isUndefined() && !taskId.isNull()) {
        const Task task = co_await loadTask(context, arguments);
        const std::optional<Project> project = co_await projectFor(context, task.projectId);
        for (const TimeEntry& entry : co_await db.timeEntriesDao().getEntriesForTask(task.id))
            rows.push_back({entry, task, project});
    } else {
        const DayRange range = dayRange(arguments, today());
        rows = co_await db.timeEntriesDao().getInRangeWithTaskAndProject(range.from, range.end);
    }
    OrderedJson::Array entries;
    for (const TimeEntryWithTaskAndProject& row : rows)
        entries.push_back(OrderedJson::object({
            {"id", row.entry.id},
            {"taskId", optionalJson(row.entry.taskId)},
            {"taskTitle", row.task ? OrderedJson(row.task->title) : OrderedJson()},
            {"projectId", row.project ? OrderedJson(row.project->id) : OrderedJson()},
            {"projectName", row.project ? OrderedJson(row.project->name) : OrderedJson()},
            {"startedAt", instantText(row.entry.startedAt)},
            {"endedAt", optionalInstant(row.entry.endedAt)},
            {"minutes", row.entry.endedAt && row.entry.durationSeconds
                            ? OrderedJson(*row.entry.durationSeconds / 60)
                            : OrderedJson()},
            {"notes", optionalJson(row.entry.notes)},
        }));
    co_return OrderedJson::object({{"entries", OrderedJson::array(std::move(entries))}});
}

QCoro::Task<OrderedJson> getContextPack(Context context, QJsonObject arguments) {
    const Task task = co_await loadTask(context, arguments);
    co_return contextPackJson(co_await contextPackOf(context, task));
}

QCoro::Task<OrderedJson> listArticles(Context context, QJsonObject arguments) {
    const ArticlesDao& articles = context->database->articlesDao();
    const QDateTime day = today();
    co_await articles.clearLapsed(day);
    const QJsonValue filterValue = arguments.value(KEY("filter"));
    const QString filter = filterValue.isUndefined() || filterValue.isNull()
                               ? KEY("unread")
                               : filterValue.toVariant().toString();
    std::vector<Article> rows;
    if (filter == u"unread") {
        rows = co_await articles.getToday(day);
        const std::vector<Article> queue = co_await articles.getQueue(day);
        rows.insert(rows.end(), queue.begin(), queue.end());
    } else if (filter == u"today") {
        rows = co_await articles.getToday(day);
    } else if (filter == u"read") {
        rows = co_await articles.getRead();
    } else {
        throw McpToolException(QStringLiteral("Unknown filter \"%1\".").arg(filter));
    }
    const std::size_t most = std::size_t(limit(arguments));
    OrderedJson::Array items;
    for (std::size_t i = 0; i < rows.size() && i < most; ++i)
        items.push_back(articleJson(rows[i]));
    co_return OrderedJson::object({{"articles", OrderedJson::array(std::move(items))}});
}

QCoro::Task<OrderedJson> getDayLoad(Context context, QJsonObject arguments) {
    const AppDatabase& db = *context->database;
    const QDateTime day = date(arguments, KEY("date")).value_or(today());
    const Setting settings = co_await db.settingsDao().getSettings();
    int waitingTaskCount = 0;
    std::vector<std::optional<int>> estimates;
    for (const TaskWithProject& row : co_await db.tasksDao().getTodayWithProject(day)) {
        const TaskStatus status = row.task.status;
        if (status == TaskStatus::waiting) ++waitingTaskCount;
        // Waiting tasks are blocked on someone else and cost no capacity.
        if (status == TaskStatus::todo || status == TaskStatus::inProgress)
            estimates.push_back(row.task.estimatedDuration ? std::optional(int(*row.task.estimatedDuration))
                                                           : std::nullopt);
    }
    const QDateTime now = clockNow();
    const QDateTime nextDay = localMidnight(localDate(day).addDays(1));
    std::vector<TimeWindow> meetings;
    for (const MeetingWithProject& row : co_await meetingsIn(context, day, nextDay)) {
        const Meeting& m = row.meeting;
        if (m.isAllDay || m.responseStatus == CalendarResponseStatus::declined) continue;
        if (m.eventType != MeetingEventType::standard && m.eventType != MeetingEventType::focusTime) continue;
        meetings.push_back({m.startTime, m.endTime});
    }
    const int startHour = int(settings.businessDayStartHour);
    const int endHour = int(settings.businessDayEndHour);
    const DayLoad load = buildDayLoad(startHour, endHour, day, meetings, now, estimates);
    co_return OrderedJson::object({
        {"date", dayText(day)},
        {"businessHours", OrderedJson::object({{"start", startHour}, {"end", endHour}})},
        {"meetingMinutes", load.meetingMinutes},
        {"remainingMeetingMinutes", load.meetingMinutesAhead},
        {"scheduledTaskCount", load.scheduledTaskCount},
        {"committedMinutes", load.committedMinutes},
        {"waitingTaskCount", waitingTaskCount},
        {"workingMinutesLeft", load.workingMinutesLeft()},
        {"remainingCapacityMinutes", load.remainingCapacityMinutes()},
    });
}

QCoro::Task<std::optional<OrderedJson>> readContextPack(Context context, QMap<QString, QString> values) {
    const QString taskId = values.value(KEY("taskId"));
    const std::optional<Task> task = co_await context->database->tasksDao().getTaskById(taskId);
    if (!task) co_return std::nullopt;
    co_return contextPackJson(co_await contextPackOf(context, *task));
}

OrderedJson idSchema(const char* key) {
    return objectSchema({{key, stringSchema()}}, {QString::fromUtf8(key)});
}

OrderedJson limitProperty() {
    return OrderedJson::object({{"type", "integer"}, {"minimum", 1}, {"default", 50}});
}

OrderedJson flagProperty() {
    return OrderedJson::object({{"type", "boolean"}, {"default", false}});
}

OrderedJson enumProperty(QStringList values, std::optional<QString> byDefault = std::nullopt) {
    OrderedJson::Array items;
    for (const QString& value : values)
        items.push_back(value);
    OrderedJson::Object schema{{"type", "string"}, {"enum", OrderedJson::array(std::move(items))}};
    if (byDefault) schema.push_back({"default", *byDefault});
    return OrderedJson::object(std::move(schema));
}

} // namespace

McpTool tool(const Context& context, const char* name, const QString& description, OrderedJson schema,
             ToolBody body) {
    return {QString::fromUtf8(name), description, std::move(schema),
            [context, body](QJsonObject arguments) { return body(context, std::move(arguments)); }};
}

McpTool readTool(const Context& context, const char* name, const QString& description, OrderedJson schema,
                 ToolBody body) {
    McpTool made = tool(context, name, description, std::move(schema), body);
    made.anyThread = true;
    return made;
}

OrderedJson objectSchema(OrderedJson::Object properties, QStringList required) {
    OrderedJson::Object schema{{"type", "object"},
                               {"properties", OrderedJson::object(std::move(properties))}};
    if (!required.isEmpty()) {
        OrderedJson::Array keys;
        for (const QString& key : required)
            keys.push_back(key);
        schema.push_back({"required", OrderedJson::array(std::move(keys))});
    }
    return OrderedJson::object(std::move(schema));
}

OrderedJson stringSchema(const QString& description) {
    OrderedJson::Object schema{{"type", "string"}};
    if (!description.isEmpty()) schema.push_back({"description", description});
    return OrderedJson::object(std::move(schema));
}

OrderedJson dateSchema(const QString& description) {
    OrderedJson::Object schema{{"type", "string"}, {"pattern", datePattern}};
    if (!description.isEmpty()) schema.push_back({"description", description});
    return OrderedJson::object(std::move(schema));
}

QDateTime today() {
    return localDayOf(clockNow());
}

QCoro::Task<Task> loadTask(Context context, QJsonObject arguments) {
    const QString id = requiredString(arguments, KEY("taskId"));
    const std::optional<Task> task = co_await context->database->tasksDao().getTaskById(id);
    if (!task) throw McpToolException(QStringLiteral("No task with id \"%1\".").arg(id));
    co_return *task;
}

QCoro::Task<std::optional<Project>> projectFor(Context context, std::optional<QString> projectId) {
    if (!projectId) co_return std::nullopt;
    co_return co_await context->database->projectsDao().getProjectById(*projectId);
}

QCoro::Task<OrderedJson> taskResult(Context context, QString taskId) {
    const std::optional<Task> task = co_await context->database->tasksDao().getTaskById(taskId);
    if (!task) throw McpToolException(QStringLiteral("No task with id \"%1\".").arg(taskId));
    const std::optional<Project> project = co_await projectFor(context, task->projectId);
    co_return OrderedJson::object(taskJson(*task, project));
}

QCoro::Task<std::vector<MeetingWithProject>> meetingsIn(Context context, QDateTime from, QDateTime to) {
    const MeetingsDao& meetings = context->database->meetingsDao();
    std::vector<MeetingWithProject> rows = co_await meetings.getInRangeWithProject(from, to);
    const std::vector<MeetingWithProject> masters = co_await meetings.getRecurringMastersWithProject();
    const std::vector<MeetingWithProject> exceptions = co_await meetings.getRecurringExceptionsWithProject();
    const std::vector<MeetingWithProject> occurrences =
        expandRecurringOccurrences(masters, exceptions, TimeWindow{from, to});
    rows.insert(rows.end(), occurrences.begin(), occurrences.end());
    std::vector<MeetingWithProject> merged;
    for (MergedMeeting& meeting : dedupeMeetings(rows))
        if (!meeting.row.meeting.isCancelled) merged.push_back(std::move(meeting.row));
    std::stable_sort(merged.begin(), merged.end(),
                     [](const MeetingWithProject& a, const MeetingWithProject& b) {
                         return a.meeting.startTime < b.meeting.startTime;
                     });
    co_return merged;
}

QCoro::Task<ContextPack> contextPackOf(Context context, Task task) {
    const AppDatabase& db = *context->database;
    ContextPackInputs in;
    in.project = co_await projectFor(context, task.projectId);
    const QDateTime now = clockNow();
    const QDateTime day = today();
    const std::vector<MeetingWithProject> meetings =
        co_await meetingsIn(context, day.addSecs(-30 * 24 * 3600), day.addSecs(24 * 3600));
    if (const auto last = latestProjectMeeting(now, meetings, task.projectId)) {
        in.meeting = last->meeting;
        std::optional<QDateTime> occurrence;
        if (last->meeting.recurrence) occurrence = last->meeting.startTime;
        in.recording = preferredRecording(
            co_await db.meetingRecordingsDao().getForMeeting(last->meeting.id, occurrence));
    }
    if (task.noteId) in.workingNote = co_await db.notesDao().getNoteById(*task.noteId);
    in.linkedNotes = co_await db.tasksDao().getLinkedNotesForTask(task.id);
    if (task.projectId) {
        const std::optional<int> most = ContextPack::maxNotes;
        in.projectNotes = co_await db.notesDao().getNotesForProject(*task.projectId, most);
        in.projectEntries = co_await db.timeEntriesDao().getRecentForProjectWithTask(*task.projectId);
    }
    in.links = co_await db.tasksDao().getLinksForTask(task.id);
    in.taskEntries = co_await db.timeEntriesDao().getEntriesForTask(task.id);
    if (const auto running = co_await db.timeEntriesDao().getRunningEntry()) in.runningEntryId = running->id;
    in.task = std::move(task);
    co_return buildContextPack(in);
}

QList<McpTool> readTools(const Context& c) {
    return {
        readTool(
            c, "list_tasks",
            QStringLiteral(
                R"~(List tasks in one view of the plan. "scheduled": tasks planned for a day (default today). "backlog": tasks with no scheduled date that are not overdue. "overdue": open tasks past their due date. "project": tasks in one project. "inbox": tasks with no project. "waiting": tasks blocked on someone or something — a person, team, ticket, or AI agent — soonest follow-up first. Completed tasks are left out unless includeCompleted.)~"),
            objectSchema({{"view", enumProperty({KEY("scheduled"), KEY("backlog"), KEY("overdue"),
                                                 KEY("project"), KEY("inbox"), KEY("waiting")})},
                          {"date", dateSchema(KEY(R"~(For "scheduled": the day. Defaults to today.)~"))},
                          {"projectId", stringSchema(KEY(R"~(For "project": which project.)~"))},
                          {"includeCompleted", flagProperty()}},
                         {KEY("view")}),
            &listTasks),
        readTool(
            c, "get_task",
            KEY("Read one task in full: its description, working note (the one note the task owns, where "
                "its work "
                "is written), linked notes (reference material), external links (pull requests, tickets), "
                "subtasks, the time logged against it, and any AI agent runs on it (agent time is kept "
                "apart from "
                "the user's own)."),
            idSchema("taskId"), &getTask),
        readTool(
            c, "list_projects",
            KEY("List projects — the work contexts tasks and notes belong to — with the space each sits in. "
                "Archived projects are left out unless includeArchived."),
            objectSchema({{"spaceId", stringSchema()}, {"includeArchived", flagProperty()}}), &listProjects),
        readTool(c, "list_spaces", KEY("List spaces, the groups projects are organized into."),
                 objectSchema({}), &listSpaces),
        readTool(
            c, "list_notes",
            KEY("List notes, most recently edited first: one project's, or every note when no projectId is "
                "given. "
                "Archived notes are left out. Use get_note to read one."),
            objectSchema({{"projectId", stringSchema()}, {"limit", limitProperty()}}), &listNotes),
        readTool(c, "get_note",
                 KEY("Read one note as plain text, with the notes it links to and the notes that link to it "
                     "(backlinks)."),
                 idSchema("noteId"), &getNote),
        readTool(
            c, "search",
            KEY("Full-text search across task titles and descriptions, note titles and text, and Read Later "
                "articles (title, site, domain, and note). Words match as prefixes."),
            objectSchema({{"query", stringSchema()}, {"limit", limitProperty()}}, {KEY("query")}), &search),
        readTool(
            c, "list_meetings",
            KEY("List meetings — native and mirrored from connected calendars — from one day through another "
                "(default today only, at most 31 days), with recurring series expanded into their "
                "occurrences. "
                "Meetings the user declined are left out unless includeDeclined, matching the calendar "
                "views."),
            objectSchema({{"from", dateSchema(KEY("First day. Default today."))},
                          {"to", dateSchema(KEY("Last day, inclusive."))},
                          {"includeDeclined", flagProperty()}}),
            &listMeetings),
        readTool(
            c, "list_time_entries",
            KEY("List time entries — the recorded spans of actual work — either every one on a task "
                "(taskId), or "
                "those started from one day through another (from, to; default today, at most 31 days). A "
                "running "
                "entry has no end yet."),
            objectSchema({{"taskId", stringSchema()}, {"from", dateSchema()}, {"to", dateSchema()}}),
            &listTimeEntries),
        readTool(
            c, "get_context_pack",
            KEY("Everything relevant to working on a task, as Orvel's Context Pack assembles it: the "
                "working note "
                "and linked notes (or the project's recent notes when there is no working note), the "
                "project's "
                "most recent meeting with its recording summary, the external links, and recent work on the "
                "task "
                "and its project. Read this for grounding before doing work on a task."),
            idSchema("taskId"), &getContextPack),
        readTool(
            c, "list_articles",
            QStringLiteral(
                R"~(List Read Later articles — saved web pages, which are not tasks. "unread" (default): everything not yet read, today's first, then the queue oldest-saved first. "today": unread articles the user plans to read today. "read": the read archive, newest first.)~"),
            objectSchema({{"filter", enumProperty({KEY("unread"), KEY("today"), KEY("read")}, KEY("unread"))},
                          {"limit", limitProperty()}}),
            &listArticles),
        readTool(
            c, "get_day_load",
            KEY("How full a day already is (default today): the business-hours minutes still ahead, meeting "
                "minutes (all day, and still ahead), the open tasks scheduled onto it with their estimated "
                "minutes "
                "(30 assumed for an unestimated task), and the capacity left — working minutes less meetings "
                "ahead and committed work. Waiting tasks are counted apart: blocked on someone else, they "
                "cost no "
                "capacity."),
            objectSchema({{"date", dateSchema()}}), &getDayLoad),
    };
}

} // namespace mcp

OrvelMcpTools::OrvelMcpTools(std::shared_ptr<AppDatabase> database, bool allowWrites,
                             std::shared_ptr<const ArticleService> articleService,
                             std::shared_ptr<TaskCommands> taskCommands) {
    if (!articleService)
        articleService = std::make_shared<const ArticleService>(
            std::shared_ptr<ArticlesDao>(database, &database->articlesDao()));
    if (!taskCommands) taskCommands = std::make_shared<TaskCommands>(database, [] { return nullptr; });
    auto taskLists = std::make_shared<const McpAnswerCache>(database);
    context_ = std::make_shared<const mcp::ToolContext>(
        mcp::ToolContext{std::move(database), std::move(articleService), allowWrites, std::move(taskCommands),
                         std::move(taskLists)});
}

QList<McpTool> OrvelMcpTools::tools() const {
    QList<McpTool> tools = mcp::readTools(context_);
    if (context_->allowWrites) tools.append(mcp::writeTools(context_));
    return tools;
}

QList<McpResourceTemplate> OrvelMcpTools::resources() const {
    const mcp::Context context = context_;
    return {McpResourceTemplate(
        QStringLiteral("orvel://tasks/{taskId}/context-pack"), QStringLiteral("context-pack"),
        QStringLiteral("A task's Context Pack — the same assembly get_context_pack returns, addressable as a "
                       "resource."),
        [context](QMap<QString, QString> values) {
            return mcp::readContextPack(context, std::move(values));
        })};
}

QList<McpPrompt> OrvelMcpTools::prompts() const {
    return orvelMcpPrompts(context_->allowWrites, [] { return mcp::dayText(mcp::today()); });
}

} // namespace orvel
