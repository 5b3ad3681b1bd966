#pragma once

#include "app/core/database/daos/search_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/provider.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// What one search found, each list best match first.
struct GlobalSearchResults {
    std::vector<Task> tasks;
    std::vector<Note> notes;
    std::vector<Article> articles;

    bool isEmpty() const { return tasks.empty() && notes.empty() && articles.empty(); }
    bool operator==(const GlobalSearchResults&) const = default;
};

// Searching uses at most this much of what was typed: a pasted page must not hold the database worker
// (every word is one more phrase for all three indexes).
inline constexpr int searchTextMaxCharacters = 1000;
inline constexpr int searchTextMaxWords = 64;

// The first 1,000 characters of the text, and of those the first 64 words.
QString boundedSearchText(const QString& text);

// Searches tasks, notes and articles for every word, the last as a prefix. Blank text searches nothing;
// a query the full-text engine rejects finds nothing; other failures are thrown.
QCoro::Task<GlobalSearchResults> globalSearch(std::shared_ptr<SearchDao> dao, QString text);

// One search per text while something shows it; let go, it is forgotten, so the same text searched later
// sees the data as it is then.
inline const FutureProviderFamily<GlobalSearchResults, QString> globalSearchProvider{
    "globalSearchProvider",
    [](Ref& ref, const QString& text) { return globalSearch(ref.watch(searchDaoProvider), text); },
    Lifetime::autoDispose};

// Projects for the result tags; live.
inline const StreamProvider<std::vector<Project>> searchProjectsProvider{
    "searchProjectsProvider", [](Ref& ref) { return ref.watch(projectsDaoProvider)->watchAllProjects(); },
    Lifetime::autoDispose};

} // namespace orvel
