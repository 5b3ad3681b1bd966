#include "app/features/notes/notes_providers.h"

#include "app/core/async/detached.h"
#include "app/core/async/shared_future.h"
#include "app/core/database/fts_query.h"

#include <algorithm>

namespace orvel {

namespace {
QStringList sorted(QStringList ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

QCoro::Task<std::vector<Note>> runSearch(std::shared_ptr<SearchDao> search, std::shared_ptr<NotesDao> notes,
                                         QString ftsQuery, bool archived, QSet<QString> projectIds,
                                         QSet<QString> tagIds, QCoro::Task<quint64> firstChange) {
    try {
        co_await std::move(firstChange);
        std::vector<Note> hits = co_await search->searchNotes(ftsQuery);
        co_return co_await notes->filterNotes(std::move(hits), archived, projectIds, tagIds);
    } catch (const std::exception&) {
        // A query the full-text engine refuses, for one: the list shows no match instead of an error.
    }
    co_return std::vector<Note>();
}

QCoro::Task<std::vector<Note>> noNotes() {
    co_return std::vector<Note>();
}

QCoro::Task<void> deliver(SharedFuture<std::vector<Note>> result,
                          std::shared_ptr<StreamSink<std::vector<Note>>> sink) {
    try {
        const std::vector<Note> notes = co_await result;
        sink->add(notes);
    } catch (...) {
        sink->addError(std::current_exception());
    }
}
} // namespace

NotesListQuery::NotesListQuery(QString search, QStringList projectIds, QStringList tagIds, bool archived)
    : search(search.trimmed()), projectIds(sorted(std::move(projectIds))), tagIds(sorted(std::move(tagIds))),
      archived(archived) {}

size_t qHash(const NotesListQuery& query, size_t seed) {
    return qHashMulti(seed, query.search, query.projectIds, query.tagIds, query.archived);
}

namespace detail {

QCoro::Task<std::vector<Note>> searchNotesFor(Ref& ref, const NotesListQuery& query) {
    auto search = ref.watch(searchDaoProvider);
    auto notes = ref.watch(notesDaoProvider);
    const QString ftsQuery = ftsSafeQuery(query.search);
    if (ftsQuery.isEmpty()) return noNotes();
    return runSearch(std::move(search), std::move(notes), ftsQuery, query.archived, query.projectIdSet(),
                     query.tagIdSet(), ref.future(noteTablesChangesProvider));
}

Stream<std::vector<Note>> notesListFor(Ref& ref, const NotesListQuery& query) {
    if (query.search.isEmpty())
        return ref.watch(notesDaoProvider)
            ->watchFilteredNotes(query.archived, query.projectIdSet(), query.tagIdSet());
    auto result = SharedFuture<std::vector<Note>>::fromTask(ref.future(noteSearchProvider(query)));
    return Stream<std::vector<Note>>(
        [result](std::shared_ptr<StreamSink<std::vector<Note>>> sink) -> std::function<void()> {
            runDetached(deliver(result, sink), QStringLiteral("The notes search"));
            return {};
        });
}

} // namespace detail

} // namespace orvel
