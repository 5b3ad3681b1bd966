#pragma once

#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/search_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/provider.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// What the notes list shows: a search text, project and tag filters and the archive view. The id lists
// are kept sorted, so the same choices made in another order are the same query.
struct NotesListQuery {
    QString search; // trimmed; empty: no search
    QStringList projectIds;
    QStringList tagIds;
    bool archived = false;

    NotesListQuery(QString search, QStringList projectIds, QStringList tagIds, bool archived);

    QSet<QString> projectIdSet() const { return {projectIds.begin(), projectIds.end()}; }
    QSet<QString> tagIdSet() const { return {tagIds.begin(), tagIds.end()}; }

    bool operator==(const NotesListQuery&) const = default;
};
size_t qHash(const NotesListQuery& query, size_t seed = 0);

// The active notes, and the archived ones, newest update first; live.
inline const StreamProvider<std::vector<Note>> allNotesProvider{
    "allNotesProvider", [](Ref& ref) { return ref.watch(notesDaoProvider)->watchAllNotes(); },
    Lifetime::autoDispose};
inline const StreamProvider<std::vector<Note>> archivedNotesProvider{
    "archivedNotesProvider", [](Ref& ref) { return ref.watch(notesDaoProvider)->watchArchivedNotes(); },
    Lifetime::autoDispose};
// How many notes are archived, for the list's header; live.
inline const StreamProvider<int> archivedNoteCountProvider{
    "archivedNoteCountProvider",
    [](Ref& ref) { return ref.watch(notesDaoProvider)->watchArchivedNoteCount(); }, Lifetime::autoDispose};

// Every tag, by name; live.
inline const StreamProvider<std::vector<Tag>> allTagsProvider{
    "allTagsProvider", [](Ref& ref) { return ref.watch(notesDaoProvider)->watchAllTags(); },
    Lifetime::autoDispose};

// One note's tags, by name; live.
inline const StreamProviderFamily<std::vector<Tag>, QString> noteTagsProvider{
    "noteTagsProvider",
    [](Ref& ref, const QString& noteId) { return ref.watch(notesDaoProvider)->watchTagsForNote(noteId); },
    Lifetime::autoDispose};

// A new number whenever notes, tags or note tags change: what a search result is computed again on.
inline const StreamProvider<quint64> noteTablesChangesProvider{
    "noteTablesChangesProvider", [](Ref& ref) { return ref.watch(notesDaoProvider)->watchChanges(); },
    Lifetime::autoDispose};

namespace detail {
QCoro::Task<std::vector<Note>> searchNotesFor(Ref& ref, const NotesListQuery& query);
Stream<std::vector<Note>> notesListFor(Ref& ref, const NotesListQuery& query);
} // namespace detail

// The notes matching the query's search text, best match first, narrowed to its archive view and
// filters. Computed again whenever notes or tags change, so a note deleted or archived meanwhile leaves
// the result. A text without words, or one the full-text engine refuses, gives an empty list.
inline const FutureProviderFamily<std::vector<Note>, NotesListQuery> noteSearchProvider{
    "noteSearchProvider", &detail::searchNotesFor, Lifetime::autoDispose};

// The notes list: the search result when the query has a search text, otherwise the live list of the
// archive view with the filters (a project among the chosen ones and a tag among the chosen ones).
inline const StreamProviderFamily<std::vector<Note>, NotesListQuery> notesListProvider{
    "notesListProvider", &detail::notesListFor, Lifetime::autoDispose};

} // namespace orvel
