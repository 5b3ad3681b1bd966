#include "app/features/search/search_providers.h"

#include "app/core/database/fts_query.h"
#include "app/core/database/sql/sql_error.h"

#include <QStringList>

namespace orvel {

QString boundedSearchText(const QString& text) {
    const QString head = text.left(searchTextMaxCharacters);
    // Words as ftsSafeQuery sees them: any white space separates them.
    QStringList kept;
    QString word;
    for (const QChar c : head) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QChar(0xFEFF)) {
            if (!word.isEmpty()) kept << std::exchange(word, {});
            if (kept.size() == searchTextMaxWords) break;
        } else {
            word += c;
        }
    }
    if (!word.isEmpty() && kept.size() < searchTextMaxWords) kept << word;
    return kept.join(u' ');
}

QCoro::Task<GlobalSearchResults> globalSearch(std::shared_ptr<SearchDao> dao, QString text) {
    const QString safe = ftsSafeQuery(boundedSearchText(text));
    if (safe.isEmpty()) co_return GlobalSearchResults{};
    try {
        // Queued together: the worker runs them back to back.
        auto tasks = dao->searchTasks(safe);
        auto notes = dao->searchNotes(safe);
        auto articles = dao->searchArticles(safe);
        GlobalSearchResults results;
        results.tasks = co_await std::move(tasks);
        results.notes = co_await std::move(notes);
        results.articles = co_await std::move(articles);
        co_return results;
    } catch (const SqlError&) {
        co_return GlobalSearchResults{};
    }
}

} // namespace orvel
