#include "app/core/articles/article_service.h"

#include "app/core/articles/article_url.h"
#include "app/core/async/detached.h"
#include "app/core/database/sql/sql_error.h"
#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"

#include <sqlite3.h>

namespace orvel {

InvalidArticleUrl::InvalidArticleUrl(QString url)
    : std::runtime_error(QStringLiteral("InvalidArticleUrl: %1").arg(url).toStdString()),
      url_(std::move(url)) {}

ArticleService::ArticleService(std::shared_ptr<ArticlesDao> dao, ArticleHook enrich, ArticleHook purgeImages,
                               std::function<QDateTime()> now)
    : dao_(std::move(dao)), enrich_(std::move(enrich)), purgeImages_(std::move(purgeImages)),
      now_(now ? std::move(now) : std::function<QDateTime()>(clockNow)) {}

QDateTime ArticleService::now() const {
    return now_();
}

QDateTime ArticleService::today() const {
    return localDayOf(now_());
}

QCoro::Task<ArticleSaveResult> ArticleService::save(QString url, std::optional<QString> note, bool today,
                                                    std::optional<QString> title) const {
    const std::optional<QString> normalized = normalizeArticleUrl(url);
    if (!normalized) throw InvalidArticleUrl(url);
    std::optional<QString> cleanedNote;
    if (note && !note->trimmed().isEmpty()) cleanedNote = note->trimmed();
    const std::optional<QDateTime> schedule = today ? std::optional<QDateTime>(this->today()) : std::nullopt;

    std::optional<Article> existing = co_await dao_->getByNormalizedUrl(*normalized);
    if (!existing) {
        const QString domain = articleDomain(url);
        const QString givenTitle = title ? title->trimmed() : QString();
        auto row = ArticlesCompanion::insert(url.trimmed(), *normalized,
                                             givenTitle.isEmpty() ? domain : givenTitle, domain);
        if (cleanedNote) row.note = *cleanedNote;
        row.savedAt = now();
        if (schedule) row.scheduledDate = *schedule;
        try {
            const Article stored = co_await dao_->insertArticle(row);
            startEnrichment(stored);
            co_return ArticleSaveResult{stored, ArticleSaveOutcome::inserted};
        } catch (const SqlError& e) {
            // Saved by someone else (the agent server, another window) a moment ago: update that row.
            if (e.extendedCode() != SQLITE_CONSTRAINT_UNIQUE) throw;
        }
        existing = co_await dao_->getByNormalizedUrl(*normalized);
        if (!existing) throw std::runtime_error("The saved article vanished while it was saved again");
    }

    if (existing->readAt) co_return ArticleSaveResult{*existing, ArticleSaveOutcome::alreadyRead};
    if (cleanedNote) co_await dao_->updateNote(existing->id, cleanedNote);
    co_await dao_->setScheduledDate(existing->id, schedule);
    const std::optional<Article> updated = co_await dao_->getById(existing->id);
    co_return ArticleSaveResult{updated.value_or(*existing), ArticleSaveOutcome::updatedExisting};
}

QCoro::Task<std::optional<Article>> ArticleService::lookup(QString url) const {
    const std::optional<QString> normalized = normalizeArticleUrl(url);
    if (!normalized) co_return std::nullopt;
    co_return co_await dao_->getByNormalizedUrl(*normalized);
}

QCoro::Task<void> ArticleService::markRead(QString id) const {
    co_await dao_->markRead(id, now());
}

QCoro::Task<void> ArticleService::markUnread(QString id) const {
    co_await dao_->markUnread(id);
}

QCoro::Task<void> ArticleService::readToday(QString id) const {
    co_await dao_->setScheduledDate(id, today());
}

QCoro::Task<void> ArticleService::later(QString id) const {
    co_await dao_->setScheduledDate(id, std::nullopt);
}

QCoro::Task<void> ArticleService::refreshDetails(QString id) const {
    co_await dao_->resetMetadata(id);
    if (const std::optional<Article> article = co_await dao_->getById(id)) startEnrichment(*article);
}

QCoro::Task<std::optional<Article>> ArticleService::deleteArticle(QString id) const {
    co_return co_await dao_->deleteArticle(id);
}

QCoro::Task<void> ArticleService::restore(Article article) const {
    co_await dao_->restoreArticle(article);
}

QCoro::Task<void> ArticleService::purgeImages(Article article) const {
    if (purgeImages_) co_await purgeImages_(std::move(article));
}

void ArticleService::startEnrichment(const Article& article) const {
    if (!enrich_) return;
    runDetached(enrich_(article), QStringLiteral("Fetching the details of a saved article"));
}

} // namespace orvel
