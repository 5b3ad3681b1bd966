#pragma once

#include "app/core/database/daos/meetings_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/tables/meeting_recordings.h"
#include "app/core/database/tables/meetings.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/task_links.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/database/tables/time_entries.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// Everything one needs to pick a task's work up again: its notes, its project's latest meeting, its
// links with their status and its recent tracked work. Built by one pure function from rows, so the
// live panel and the agent server assemble the same pack.

namespace orvel {

enum class ContextNoteKind { working, linked, project };

struct ContextNote {
    QString id;
    QString title; // trimmed; "Untitled note" when blank
    QDateTime updatedAt;
    ContextNoteKind kind{};
    bool operator==(const ContextNote&) const = default;
};

struct ContextMeeting {
    QString id;
    QString title;
    QDateTime start;
    std::optional<QDateTime> occurrenceStart; // the start again, for an occurrence of a series
    std::optional<QString> summary;
    bool hasTranscript = false;
    std::optional<QString> noteId;
    bool operator==(const ContextMeeting&) const = default;
};

struct ContextLink {
    QString id;
    ExternalLinkType type{};
    QString title;
    QString url;
    std::optional<QString> status;
    bool isClosed = false;
    bool isLive = false; // the status came from a live lookup, not the stored metadata
    bool operator==(const ContextLink&) const = default;
};

struct ContextEntry {
    QString id;
    QDateTime startedAt;
    qint64 durationSeconds = 0;
    QString taskTitle;
    bool sameTask = false;
    bool operator==(const ContextEntry&) const = default;
};

struct ContextPack {
    static constexpr int maxNotes = 4;
    static constexpr int maxLinks = 5;
    static constexpr int maxEntries = 5;

    QString taskId;
    QString taskTitle;
    std::optional<QString> projectId;
    QString projectName; // "Inbox" without a project
    std::optional<QString> projectColor;
    std::vector<ContextNote> notes;
    std::optional<ContextMeeting> lastMeeting;
    std::vector<ContextLink> links;
    std::vector<ContextEntry> recentEntries; // newest first
    qint64 loggedSeconds = 0;                // the task's finished entries
    int sittings = 0;

    bool isEmpty() const {
        return notes.empty() && links.empty() && recentEntries.empty() && !lastMeeting && loggedSeconds == 0;
    }
    bool operator==(const ContextPack&) const = default;
};

struct ContextPackInputs {
    std::vector<Note> linkedNotes;
    std::vector<TaskLink> links;
    std::optional<Meeting> meeting;
    std::optional<Project> project;
    std::vector<TimeEntryWithTaskAndProject> projectEntries; // newest start first
    std::vector<Note> projectNotes;
    std::optional<MeetingRecording> recording;
    std::optional<QString> runningEntryId;
    Task task;
    std::vector<TimeEntry> taskEntries; // newest start first
    std::optional<Note> workingNote;
    QHash<QString, QString> liveLinkStatuses; // link id -> status text
};

ContextPack buildContextPack(const ContextPackInputs& inputs);

// The status a link's stored metadata gives: its "state" (first letter upper-cased), else its "status";
// none for blank values, malformed JSON or anything but an object.
std::optional<QString> storedLinkStatus(const std::optional<QString>& metadata);

// The project's meeting that started last at or before now: not cancelled, not all-day, a standard
// event, not declined. On equal starts the earlier row wins.
std::optional<MeetingWithProject> latestProjectMeeting(const QDateTime& now,
                                                       const std::vector<MeetingWithProject>& rows,
                                                       const std::optional<QString>& projectId);

// Among a meeting's recordings (newest first), the first completed one, else the newest.
std::optional<MeetingRecording> preferredRecording(const std::vector<MeetingRecording>& recordings);

} // namespace orvel
