#include "app/core/database/app_database.h"
#include "app/core/database/daos/articles_dao.h"
#include "tests/support/live_values.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::DatabaseFixture;

namespace {
QStringList urlsOf(const std::vector<Article>& articles) {
    QStringList urls;
    for (const auto& a : articles)
        urls << a.url;
    return urls;
}

const QDateTime today(QDate(2024, 5, 14), QTime(0, 0));
const QDateTime yesterday(QDate(2024, 5, 13), QTime(0, 0));
const QDateTime tomorrow(QDate(2024, 5, 15), QTime(0, 0));

struct ArticlesFixture : DatabaseFixture {
    ArticlesDao& dao = db->articlesDao();
    int saved = 0;

    // Articles are saved one minute apart, in the order the test adds them.
    Article add(const QString& url, const std::optional<QDateTime>& scheduled = std::nullopt,
                const std::optional<QDateTime>& readAt = std::nullopt) {
        auto article = ArticlesCompanion::insert(url, url, QStringLiteral("Title of ") + url,
                                                 QStringLiteral("example.com"));
        article.savedAt = yesterday.addSecs(60 * ++saved);
        article.scheduledDate = scheduled;
        article.readAt = readAt;
        return test::await(dao.insertArticle(article));
    }
};
} // namespace

TEST(ArticlesDao, Metadata_FailuresGoPendingPendingFailedAndSuccessKeepsTheCount) {
    ArticlesFixture f;
    const Article fresh = f.add(QStringLiteral("a"));
    EXPECT_EQ(fresh.metadataStatus, ArticleMetadataStatus::pending);
    EXPECT_EQ(fresh.metadataAttempts, 0);

    const std::pair<qint64, ArticleMetadataStatus> expected[] = {{1, ArticleMetadataStatus::pending},
                                                                 {2, ArticleMetadataStatus::pending},
                                                                 {3, ArticleMetadataStatus::failed}};
    for (const auto& [attempts, status] : expected) {
        test::await(f.dao.recordMetadataFailure(fresh.id));
        const Article now = *test::await(f.dao.getById(fresh.id));
        EXPECT_EQ(now.metadataAttempts, attempts);
        EXPECT_EQ(now.metadataStatus, status) << "after failure " << attempts;
    }
    EXPECT_TRUE(test::await(f.dao.pendingEnrichment()).empty());
    test::await(f.dao.recordMetadataFailure(QStringLiteral("missing")));

    EXPECT_EQ(test::await(f.dao.resetMetadata(fresh.id)), 1);
    EXPECT_EQ(urlsOf(test::await(f.dao.pendingEnrichment())), QStringList{"a"});

    const Article b = f.add(QStringLiteral("b"));
    test::await(f.dao.recordMetadata(b.id, QStringLiteral("First"), QStringLiteral("Site"), std::nullopt,
                                     QStringLiteral("img.png")));
    test::await(f.dao.recordMetadataFailure(b.id));
    test::await(f.dao.recordMetadataFailure(b.id));
    test::await(f.dao.recordMetadata(b.id, QStringLiteral("Second")));
    const Article enriched = *test::await(f.dao.getById(b.id));
    EXPECT_EQ(enriched.title, QStringLiteral("Second"));
    EXPECT_EQ(enriched.metadataStatus, ArticleMetadataStatus::complete);
    EXPECT_EQ(enriched.metadataAttempts, 2);
    EXPECT_EQ(enriched.siteName, QStringLiteral("Site")) << "a missing site name keeps the stored one";
    EXPECT_EQ(enriched.imagePath, QStringLiteral("img.png"));
    EXPECT_EQ(enriched.faviconPath, std::nullopt);
}

