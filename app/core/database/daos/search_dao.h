#pragma once

#include "app/core/database/tables/articles.h"
#include "app/core/database/tables/notes.h"
#include "app/core/database/tables/tasks.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

class AppDatabase;

// Ranked full-text search over tasks (title, description), notes (title, plain text) and saved
// articles (title, site, domain, note), best match first, every status included.
//
// The query must come from ftsSafeQuery (fts_query.h): the last of its phrases is searched as a prefix,
// so "meet" finds "meeting". An empty query is refused by SQLite; callers skip the search instead.
class SearchDao {
public:
    explicit SearchDao(AppDatabase& db);

    QCoro::Task<std::vector<Task>> searchTasks(const QString& query) const;
    QCoro::Task<std::vector<Note>> searchNotes(const QString& query) const;
    QCoro::Task<std::vector<Article>> searchArticles(const QString& query) const;

private:
    AppDatabase& db_;
};

} // namespace orvel
