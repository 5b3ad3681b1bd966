#pragma once

#include "app/core/articles/article_image_store.h"
#include "app/core/database/daos/articles_dao.h"
#include "app/core/network/http_client.h"

#include <QByteArray>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// How a fetched image is fitted and stored: within maxWidth (and maxHeight when given), never enlarged.
struct ArticleImageFit {
    int maxWidth = 0;
    std::optional<int> maxHeight;
    const char* format = "PNG";
    int quality = -1;
    const char* extension = "png";
};

// Fetches a saved article's page once and records its title, site name, icon and preview image. A page
// that cannot be fetched counts as a failed attempt; the third marks the article failed for good.
// Every target, redirects and images included, must be a public address (public_host.h).
class ArticleEnricher {
public:
    static constexpr qint64 pageLimit = 2 * 1024 * 1024;
    static constexpr qint64 imageLimit = 8 * 1024 * 1024;
    // Images that declare more pixels on a side are not decoded at all.
    static constexpr int maxImageSide = 8000;
    static const QByteArray userAgent;

    struct Options {
        // The longest silence while a page or image arrives.
        std::chrono::milliseconds timeout{std::chrono::seconds(10)};
        // Addresses let through although not public: only tests set this, for their loopback server.
        QList<QHostAddress> alsoAllowed;
        // The whole of one fetch, redirects included, however steadily it trickles.
        std::chrono::milliseconds overall{std::chrono::seconds(30)};
    };

    ArticleEnricher(std::shared_ptr<ArticlesDao> dao, std::shared_ptr<const ArticleImageStore> images,
                    std::shared_ptr<HttpClient> http, Options options);
    ArticleEnricher(std::shared_ptr<ArticlesDao> dao, std::shared_ptr<const ArticleImageStore> images,
                    std::shared_ptr<HttpClient> http);

    // Completes once the row has its details, or the failure is counted.
    QCoro::Task<void> enrich(Article article) const;
    // Every pending article with attempts left, oldest saved first, one after the other.
    QCoro::Task<void> retryPending() const;

    struct Fetched {
        QByteArray bytes;
        QUrl finalUrl;
    };
    // One GET as a browser would send it; none for a failure status or, without truncate, a body over
    // the limit. Throws on a transport failure, a refused target or a time-out.
    QCoro::Task<std::optional<Fetched>> fetch(QUrl url, qint64 limit, bool truncate) const;

    // Scales the image to fit (smoothly, rounded to whole pixels), or keeps it when it fits already.
    static QImage fitted(const QImage& image, const ArticleImageFit& fit);
    // Decodes the bytes with the size checked first, fits and encodes them; none when they are no image.
    static std::optional<QByteArray> encodeFitted(const QByteArray& bytes, const ArticleImageFit& fit);

private:
    QCoro::Task<std::optional<QString>> storeImage(QUrl url, ArticleImageFit fit) const;
    QCoro::Task<void> recordFailure(QString id) const;

    std::shared_ptr<ArticlesDao> dao_;
    std::shared_ptr<const ArticleImageStore> images_;
    std::shared_ptr<HttpClient> http_;
    Options options_;
};

} // namespace orvel
