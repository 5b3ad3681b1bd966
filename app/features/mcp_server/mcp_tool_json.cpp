#include "app/features/mcp_server/mcp_tool_json.h"

#include "app/core/database/converters.h"
#include "app/features/mcp_server/mcp_tool_arguments.h"

namespace orvel::mcp {

namespace {

// Agents read previews, not whole notes.
constexpr qsizetype previewLength = 200;

const char* noteKindName(ContextNoteKind kind) {
    switch (kind) {
    case ContextNoteKind::working:
        return "working";
    case ContextNoteKind::linked:
        return "linked";
    case ContextNoteKind::project:
        return "project";
    }
    return "";
}

} // namespace

OrderedJson optionalJson(const std::optional<QString>& text) {
    return text ? OrderedJson(*text) : OrderedJson();
}

OrderedJson optionalDay(const std::optional<QDateTime>& day) {
    return day ? OrderedJson(dayText(*day)) : OrderedJson();
}

OrderedJson optionalInstant(const std::optional<QDateTime>& instant) {
    return instant ? OrderedJson(instantText(*instant)) : OrderedJson();
}

OrderedJson::Object taskJson(const Task& task, const std::optional<Project>& project) {
    OrderedJson waitingOn;
    if (task.status == TaskStatus::waiting && task.waitingOnKind)
        waitingOn = OrderedJson::object(
            {{"kind", enumName(*task.waitingOnKind)}, {"name", optionalJson(task.waitingOn)}});
    return {
        {"id", task.id},
        {"title", task.title},
        {"status", enumName(task.status)},
        {"priority", enumName(task.priority)},
        {"projectId", optionalJson(task.projectId)},
        {"projectName", project ? OrderedJson(project->name) : OrderedJson()},
        {"scheduledDate", optionalDay(task.scheduledDate)},
        {"dueDate", optionalDay(task.dueDate)},
        {"completedAt", optionalInstant(task.completedAt)},
        {"parentTaskId", optionalJson(task.parentTaskId)},
        {"repeats", task.seriesId.has_value()},
        {"waitingOn", waitingOn},
        {"followUpDate", optionalDay(task.followUpDate)},
    };
}

OrderedJson::Object noteSummary(const Note& note) {
    QString preview = note.contentPlain.simplified();
    if (preview.size() > previewLength) preview = preview.left(previewLength) + QStringLiteral("…");
    return {
        {"id", note.id},
        {"title", note.title},
        {"projectId", optionalJson(note.projectId)},
        {"updatedAt", instantText(note.updatedAt)},
        {"preview", preview},
    };
}

OrderedJson noteRef(const Note& note) {
    return OrderedJson::object({{"id", note.id}, {"title", note.title}});
}

OrderedJson articleJson(const Article& article) {
    return OrderedJson::object({
        {"id", article.id},
        {"url", article.url},
        {"title", article.title},
        {"siteName", optionalJson(article.siteName)},
        {"domain", article.domain},
        {"note", optionalJson(article.note)},
        {"savedAt", instantText(article.savedAt)},
        {"scheduledDate", optionalDay(article.scheduledDate)},
        {"readAt", optionalInstant(article.readAt)},
    });
}

OrderedJson meetingJson(const MeetingWithProject& row) {
    const Meeting& m = row.meeting;
    const auto when = [&m](const QDateTime& t) { return m.isAllDay ? dayText(t) : instantText(t); };
    return OrderedJson::object({
        {"id", m.id},
        {"title", m.title},
        {"start", when(m.startTime)},
        {"end", when(m.endTime)},
        {"isAllDay", m.isAllDay},
        {"location", optionalJson(m.location)},
        {"meetingLink", optionalJson(m.meetingLink)},
        {"origin", enumName(m.origin)},
        {"isRecurring", m.recurrence.has_value() || m.recurringMeetingId.has_value()},
        {"responseStatus", m.responseStatus ? OrderedJson(enumName(*m.responseStatus)) : OrderedJson()},
        {"eventType", enumName(m.eventType)},
        {"projectId", row.project ? OrderedJson(row.project->id) : OrderedJson()},
        {"projectName", row.project ? OrderedJson(row.project->name) : OrderedJson()},
        {"noteId", optionalJson(m.noteId)},
    });
}

OrderedJson contextPackJson(const ContextPack& pack) {
    OrderedJson::Array notes, links, entries;
    for (const ContextNote& note : pack.notes)
        notes.push_back(
            OrderedJson::object({{"id", note.id}, {"title", note.title}, {"kind", noteKindName(note.kind)}}));
    for (const ContextLink& link : pack.links)
        links.push_back(OrderedJson::object({{"id", link.id},
                                             {"type", enumName(link.type)},
                                             {"title", link.title},
                                             {"url", link.url},
                                             {"status", optionalJson(link.status)},
                                             {"isClosed", link.isClosed}}));
    for (const ContextEntry& entry : pack.recentEntries)
        entries.push_back(OrderedJson::object({{"id", entry.id},
                                               {"startedAt", instantText(entry.startedAt)},
                                               {"minutes", entry.durationSeconds / 60},
                                               {"taskTitle", entry.taskTitle},
                                               {"sameTask", entry.sameTask}}));
    OrderedJson lastMeeting;
    if (pack.lastMeeting)
        lastMeeting = OrderedJson::object({{"id", pack.lastMeeting->id},
                                           {"title", pack.lastMeeting->title},
                                           {"start", instantText(pack.lastMeeting->start)},
                                           {"summary", optionalJson(pack.lastMeeting->summary)},
                                           {"hasTranscript", pack.lastMeeting->hasTranscript},
                                           {"noteId", optionalJson(pack.lastMeeting->noteId)}});
    return OrderedJson::object({
        {"taskId", pack.taskId},
        {"taskTitle", pack.taskTitle},
        {"projectId", optionalJson(pack.projectId)},
        {"projectName", pack.projectName},
        {"notes", OrderedJson::array(std::move(notes))},
        {"lastMeeting", lastMeeting},
        {"links", OrderedJson::array(std::move(links))},
        {"recentEntries", OrderedJson::array(std::move(entries))},
        {"loggedMinutes", pack.loggedSeconds / 60},
        {"sittings", pack.sittings},
    });
}

} // namespace orvel::mcp
