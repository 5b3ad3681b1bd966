#pragma once

// The reading list's services, shared by every writer: the reading list's screens, quick capture and the
// agent server (which builds its own ArticleService without the hooks).

#include "app/core/articles/article_enricher.h"
#include "app/core/articles/article_image_store.h"
#include "app/core/articles/article_service.h"
#include "app/core/database/database_provider.h"
#include "app/core/network/http_client.h"
#include "app/core/state/provider.h"

#include <QHostAddress>
#include <QList>
#include <memory>

namespace orvel {

// Non-public addresses enrichment may still fetch. Empty in the app; tests put their loopback server here.
inline const Provider<QList<QHostAddress>> articleFetchAllowanceProvider{
    "articleFetchAllowanceProvider", [](Ref&) { return QList<QHostAddress>{}; }};

inline const Provider<std::shared_ptr<ArticleEnricher>> articleEnricherProvider{
    "articleEnricherProvider", [](Ref& ref) {
        ArticleEnricher::Options options;
        options.alsoAllowed = ref.watch(articleFetchAllowanceProvider);
        return std::make_shared<ArticleEnricher>(ref.watch(articlesDaoProvider),
                                                 ref.watch(articleImageStoreProvider),
                                                 ref.watch(httpClientProvider), std::move(options));
    }};

namespace detail {
QCoro::Task<void> enrichArticle(std::shared_ptr<ArticleEnricher> enricher, Article article);
QCoro::Task<void> purgeArticleImages(std::shared_ptr<const ArticleImageStore> images, Article article);
} // namespace detail

// The service with both hooks; each hook reads its provider when it runs.
inline const Provider<std::shared_ptr<ArticleService>> articleServiceProvider{
    "articleServiceProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        return std::make_shared<ArticleService>(
            ref.watch(articlesDaoProvider),
            [container](Article article) {
                return detail::enrichArticle(container->read(articleEnricherProvider), std::move(article));
            },
            [container](Article article) {
                return detail::purgeArticleImages(container->read(articleImageStoreProvider),
                                                  std::move(article));
            });
    }};

} // namespace orvel
