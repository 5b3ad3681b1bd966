#include "app/features/read_later/read_later_startup.h"

#include "app/core/state/clock.h"
#include "app/core/time/local_day.h"

namespace orvel::detail {

QCoro::Task<bool> runReadLaterStartup(std::shared_ptr<ArticlesDao> dao,
                                      std::shared_ptr<ArticleEnricher> enricher) {
    co_await dao->clearLapsed(localDayOf(clockNow()));
    co_await enricher->retryPending();
    co_return true;
}

} // namespace orvel::detail
