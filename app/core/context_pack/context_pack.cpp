#include "app/core/context_pack/context_pack.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace orvel {

namespace {

bool isClosedStatus(const std::optional<QString>& status) {
    static const QSet<QString> closed{QStringLiteral("closed"), QStringLiteral("merged"),
                                      QStringLiteral("done"), QStringLiteral("resolved"),
                                      QStringLiteral("complete")};
    return status && closed.contains(status->toLower());
}

bool isFinished(const TimeEntry& entry, const std::optional<QString>& runningEntryId) {
    return entry.endedAt && entry.durationSeconds && entry.id != runningEntryId;
}

QString noteTitle(const Note& note) {
    const QString title = note.title.trimmed();
    return title.isEmpty() ? QStringLiteral("Untitled note") : title;
}

std::optional<QString> nonBlank(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

} // namespace

std::optional<QString> storedLinkStatus(const std::optional<QString>& metadata) {
    if (!metadata || metadata->trimmed().isEmpty()) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(metadata->toUtf8());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue state = object.value(QStringLiteral("state"));
    if (state.isString() && !state.toString().trimmed().isEmpty()) {
        QString text = state.toString().trimmed();
        text[0] = text[0].toUpper();
        return text;
    }
    const QJsonValue status = object.value(QStringLiteral("status"));
    if (status.isString() && !status.toString().trimmed().isEmpty()) return status.toString().trimmed();
    return std::nullopt;
}

ContextPack buildContextPack(const ContextPackInputs& in) {
    ContextPack pack;
    pack.taskId = in.task.id;
    pack.taskTitle = in.task.title;
    if (in.project) {
        pack.projectId = in.project->id;
        pack.projectName = in.project->name;
        pack.projectColor = in.project->color;
    } else {
        pack.projectName = QStringLiteral("Inbox");
    }

    QSet<QString> noteIds;
    const auto addNote = [&](const Note& note, ContextNoteKind kind) {
        if (int(pack.notes.size()) >= ContextPack::maxNotes || noteIds.contains(note.id)) return;
        noteIds.insert(note.id);
        pack.notes.push_back({note.id, noteTitle(note), note.updatedAt, kind});
    };
    if (in.workingNote) addNote(*in.workingNote, ContextNoteKind::working);
    for (const Note& note : in.linkedNotes)
        addNote(note, ContextNoteKind::linked);
    // The project's notes only stand in for a missing working note.
    if (!in.workingNote)
        for (const Note& note : in.projectNotes)
            addNote(note, ContextNoteKind::project);

    std::vector<ContextLink> open, closed;
    for (const TaskLink& link : in.links) {
        const auto live = in.liveLinkStatuses.constFind(link.id);
        const bool isLive = live != in.liveLinkStatuses.constEnd();
        const std::optional<QString> status = isLive ? std::optional(*live) : storedLinkStatus(link.metadata);
        ContextLink item{link.id, link.type, link.title, link.url, status, isClosedStatus(status), isLive};
        (item.isClosed ? closed : open).push_back(std::move(item));
    }
    for (auto* group : {&open, &closed})
        for (ContextLink& link : *group)
            if (int(pack.links.size()) < ContextPack::maxLinks) pack.links.push_back(std::move(link));

    QSet<QString> entryIds;
    for (const TimeEntry& entry : in.taskEntries) {
        if (!isFinished(entry, in.runningEntryId)) continue;
        pack.loggedSeconds += *entry.durationSeconds;
        ++pack.sittings;
        entryIds.insert(entry.id);
        pack.recentEntries.push_back(
            {entry.id, entry.startedAt, *entry.durationSeconds, in.task.title, true});
    }
    for (const TimeEntryWithTaskAndProject& row : in.projectEntries) {
        const TimeEntry& entry = row.entry;
        if (!isFinished(entry, in.runningEntryId) || entryIds.contains(entry.id)) continue;
        entryIds.insert(entry.id);
        pack.recentEntries.push_back({entry.id, entry.startedAt, *entry.durationSeconds,
                                      row.task ? row.task->title : QStringLiteral("Project time"),
                                      entry.taskId == in.task.id});
    }
    std::stable_sort(pack.recentEntries.begin(), pack.recentEntries.end(),
                     [](const ContextEntry& a, const ContextEntry& b) { return a.startedAt > b.startedAt; });
    if (int(pack.recentEntries.size()) > ContextPack::maxEntries)
        pack.recentEntries.resize(ContextPack::maxEntries);

    if (in.meeting) {
        const Meeting& m = *in.meeting;
        ContextMeeting meeting{m.id, m.title, m.startTime};
        if (m.recurrence) meeting.occurrenceStart = m.startTime;
        if (in.recording) {
            meeting.summary = nonBlank(in.recording->summary);
            meeting.hasTranscript = nonBlank(in.recording->transcript).has_value();
        }
        meeting.noteId = m.noteId;
        pack.lastMeeting = std::move(meeting);
    }
    return pack;
}

std::optional<MeetingWithProject> latestProjectMeeting(const QDateTime& now,
                                                       const std::vector<MeetingWithProject>& rows,
                                                       const std::optional<QString>& projectId) {
    if (!projectId) return std::nullopt;
    const MeetingWithProject* latest = nullptr;
    for (const MeetingWithProject& row : rows) {
        const Meeting& m = row.meeting;
        if (m.projectId != projectId || m.isCancelled || m.isAllDay ||
            m.eventType != MeetingEventType::standard ||
            m.responseStatus == CalendarResponseStatus::declined || m.startTime > now)
            continue;
        if (!latest || m.startTime > latest->meeting.startTime) latest = &row;
    }
    return latest ? std::optional(*latest) : std::nullopt;
}

std::optional<MeetingRecording> preferredRecording(const std::vector<MeetingRecording>& recordings) {
    for (const MeetingRecording& recording : recordings)
        if (recording.status == RecordingStatus::completed) return recording;
    return recordings.empty() ? std::nullopt : std::optional(recordings.front());
}

} // namespace orvel
