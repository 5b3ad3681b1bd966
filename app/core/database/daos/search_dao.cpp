#include "app/core/database/daos/search_dao.h"

#include "app/core/database/app_database.h"

namespace orvel {

SearchDao& AppDatabase::searchDao() const {
    return daoOf<SearchDao>();
}

namespace {

// The match expression is the one bound parameter; the statements themselves are fixed.
const QString tasksSearch = QStringLiteral(R"(
    SELECT t.* FROM tasks t
    INNER JOIN tasks_fts ON t.rowid = tasks_fts.rowid
    WHERE tasks_fts MATCH ?
    ORDER BY rank)");
const QString notesSearch = QStringLiteral(R"(
    SELECT n.* FROM notes n
    INNER JOIN notes_fts ON n.rowid = notes_fts.rowid
    WHERE notes_fts MATCH ?
    ORDER BY rank)");
const QString articlesSearch = QStringLiteral(R"(
    SELECT a.* FROM articles a
    INNER JOIN articles_fts ON a.rowid = articles_fts.rowid
    WHERE articles_fts MATCH ?
    ORDER BY rank)");

// The last phrase matches as a prefix.
QString matchExpression(const QString& query) {
    return query.trimmed() + u'*';
}

template <typename TableT>
QCoro::Task<std::vector<typename TableT::Row>> search(AppDatabase& db, const TableT& table,
                                                      const QString& sql, const QString& query) {
    return db.run([&table, &sql, match = matchExpression(query)](SqlConnection& c) {
        std::vector<typename TableT::Row> rows;
        for (const SqlRow& row : c.query(sql, {match}))
            rows.push_back(table.map(row));
        return rows;
    });
}

} // namespace

SearchDao::SearchDao(AppDatabase& db) : db_(db) {}

QCoro::Task<std::vector<Task>> SearchDao::searchTasks(const QString& query) const {
    return search(db_, db_.tasks(), tasksSearch, query);
}

QCoro::Task<std::vector<Note>> SearchDao::searchNotes(const QString& query) const {
    return search(db_, db_.notes(), notesSearch, query);
}

QCoro::Task<std::vector<Article>> SearchDao::searchArticles(const QString& query) const {
    return search(db_, db_.articles(), articlesSearch, query);
}

} // namespace orvel
