#include "app/core/articles/article_enricher.h"

#include "app/core/articles/article_metadata.h"
#include "app/core/async/background.h"
#include "app/core/network/public_host.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <cmath>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(enrichLog, "orvel.articles")

const ArticleImageFit iconFit{64, 64, "PNG", -1, "png"};
const ArticleImageFit previewFit{600, std::nullopt, "JPEG", 85, "jpg"};
} // namespace

const QByteArray ArticleEnricher::userAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/18.0 Safari/605.1.15";

ArticleEnricher::ArticleEnricher(std::shared_ptr<ArticlesDao> dao,
                                 std::shared_ptr<const ArticleImageStore> images,
                                 std::shared_ptr<HttpClient> http, Options options)
    : dao_(std::move(dao)), images_(std::move(images)), http_(std::move(http)), options_(std::move(options)) {
}

ArticleEnricher::ArticleEnricher(std::shared_ptr<ArticlesDao> dao,
                                 std::shared_ptr<const ArticleImageStore> images,
                                 std::shared_ptr<HttpClient> http)
    : ArticleEnricher(std::move(dao), std::move(images), std::move(http), Options{}) {}

QCoro::Task<std::optional<ArticleEnricher::Fetched>> ArticleEnricher::fetch(QUrl url, qint64 limit,
                                                                            bool truncate) const {
    HttpRequest request = HttpRequest::get(url);
    request.setHeader("User-Agent", userAgent);
    request.idleTimeout = options_.timeout;
    request.timeout = options_.overall;
    request.bodyLimit = limit;
    request.truncateAtLimit = truncate;
    request.maxRedirects = 5;
    request.allowTarget = [allowed = options_.alsoAllowed](const QUrl& target) {
        return isPublicFetchTarget(target, allowed);
    };
    const HttpResponse response = co_await http_->send(std::move(request));
    if (!response.isSuccess()) co_return std::nullopt;
    if (response.overLimit && !truncate) co_return std::nullopt;
    co_return Fetched{response.body, response.url.isValid() ? response.url : url};
}

QImage ArticleEnricher::fitted(const QImage& image, const ArticleImageFit& fit) {
    double scale = double(fit.maxWidth) / image.width();
    if (fit.maxHeight) scale = std::min(scale, double(*fit.maxHeight) / image.height());
    if (scale >= 1) return image;
    const int width = std::max(1, int(std::lround(image.width() * scale)));
    const int height = std::max(1, int(std::lround(image.height() * scale)));
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QByteArray> ArticleEnricher::encodeFitted(const QByteArray& bytes, const ArticleImageFit& fit) {
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    // A small file may declare a huge picture: refuse it before anything is decoded.
    reader.setAllocationLimit(256);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.width() > maxImageSide || declared.height() > maxImageSide)
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;

    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, fit.format);
    if (fit.quality >= 0) writer.setQuality(fit.quality);
    QImage picture = fitted(image, fit);
    // JPEG has no transparency: put it on white rather than black.
    if (QByteArray(fit.format) == "JPEG" && picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = flat;
    }
    if (!writer.write(picture)) return std::nullopt;
    return encoded;
}

QCoro::Task<std::optional<QString>> ArticleEnricher::storeImage(QUrl url, ArticleImageFit fit) const {
    try {
        const std::optional<Fetched> fetched = co_await fetch(url, imageLimit, false);
        if (!fetched) co_return std::nullopt;
        auto work = [bytes = fetched->bytes, fit, images = images_]() -> std::optional<QString> {
            const std::optional<QByteArray> encoded = encodeFitted(bytes, fit);
            if (!encoded) return std::nullopt;
            return images->write(*encoded, QString::fromLatin1(fit.extension));
        };
        co_return co_await runInBackground(std::move(work));
    } catch (const std::exception& e) {
        // A missing picture is no failure of the article.
        qCDebug(enrichLog) << "No image from" << url.host() << ":" << e.what();
        co_return std::nullopt;
    }
}

QCoro::Task<void> ArticleEnricher::enrich(Article article) const {
    std::optional<QString> iconPath;
    std::optional<QString> imagePath;
    const auto discardNewFiles = [&] {
        if (iconPath) images_->deleteStored(*iconPath);
        if (imagePath) images_->deleteStored(*imagePath);
    };
    bool failed = false;
    try {
        const QUrl url(article.url.trimmed(), QUrl::TolerantMode);
        std::optional<Fetched> page;
        if (url.isValid()) page = co_await fetch(url, pageLimit, true);
        if (!page) {
            failed = true;
        } else {
            const ArticlePageMetadata metadata =
                parseArticleMetadata(QString::fromUtf8(page->bytes), page->finalUrl);
            if (metadata.iconUrl) iconPath = co_await storeImage(*metadata.iconUrl, iconFit);
            if (metadata.imageUrl) imagePath = co_await storeImage(*metadata.imageUrl, previewFit);

            const std::optional<Article> current = co_await dao_->getById(article.id);
            if (!current) {
                discardNewFiles();
                co_return;
            }
            const QString title = chooseArticleTitle(current->title, current->domain, metadata.openGraphTitle,
                                                     metadata.titleElement);
            const int changed =
                co_await dao_->recordMetadata(current->id, title, metadata.siteName, iconPath, imagePath);
            if (changed == 0) {
                // Deleted while the details were being written.
                discardNewFiles();
                co_return;
            }
            // Files are never rewritten: the replaced ones go once the row names the new ones.
            if (iconPath && current->faviconPath && *current->faviconPath != *iconPath)
                images_->deleteStored(*current->faviconPath);
            if (imagePath && current->imagePath && *current->imagePath != *imagePath)
                images_->deleteStored(*current->imagePath);
        }
    } catch (const std::exception& e) {
        qCDebug(enrichLog) << "Could not fetch the details of an article from" << QUrl(article.url).host()
                           << ":" << e.what();
        discardNewFiles();
        failed = true;
    }
    if (failed) co_await recordFailure(article.id);
}

QCoro::Task<void> ArticleEnricher::recordFailure(QString id) const {
    co_await dao_->recordMetadataFailure(id);
}

QCoro::Task<void> ArticleEnricher::retryPending() const {
    const std::vector<Article> pending = co_await dao_->pendingEnrichment();
    for (const Article& article : pending)
        co_await enrich(article);
}

} // namespace orvel