TEST(ArticlesDao, QueueTodayAndRead_SplitTheListAndClearLapsedUnschedulesOnlyUnreadPastDays) {
    ArticlesFixture f;
    f.add(QStringLiteral("lapsed"), yesterday);
    f.add(QStringLiteral("for-today"), today);
    f.add(QStringLiteral("for-tomorrow"), tomorrow);
    f.add(QStringLiteral("unscheduled"));
    const Article readEarlier = f.add(QStringLiteral("read-earlier"), yesterday, today.addSecs(-3600));
    f.add(QStringLiteral("read-later"), today, today.addSecs(3600));

    test::LiveValues<std::vector<Article>> queue(f.dao.watchQueue(today));
    test::LiveValues<std::vector<Article>> forToday(f.dao.watchToday(today));
    test::LiveValues<std::vector<Article>> read(f.dao.watchRead());
    test::settle(f);
    EXPECT_EQ(urlsOf(queue.last()), (QStringList{"lapsed", "unscheduled"}));
    EXPECT_EQ(urlsOf(forToday.last()), QStringList{"for-today"});
    EXPECT_EQ(urlsOf(read.last()), (QStringList{"read-later", "read-earlier"}));

    EXPECT_EQ(test::await(f.dao.clearLapsed(today)), 1);
    test::settle(f);
    EXPECT_EQ(urlsOf(queue.last()), (QStringList{"lapsed", "unscheduled"}));
    EXPECT_EQ(test::await(f.dao.getByNormalizedUrl(QStringLiteral("lapsed")))->scheduledDate, std::nullopt);
    EXPECT_EQ(test::await(f.dao.getById(readEarlier.id))->scheduledDate, yesterday)
        << "a read article keeps its day";

    test::await(f.dao.markUnread(readEarlier.id));
    test::await(f.dao.setScheduledDate(readEarlier.id, today));
    test::settle(f);
    EXPECT_EQ(urlsOf(forToday.last()), (QStringList{"for-today", "read-earlier"}));
    EXPECT_EQ(urlsOf(read.last()), QStringList{"read-later"});
}

TEST(ArticlesDao, DeleteThenRestore_GivesBackTheSameRow) {
    ArticlesFixture f;
    const Article original = f.add(QStringLiteral("a"), today, today.addSecs(60));
    test::await(f.dao.updateNote(original.id, QStringLiteral("worth a second look")));
    test::await(f.dao.recordMetadataFailure(original.id));
    const Article before = *test::await(f.dao.getById(original.id));

    const auto deleted = test::await(f.dao.deleteArticle(original.id));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(*deleted, before);
    EXPECT_EQ(test::await(f.dao.getById(original.id)), std::nullopt);
    EXPECT_EQ(test::await(f.dao.deleteArticle(original.id)), std::nullopt);

    test::await(f.dao.restoreArticle(*deleted));
    EXPECT_EQ(test::await(f.dao.getById(original.id)), before);
}

TEST(ArticlesDao, RestoreOverAReSavedUrl_ReplacesItAndKeepsTheFullTextIndexSound) {
    ArticlesFixture f;
    const Article original = f.add(QStringLiteral("https://example.com/post"));
    test::await(f.dao.recordMetadata(original.id, QStringLiteral("Zebras")));
    const Article deleted = *test::await(f.dao.deleteArticle(original.id));

    auto resaved = ArticlesCompanion::insert(original.url, original.normalizedUrl, QStringLiteral("Giraffes"),
                                             QStringLiteral("example.com"));
    const Article again = test::await(f.dao.insertArticle(resaved));
    test::await(f.dao.restoreArticle(deleted));

    EXPECT_EQ(test::await(f.dao.getByNormalizedUrl(original.normalizedUrl)), deleted);
    EXPECT_EQ(test::await(f.dao.getById(again.id)), std::nullopt);
    f.run([](SqlConnection& c) {
        c.execute(
            QStringLiteral("INSERT INTO articles_fts(articles_fts, rank) VALUES ('integrity-check', 1)"));
    });
    auto matches = [&](const char* word) {
        return f.run([word](SqlConnection& c) {
            return c
                .query(QStringLiteral("SELECT rowid FROM articles_fts WHERE articles_fts MATCH ?"),
                       {QString::fromLatin1(word)})
                .size();
        });
    };
    EXPECT_EQ(matches("giraffes"), 0u);
    EXPECT_EQ(matches("zebras"), 1u);
}
