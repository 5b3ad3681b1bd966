#pragma once

// A provider container for reading-list tests: a fresh database and app-data folder, the test clock in
// New York, and a fake web on 127.0.0.1 that enrichment may fetch (the one address the test allows).

#include "app/core/articles/article_providers.h"
#include "app/core/database/database_provider.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_http_server.h"
#include "tests/support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace orvel::test {

// An image of that size in the format ("PNG", "JPEG").
inline QByteArray imageBytes(int width, int height, const char* format = "PNG") {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x2D, 0x7D, 0xA0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QSize storedImageSize(const QString& path) {
    return QImageReader(path).size();
}

// A page whose head holds the given lines.
inline QByteArray htmlPage(const QString& head, const QString& body = QStringLiteral("<p>Text</p>")) {
    return (QStringLiteral("<!doctype html><html><head>") + head + QStringLiteral("</head><body>") + body +
            QStringLiteral("</body></html>"))
        .toUtf8();
}

inline Reply htmlReply(const QString& head) {
    return Reply::text(200, htmlPage(head), "text/html; charset=utf-8");
}

class ArticlesFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2024, 3, 12, 9, 30)};
    ScopedClock scopedClock_{clock_};
    TestHttpServer web;
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{{appDataDirectoryProvider.overrideWithValue(dir.path()),
                                 articleFetchAllowanceProvider.overrideWithValue(
                                     QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)})}};

    ArticlesDao& dao() { return *container.read(articlesDaoProvider); }
    ArticleService& service() { return *container.read(articleServiceProvider); }
    ArticleEnricher& enricher() { return *container.read(articleEnricherProvider); }
    QString imageFolder() const { return QDir(dir.path()).filePath(QStringLiteral("article-images")); }
    QStringList storedImages() const {
        return QDir(imageFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString absolute(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    Article article(const QString& id) { return *await(dao().getById(id)); }
    // Saves without starting enrichment, so a test runs it itself.
    Article insert(const QString& url, const QString& title = {}) {
        const ArticleService quiet(container.read(articlesDaoProvider));
        return await(quiet.save(url, std::nullopt, false,
                                title.isEmpty() ? std::nullopt : std::optional(title)))
            .article;
    }
    // Waits until enrichment has settled the article (complete, failed, or a counted attempt).
    bool waitForMetadata(const QString& id, ArticleMetadataStatus status, int attempts = 0) {
        return waitUntil([&] {
            const Article a = article(id);
            return a.metadataStatus == status && a.metadataAttempts == attempts;
        });
    }
};

} // namespace orvel::test
