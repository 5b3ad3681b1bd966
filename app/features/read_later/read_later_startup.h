#pragma once

#include "app/core/articles/article_providers.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/provider.h"

#include <qcoro/qcorotask.h>

namespace orvel {

namespace detail {
QCoro::Task<bool> runReadLaterStartup(std::shared_ptr<ArticlesDao> dao,
                                      std::shared_ptr<ArticleEnricher> enricher);
} // namespace detail

// The reading list's start-up work, run once and awaited by nobody: articles meant for a day that has
// passed go back to the queue, then pending details are fetched again, one article at a time. Its value
// is true once both are done.
inline const FutureProvider<bool> readLaterStartupProvider{
    "readLaterStartupProvider", [](Ref& ref) {
        return detail::runReadLaterStartup(ref.read(articlesDaoProvider), ref.read(articleEnricherProvider));
    }};

} // namespace orvel
