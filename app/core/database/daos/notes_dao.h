#pragma once

#include "app/core/async/stream.h"
#include "app/core/database/sql/sql_value.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/tags.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;
class NoteLinksTable;
class NoteTagsTable;

// Notes and what hangs off them: note-to-note links, tags and the tags of each note. Reads that feed a
// screen are live; writes of more than one statement run in one transaction.
class NotesDao {
public:
    explicit NotesDao(AppDatabase& db);

    // ---- Notes ----
    QCoro::Task<std::optional<Note>> getNoteById(const QString& id) const;
    Stream<std::optional<Note>> watchNoteById(const QString& id) const;
    // A new note with defaults for everything but the title and project, as stored.
    QCoro::Task<Note> createNote(const QString& title,
                                 const std::optional<QString>& projectId = std::nullopt) const;
    // The same with its body (content and plain text) in place: one insert, so no empty note is ever seen.
    QCoro::Task<Note> createNote(const QString& title, const std::optional<QString>& projectId,
                                 const QString& content, const QString& contentPlain) const;
    // Inserts, or on a clash of ids updates that note with the companion's present columns; the rowid.
    QCoro::Task<qint64> upsertNote(const NotesCompanion& note) const;
    QCoro::Task<int> deleteNote(const QString& id) const;
    // Reads the note and writes the change that `change` makes of it, in one transaction, so no write in
    // between is lost. `change` runs on the database worker (plain value code only) and gives none to
    // write nothing. True when a change was written; false for a missing note or no change.
    QCoro::Task<bool> modifyNote(const QString& id,
                                 std::function<std::optional<NotesCompanion>(const Note&)> change) const;
    // The content of every note whose content holds the text anywhere.
    QCoro::Task<std::vector<QString>> getContentsContaining(const QString& text) const;
    // A new number after every commit that changed notes, tags or note tags (and one at once): for
    // results the live queries cannot keep current themselves, such as a full-text search.
    Stream<quint64> watchChanges() const;
    // Archiving moves a note between the lists without touching updated_at, so it keeps its place.
    QCoro::Task<int> archiveNote(const QString& id) const;
    QCoro::Task<int> unarchiveNote(const QString& id) const;
    // Newest update first. Every call gives the same live query (call on the UI thread).
    Stream<std::vector<Note>> watchAllNotes() const;
    QCoro::Task<std::vector<Note>> getAllNotes() const;
    Stream<std::vector<Note>> watchArchivedNotes() const;
    // How many notes are archived; live. Counted in SQL, so the header does not read every archived body.
    Stream<int> watchArchivedNoteCount() const;
    // The project's notes, archived ones included.
    Stream<std::vector<Note>> watchNotesForProject(const QString& projectId,
                                                   std::optional<int> limit = std::nullopt) const;
    QCoro::Task<std::vector<Note>> getNotesForProject(const QString& projectId,
                                                      std::optional<int> limit = std::nullopt) const;
    // Notes created or updated in [start, end), archived ones included.
    Stream<std::vector<Note>> watchTouchedInRange(const QDateTime& start, const QDateTime& end) const;
    // The notes list: notes with the archived flag asked for, in one of the projects (when any are given)
    // and carrying one of the tags (when any are given); each note once.
    Stream<std::vector<Note>> watchFilteredNotes(bool archived, const QSet<QString>& projectIds,
                                                 const QSet<QString>& tagIds) const;
    // Narrows notes another query found (full-text search) by the same filters, keeping their order.
    QCoro::Task<std::vector<Note>> filterNotes(std::vector<Note> notes, bool archived,
                                               const QSet<QString>& projectIds,
                                               const QSet<QString>& tagIds) const;

    // ---- Links ----
    // Adding a link that exists changes nothing.
    QCoro::Task<void> addLink(const QString& sourceNoteId, const QString& targetNoteId) const;
    // Removes the link of that direction only.
    QCoro::Task<int> removeLink(const QString& sourceNoteId, const QString& targetNoteId) const;
    // The notes this note links to, and the notes that link to it; in no particular order.
    QCoro::Task<std::vector<Note>> getOutboundLinks(const QString& noteId) const;
    QCoro::Task<std::vector<Note>> getBacklinks(const QString& noteId) const;

    // ---- Tags ----
    Stream<std::vector<Tag>> watchAllTags() const;
    // By name.
    QCoro::Task<std::vector<Tag>> getTagsForNote(const QString& noteId) const;
    // By name, live.
    Stream<std::vector<Tag>> watchTagsForNote(const QString& noteId) const;
    // The tag named exactly the trimmed name (case counts), created when missing.
    QCoro::Task<Tag> findOrCreateTag(const QString& name) const;
    // Replaces the note's tags, all or nothing: a tag listed twice fails and keeps the tags it had.
    QCoro::Task<void> setNoteTags(const QString& noteId, const QStringList& tagIds) const;

    // ---- The filtered-notes statement ----
    struct FilteredNotesQuery {
        QString sql;
        SqlArgs variables; // bound in clause order: candidate ids, project ids, tag ids, each sorted
    };
    // An empty candidate list (given, but empty) matches nothing.
    static FilteredNotesQuery
    filteredNotesQuery(const QSet<QString>& projectIds, const QSet<QString>& tagIds, bool archived = false,
                       const std::optional<QStringList>& candidateIds = std::nullopt,
                       bool orderByUpdated = false);

    const NotesTable& notes() const;
    const NoteLinksTable& noteLinks() const;
    const TagsTable& tags() const;
    const NoteTagsTable& noteTags() const;

private:
    AppDatabase& db_;
    // One live query each, shared by every listener (the notes list and its header both read them).
    mutable Stream<std::vector<Note>> allNotes_;
    mutable Stream<std::vector<Note>> archivedNotes_;
};

} // namespace orvel
