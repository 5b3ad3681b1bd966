#pragma once

#include "app/core/database/daos/articles_dao.h"
#include "app/core/database/tables/articles.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvel {

enum class ArticleSaveOutcome { inserted, updatedExisting, alreadyRead };

struct ArticleSaveResult {
    Article article; // as stored after the save
    ArticleSaveOutcome outcome{};
};

// Raised by ArticleService::save for a text that is not an http(s) link with a host; it keeps the text
// as it was given.
class InvalidArticleUrl : public std::runtime_error {
public:
    explicit InvalidArticleUrl(QString url);
    const QString& url() const { return url_; }

private:
    QString url_;
};

// The one way onto the reading list. Saving the same article again (same normalised link) updates the
// saved row instead of adding another. Built with the enrichment and image-purge hooks it fetches a new
// article's details in the background and deletes image files on purge; without them it only writes
// rows, and what it saves is enriched by the next start-up pass.
class ArticleService {
public:
    using ArticleHook = std::function<QCoro::Task<void>(Article)>;

    ArticleService(std::shared_ptr<ArticlesDao> dao, ArticleHook enrich = {}, ArticleHook purgeImages = {},
                   std::function<QDateTime()> now = {});

    // Throws InvalidArticleUrl, and writes nothing then.
    QCoro::Task<ArticleSaveResult> save(QString url, std::optional<QString> note = std::nullopt,
                                        bool today = false,
                                        std::optional<QString> title = std::nullopt) const;
    // The saved article of that link, or none (also for a text that is no link).
    QCoro::Task<std::optional<Article>> lookup(QString url) const;

    QCoro::Task<void> markRead(QString id) const;
    // The schedule stays as it was.
    QCoro::Task<void> markUnread(QString id) const;
    QCoro::Task<void> readToday(QString id) const;
    QCoro::Task<void> later(QString id) const;
    // Fetches the details afresh, as if never tried.
    QCoro::Task<void> refreshDetails(QString id) const;
    // The deleted row, for restore; its image files stay until purgeImages.
    QCoro::Task<std::optional<Article>> deleteArticle(QString id) const;
    QCoro::Task<void> restore(Article article) const;
    QCoro::Task<void> purgeImages(Article article) const;

    // The service's today: the local day of its clock.
    QDateTime today() const;
    QDateTime now() const;

private:
    void startEnrichment(const Article& article) const;

    std::shared_ptr<ArticlesDao> dao_;
    ArticleHook enrich_;
    ArticleHook purgeImages_;
    std::function<QDateTime()> now_;
};

} // namespace orvel
