#include "app/core/articles/article_providers.h"

namespace orvel::detail {

QCoro::Task<void> enrichArticle(std::shared_ptr<ArticleEnricher> enricher, Article article) {
    co_await enricher->enrich(std::move(article));
}

QCoro::Task<void> purgeArticleImages(std::shared_ptr<const ArticleImageStore> images, Article article) {
    images->deleteFor(article);
    co_return;
}

} // namespace orvel::detail
