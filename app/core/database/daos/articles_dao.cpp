#include "app/core/database/daos/articles_dao.h"

#include "app/core/database/app_database.h"

namespace orvel {

ArticlesDao& AppDatabase::articlesDao() const {
    return daoOf<ArticlesDao>();
}

ArticlesDao::ArticlesDao(AppDatabase& db) : db_(db) {}

const ArticlesTable& ArticlesDao::articles() const {
    return db_.articles();
}

QCoro::Task<Article> ArticlesDao::insertArticle(const ArticlesCompanion& article) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.run([articles, article](SqlConnection& c) { return c.insertReturning(*articles, article); });
}

QCoro::Task<std::optional<Article>> ArticlesDao::getById(const QString& id) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.run([articles, id](SqlConnection& c) { return c.selectByKey(*articles, id); });
}

QCoro::Task<std::optional<Article>> ArticlesDao::getByNormalizedUrl(const QString& normalizedUrl) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.run([articles, normalizedUrl](SqlConnection& c) {
        return c.select(*articles).where(articles->normalizedUrl == normalizedUrl).getSingleOrNull();
    });
}

namespace {

auto queueOn(const ArticlesTable* articles, QDateTime day) {
    return [articles, day = std::move(day)](SqlConnection& c) {
        return c.select(*articles)
            .where(articles->readAt.isNull() &&
                   (articles->scheduledDate.isNull() || articles->scheduledDate < day))
            .orderBy({articles->savedAt.asc()})
            .get();
    };
}

auto scheduledOn(const ArticlesTable* articles, QDateTime day) {
    return [articles, day = std::move(day)](SqlConnection& c) {
        return c.select(*articles)
            .where(articles->readAt.isNull() && articles->scheduledDate == day)
            .orderBy({articles->savedAt.asc()})
            .get();
    };
}

auto readArticles(const ArticlesTable* articles) {
    return [articles](SqlConnection& c) {
        return c.select(*articles)
            .where(articles->readAt.isNotNull())
            .orderBy({articles->readAt.desc()})
            .get();
    };
}

} // namespace

Stream<std::vector<Article>> ArticlesDao::watchQueue(const QDateTime& day) const {
    return db_.watch(queueOn(&db_.articles(), day));
}

QCoro::Task<std::vector<Article>> ArticlesDao::getQueue(const QDateTime& day) const {
    return db_.run(queueOn(&db_.articles(), day));
}

Stream<std::vector<Article>> ArticlesDao::watchToday(const QDateTime& day) const {
    return db_.watch(scheduledOn(&db_.articles(), day));
}

QCoro::Task<std::vector<Article>> ArticlesDao::getToday(const QDateTime& day) const {
    return db_.run(scheduledOn(&db_.articles(), day));
}

Stream<std::vector<Article>> ArticlesDao::watchRead() const {
    return db_.watch(readArticles(&db_.articles()));
}

QCoro::Task<std::vector<Article>> ArticlesDao::getRead() const {
    return db_.run(readArticles(&db_.articles()));
}

QCoro::Task<std::vector<Article>> ArticlesDao::pendingEnrichment() const {
    const ArticlesTable* articles = &db_.articles();
    return db_.run([articles](SqlConnection& c) {
        return c.select(*articles)
            .where(articles->metadataStatus == ArticleMetadataStatus::pending &&
                   articles->metadataAttempts < qint64(maxMetadataAttempts))
            .orderBy({articles->savedAt.asc()})
            .get();
    });
}

QCoro::Task<int> ArticlesDao::setScheduledDate(const QString& id, const std::optional<QDateTime>& day) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.run([articles, id, day](SqlConnection& c) {
        ArticlesCompanion change;
        change.scheduledDate = day;
        return c.update(*articles, change, articles->id == id);
    });
}

QCoro::Task<int> ArticlesDao::clearLapsed(const QDateTime& today) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.run([articles, today](SqlConnection& c) {
        ArticlesCompanion change;
        change.scheduledDate = std::nullopt;
        return c.update(*articles, change, articles->readAt.isNull() && articles->scheduledDate < today);
    });
}

QCoro::Task<int> ArticlesDao::markRead(const QString& id, const QDateTime& readAt) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.run([articles, id, readAt](SqlConnection& c) {
        ArticlesCompanion change;
        change.readAt = readAt;
        return c.update(*articles, change, articles->id == id);
    });
}

QCoro::Task<int> ArticlesDao::markUnread(const QString& id) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.run([articles, id](SqlConnection& c) {
        ArticlesCompanion change;
        change.readAt = std::nullopt;
        return c.update(*articles, change, articles->id == id);
    });
}

QCoro::Task<int> ArticlesDao::updateNote(const QString& id, const std::optional<QString>& note) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.run([articles, id, note](SqlConnection& c) {
        ArticlesCompanion change;
        change.note = note;
        return c.update(*articles, change, articles->id == id);
    });
}

QCoro::Task<int> ArticlesDao::recordMetadata(const QString& id, const QString& title,
                                             const std::optional<QString>& siteName,
                                             const std::optional<QString>& faviconPath,
                                             const std::optional<QString>& imagePath) const {
    const ArticlesTable* articles = &db_.articles();
    ArticlesCompanion change;
    change.title = title;
    change.metadataStatus = ArticleMetadataStatus::complete;
    if (siteName) change.siteName = *siteName;
    if (faviconPath) change.faviconPath = *faviconPath;
    if (imagePath) change.imagePath = *imagePath;
    return db_.run(
        [articles, id, change](SqlConnection& c) { return c.update(*articles, change, articles->id == id); });
}

QCoro::Task<void> ArticlesDao::recordMetadataFailure(const QString& id) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.transaction([articles, id](SqlConnection& c) {
        const auto article = c.selectByKey(*articles, id);
        if (!article) return;
        const qint64 attempts = article->metadataAttempts + 1;
        ArticlesCompanion change;
        change.metadataAttempts = attempts;
        change.metadataStatus =
            attempts >= maxMetadataAttempts ? ArticleMetadataStatus::failed : ArticleMetadataStatus::pending;
        c.update(*articles, change, articles->id == id);
    });
}

QCoro::Task<int> ArticlesDao::resetMetadata(const QString& id) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.run([articles, id](SqlConnection& c) {
        ArticlesCompanion change;
        change.metadataStatus = ArticleMetadataStatus::pending;
        change.metadataAttempts = qint64(0);
        return c.update(*articles, change, articles->id == id);
    });
}

QCoro::Task<std::optional<Article>> ArticlesDao::deleteArticle(const QString& id) const {
    const ArticlesTable* articles = &db_.articles();
    return db_.transaction([articles, id](SqlConnection& c) {
        auto article = c.selectByKey(*articles, id);
        if (article) c.deleteWhere(*articles, articles->id == id);
        return article;
    });
}

QCoro::Task<void> ArticlesDao::restoreArticle(const Article& article) const {
    const ArticlesTable* articles = &db_.articles();
    // The connection runs delete triggers for replaced rows, so the full-text index drops them too.
    return db_.run([articles, article](SqlConnection& c) {
        c.insertRow(*articles, article, InsertMode::insertOrReplace);
    });
}

} // namespace orvel
