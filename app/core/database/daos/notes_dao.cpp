#include "app/core/database/daos/notes_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/tables/note_links.h"
#include "app/core/database/tables/note_tags.h"

#include <algorithm>
#include <atomic>

namespace orvel {

NotesDao& AppDatabase::notesDao() const {
    return daoOf<NotesDao>();
}

namespace {
QStringList sorted(const QSet<QString>& values) {
    QStringList list(values.begin(), values.end());
    std::sort(list.begin(), list.end());
    return list;
}

std::vector<Note> newestFirst(SqlConnection& c, const NotesTable& notes, bool archived) {
    return c.select(notes).where(notes.isArchived == archived).orderBy({notes.updatedAt.desc()}).get();
}
} // namespace

NotesDao::NotesDao(AppDatabase& db) : db_(db) {}

const NotesTable& NotesDao::notes() const {
    return db_.notes();
}
const NoteLinksTable& NotesDao::noteLinks() const {
    return db_.noteLinks();
}
const TagsTable& NotesDao::tags() const {
    return db_.tags();
}
const NoteTagsTable& NotesDao::noteTags() const {
    return db_.noteTags();
}

// ---- Notes --------------------------------------------------------------------------------------

QCoro::Task<std::optional<Note>> NotesDao::getNoteById(const QString& id) const {
    const NotesTable* notes = &db_.notes();
    return db_.run([notes, id](SqlConnection& c) { return c.selectByKey(*notes, id); });
}

Stream<std::optional<Note>> NotesDao::watchNoteById(const QString& id) const {
    const NotesTable* notes = &db_.notes();
    return db_.watch([notes, id](SqlConnection& c) { return c.selectByKey(*notes, id); });
}

QCoro::Task<Note> NotesDao::createNote(const QString& title, const std::optional<QString>& projectId) const {
    const NotesTable* notes = &db_.notes();
    NotesCompanion note = NotesCompanion::insert(title);
    note.id = genId();
    note.projectId = projectId;
    return db_.run([notes, note](SqlConnection& c) { return c.insertReturning(*notes, note); });
}

QCoro::Task<Note> NotesDao::createNote(const QString& title, const std::optional<QString>& projectId,
                                       const QString& content, const QString& contentPlain) const {
    const NotesTable* notes = &db_.notes();
    NotesCompanion note = NotesCompanion::insert(title);
    note.id = genId();
    note.projectId = projectId;
    note.content = content;
    note.contentPlain = contentPlain;
    return db_.run([notes, note](SqlConnection& c) { return c.insertReturning(*notes, note); });
}

QCoro::Task<qint64> NotesDao::upsertNote(const NotesCompanion& note) const {
    const NotesTable* notes = &db_.notes();
    return db_.run([notes, note](SqlConnection& c) { return c.upsert(*notes, note); });
}

QCoro::Task<int> NotesDao::deleteNote(const QString& id) const {
    const NotesTable* notes = &db_.notes();
    return db_.run([notes, id](SqlConnection& c) { return c.deleteWhere(*notes, notes->id == id); });
}

QCoro::Task<bool>
NotesDao::modifyNote(const QString& id,
                     std::function<std::optional<NotesCompanion>(const Note&)> change) const {
    const NotesTable* notes = &db_.notes();
    return db_.transaction([notes, id, change = std::move(change)](SqlConnection& c) {
        const auto note = c.selectByKey(*notes, id);
        if (!note) return false;
        std::optional<NotesCompanion> changed = change(*note);
        if (!changed) return false;
        return c.update(*notes, *changed, notes->id == id) > 0;
    });
}

QCoro::Task<std::vector<QString>> NotesDao::getContentsContaining(const QString& text) const {
    return db_.run([text](SqlConnection& c) {
        std::vector<QString> contents;
        for (const auto& row :
             c.query(QStringLiteral("SELECT content FROM notes WHERE instr(content, ?) > 0"), {text}))
            contents.push_back(row.text(u"content"));
        return contents;
    });
}

Stream<quint64> NotesDao::watchChanges() const {
    // Each run reads the three tables (no rows needed) and counts itself, so every re-run is a new value.
    auto runs = std::make_shared<std::atomic<quint64>>(0);
    return db_.watch([runs](SqlConnection& c) {
        c.query(
            QStringLiteral("SELECT (SELECT 1 FROM notes LIMIT 1) AS n, (SELECT 1 FROM tags LIMIT 1) AS t, "
                           "(SELECT 1 FROM note_tags LIMIT 1) AS nt"));
        return quint64(++*runs);
    });
}

QCoro::Task<int> NotesDao::archiveNote(const QString& id) const {
    const NotesTable* notes = &db_.notes();
    return db_.run([notes, id](SqlConnection& c) {
        NotesCompanion change;
        change.isArchived = true;
        return c.update(*notes, change, notes->id == id);
    });
}

QCoro::Task<int> NotesDao::unarchiveNote(const QString& id) const {
    const NotesTable* notes = &db_.notes();
    return db_.run([notes, id](SqlConnection& c) {
        NotesCompanion change;
        change.isArchived = false;
        return c.update(*notes, change, notes->id == id);
    });
}

Stream<std::vector<Note>> NotesDao::watchAllNotes() const {
    if (allNotes_.isValid()) return allNotes_;
    const NotesTable* notes = &db_.notes();
    allNotes_ = db_.watch([notes](SqlConnection& c) { return newestFirst(c, *notes, false); });
    return allNotes_;
}

QCoro::Task<std::vector<Note>> NotesDao::getAllNotes() const {
    const NotesTable* notes = &db_.notes();
    return db_.run([notes](SqlConnection& c) { return newestFirst(c, *notes, false); });
}

Stream<std::vector<Note>> NotesDao::watchArchivedNotes() const {
    if (archivedNotes_.isValid()) return archivedNotes_;
    const NotesTable* notes = &db_.notes();
    archivedNotes_ = db_.watch([notes](SqlConnection& c) { return newestFirst(c, *notes, true); });
    return archivedNotes_;
}

Stream<int> NotesDao::watchArchivedNoteCount() const {
    return db_.watch([](SqlConnection& c) {
        return int(c.querySingle(QStringLiteral("SELECT COUNT(*) AS cnt FROM notes WHERE is_archived = 1"))
                       .integer(u"cnt"));
    });
}

namespace {

auto notesForProject(const NotesTable* notes, QString projectId, std::optional<int> limit) {
    return [notes, projectId = std::move(projectId), limit](SqlConnection& c) {
        auto query = c.select(*notes);
        query.where(notes->projectId == projectId).orderBy({notes->updatedAt.desc()});
        if (limit) query.limit(*limit);
        return query.get();
    };
}

} // namespace

QCoro::Task<std::vector<Note>> NotesDao::getNotesForProject(const QString& projectId,
                                                            std::optional<int> limit) const {
    return db_.run(notesForProject(&db_.notes(), projectId, limit));
}

Stream<std::vector<Note>> NotesDao::watchNotesForProject(const QString& projectId,
                                                         std::optional<int> limit) const {
    return db_.watch(notesForProject(&db_.notes(), projectId, limit));
}

Stream<std::vector<Note>> NotesDao::watchTouchedInRange(const QDateTime& start, const QDateTime& end) const {
    const NotesTable* notes = &db_.notes();
    return db_.watch([notes, start, end](SqlConnection& c) {
        const Expr created = notes->createdAt >= start && notes->createdAt < end;
        const Expr updated = notes->updatedAt >= start && notes->updatedAt < end;
        return c.select(*notes).where(created || updated).orderBy({notes->updatedAt.desc()}).get();
    });
}

NotesDao::FilteredNotesQuery NotesDao::filteredNotesQuery(const QSet<QString>& projectIds,
                                                          const QSet<QString>& tagIds, bool archived,
                                                          const std::optional<QStringList>& candidateIds,
                                                          bool orderByUpdated) {
    QStringList clauses{archived ? QStringLiteral("n.is_archived = 1") : QStringLiteral("n.is_archived = 0")};
    SqlArgs variables;
    auto addInClause = [&](const QString& column, QStringList values) {
        std::sort(values.begin(), values.end());
        clauses << column + QStringLiteral(" IN (") + sqlPlaceholders(values.size()) + u')';
        for (const auto& v : values)
            variables.emplace_back(v);
    };
    if (candidateIds) {
        if (candidateIds->isEmpty())
            clauses << QStringLiteral("1 = 0");
        else
            addInClause(QStringLiteral("n.id"), *candidateIds);
    }
    if (!projectIds.isEmpty()) addInClause(QStringLiteral("n.project_id"), sorted(projectIds));
    if (!tagIds.isEmpty()) {
        const QStringList tags = sorted(tagIds);
        clauses << QStringLiteral(
                       "EXISTS (SELECT 1 FROM note_tags nt WHERE nt.note_id = n.id AND nt.tag_id IN (") +
                       sqlPlaceholders(tags.size()) + QStringLiteral("))");
        for (const auto& t : tags)
            variables.emplace_back(t);
    }
    QString sql =
        QStringLiteral("SELECT DISTINCT n.* FROM notes n WHERE ") + clauses.join(QStringLiteral(" AND "));
    if (orderByUpdated) sql += QStringLiteral(" ORDER BY n.updated_at DESC");
    return {std::move(sql), std::move(variables)};
}

Stream<std::vector<Note>> NotesDao::watchFilteredNotes(bool archived, const QSet<QString>& projectIds,
                                                       const QSet<QString>& tagIds) const {
    if (projectIds.isEmpty() && tagIds.isEmpty()) return archived ? watchArchivedNotes() : watchAllNotes();
    const NotesTable* notes = &db_.notes();
    const FilteredNotesQuery query = filteredNotesQuery(projectIds, tagIds, archived, std::nullopt, true);
    return db_.watch([notes, query](SqlConnection& c) {
        std::vector<Note> out;
        for (const auto& row : c.query(query.sql, query.variables))
            out.push_back(notes->map(row));
        return out;
    });
}

QCoro::Task<std::vector<Note>> NotesDao::filterNotes(std::vector<Note> notes, bool archived,
                                                     const QSet<QString>& projectIds,
                                                     const QSet<QString>& tagIds) const {
    std::erase_if(notes, [archived](const Note& n) { return n.isArchived != archived; });
    const bool narrow = !notes.empty() && (!projectIds.isEmpty() || !tagIds.isEmpty());
    QStringList ids;
    for (const auto& n : notes)
        ids << n.id;
    const FilteredNotesQuery query =
        narrow ? filteredNotesQuery(projectIds, tagIds, archived, ids, false) : FilteredNotesQuery{};
    return db_.run([notes = std::move(notes), narrow, query](SqlConnection& c) {
        if (!narrow) return notes;
        QSet<QString> matching;
        for (const auto& row : c.query(query.sql, query.variables))
            matching.insert(row.text(u"id"));
        std::vector<Note> kept;
        for (const auto& n : notes)
            if (matching.contains(n.id)) kept.push_back(n);
        return kept;
    });
}

// ---- Links --------------------------------------------------------------------------------------

QCoro::Task<void> NotesDao::addLink(const QString& sourceNoteId, const QString& targetNoteId) const {
    const NoteLinksTable* links = &db_.noteLinks();
    return db_.run([links, sourceNoteId, targetNoteId](SqlConnection& c) {
        c.upsert(*links, NoteLinksCompanion::insert(sourceNoteId, targetNoteId));
    });
}

QCoro::Task<int> NotesDao::removeLink(const QString& sourceNoteId, const QString& targetNoteId) const {
    const NoteLinksTable* links = &db_.noteLinks();
    return db_.run([links, sourceNoteId, targetNoteId](SqlConnection& c) {
        return c.deleteWhere(*links,
                             links->sourceNoteId == sourceNoteId && links->targetNoteId == targetNoteId);
    });
}

namespace {
// Links come back in the order they were made: the link rows' insertion order.
Expr linkOrder(const NoteLinksTable& links) {
    return Expr(u'"' + links.aliasedName() + QStringLiteral("\".rowid"));
}
} // namespace

QCoro::Task<std::vector<Note>> NotesDao::getOutboundLinks(const QString& noteId) const {
    const NotesTable* notes = &db_.notes();
    const NoteLinksTable* links = &db_.noteLinks();
    return db_.run([notes, links, noteId](SqlConnection& c) {
        return c.select(*notes)
            .join(*links, links->targetNoteId == notes->id)
            .where(links->sourceNoteId == noteId)
            .orderBy({linkOrder(*links).asc()})
            .get();
    });
}

QCoro::Task<std::vector<Note>> NotesDao::getBacklinks(const QString& noteId) const {
    const NotesTable* notes = &db_.notes();
    const NoteLinksTable* links = &db_.noteLinks();
    return db_.run([notes, links, noteId](SqlConnection& c) {
        return c.select(*notes)
            .join(*links, links->sourceNoteId == notes->id)
            .where(links->targetNoteId == noteId)
            .orderBy({linkOrder(*links).asc()})
            .get();
    });
}

// ---- Tags ---------------------------------------------------------------------------------------

Stream<std::vector<Tag>> NotesDao::watchAllTags() const {
    const TagsTable* tags = &db_.tags();
    return db_.watch([tags](SqlConnection& c) { return c.select(*tags).orderBy({tags->name.asc()}).get(); });
}

QCoro::Task<std::vector<Tag>> NotesDao::getTagsForNote(const QString& noteId) const {
    const TagsTable* tags = &db_.tags();
    const NoteTagsTable* noteTags = &db_.noteTags();
    return db_.run([tags, noteTags, noteId](SqlConnection& c) {
        return c.select(*tags)
            .join(*noteTags, noteTags->tagId == tags->id)
            .where(noteTags->noteId == noteId)
            .orderBy({tags->name.asc()})
            .get();
    });
}

Stream<std::vector<Tag>> NotesDao::watchTagsForNote(const QString& noteId) const {
    const TagsTable* tags = &db_.tags();
    const NoteTagsTable* noteTags = &db_.noteTags();
    return db_.watch([tags, noteTags, noteId](SqlConnection& c) {
        return c.select(*tags)
            .join(*noteTags, noteTags->tagId == tags->id)
            .where(noteTags->noteId == noteId)
            .orderBy({tags->name.asc()})
            .get();
    });
}

QCoro::Task<Tag> NotesDao::findOrCreateTag(const QString& name) const {
    const TagsTable* tags = &db_.tags();
    const QString trimmed = name.trimmed();
    return db_.run([tags, trimmed](SqlConnection& c) {
        auto lookup = [&] { return c.select(*tags).where(tags->name == trimmed).getSingleOrNull(); };
        if (auto found = lookup()) return *found;
        try {
            c.insert(*tags, TagsCompanion::insert(trimmed));
        } catch (const DatabaseError&) {
            // Someone else created it first (the unique name); the second lookup finds theirs.
        }
        if (auto found = lookup()) return *found;
        throw DatabaseError(QStringLiteral("The tag \"%1\" could not be created.").arg(trimmed));
    });
}

QCoro::Task<void> NotesDao::setNoteTags(const QString& noteId, const QStringList& tagIds) const {
    const NoteTagsTable* noteTags = &db_.noteTags();
    return db_.transaction([noteTags, noteId, tagIds](SqlConnection& c) {
        c.deleteWhere(*noteTags, noteTags->noteId == noteId);
        for (const auto& tagId : tagIds)
            c.insert(*noteTags, NoteTagsCompanion::insert(noteId, tagId));
    });
}

} // namespace orvel
